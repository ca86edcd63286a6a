#pragma once
// Byte streams in the shape the flight data code needs: a size, a position, seek, read, and (for memory
// streams) write and truncate, so that a container reader can repair a writable stream in place.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/Error.h"

namespace skyloom {

enum class SeekOrigin { Begin, Current, End };

// A read past the end of ReadExact, or a write to a read-only stream.
class EStreamError : public Error {
 public:
  using Error::Error;
  const char* Subsystem() const noexcept override { return "stream"; }
};

class Stream {
 public:
  virtual ~Stream() = default;
  virtual std::int64_t Size() const = 0;
  virtual std::int64_t Position() const = 0;
  // Returns the new position; positions are clamped to 0 and may lie beyond the end (reads then give nothing).
  virtual std::int64_t Seek(std::int64_t offset, SeekOrigin origin) = 0;
  virtual std::size_t Read(void* buffer, std::size_t count) = 0;
  virtual bool Writable() const { return false; }
  // Writable streams only; others throw EStreamError.
  virtual std::size_t Write(const void* buffer, std::size_t count);
  virtual void SetSize(std::int64_t size);

  // Reads exactly count bytes or throws EStreamError("stream read error").
  void ReadExact(void* buffer, std::size_t count);
};

// A growable in-memory stream over a byte string.
class MemoryStream : public Stream {
 public:
  MemoryStream() = default;
  explicit MemoryStream(std::string bytes) : data_(std::move(bytes)) {}
  std::int64_t Size() const override { return static_cast<std::int64_t>(data_.size()); }
  std::int64_t Position() const override { return pos_; }
  std::int64_t Seek(std::int64_t offset, SeekOrigin origin) override;
  std::size_t Read(void* buffer, std::size_t count) override;
  bool Writable() const override { return true; }
  std::size_t Write(const void* buffer, std::size_t count) override;
  void SetSize(std::int64_t size) override;

  const std::string& Data() const { return data_; }
  std::string& Data() { return data_; }
  void Clear() { data_.clear(); pos_ = 0; }

 private:
  std::string data_;
  std::int64_t pos_ = 0;
};

// A read-only stream over bytes owned by someone else.
class ViewStream : public Stream {
 public:
  explicit ViewStream(std::string_view bytes) : data_(bytes) {}
  std::int64_t Size() const override { return static_cast<std::int64_t>(data_.size()); }
  std::int64_t Position() const override { return pos_; }
  std::int64_t Seek(std::int64_t offset, SeekOrigin origin) override;
  std::size_t Read(void* buffer, std::size_t count) override;

 private:
  std::string_view data_;
  std::int64_t pos_ = 0;
};

}  // namespace skyloom
