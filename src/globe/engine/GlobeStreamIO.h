#pragma once
// Little-endian readers and writers for layer streams and the object records inside them. Layer files are read
// into memory whole, so the reader walks a byte range directly instead of asking a stream for every integer;
// that keeps loading a large layer close to the cost of reading its bytes.
#include "globe/engine/GlobeTypes.h"

#include <cstdint>
#include <cstring>
#include <limits>
#include <string>
#include <string_view>

namespace skyloom {

// Thrown when a record runs past the end of the data, or holds what no record can.
[[noreturn]] void ThrowGlobeStreamReadError();

// One longitude wrap as WrapLong makes it, kept in 64 bits so that a value one wrap cannot bring into range
// stays visible to StreamPointOutOfRange.
constexpr std::int64_t WrapLong64(std::int64_t lon) {
  return lon >= GU_180 ? lon - GU_360 : lon < -GU_180 ? lon + GU_360 : lon;
}

// A stored position widened to 64 bits (16-bit minutes times 90,000 leave 32 bits; deltas add up without
// bound), its longitude wrapped once by WrapLong64, that no point can hold: a latitude past a pole, a longitude
// still outside -180 ... 180 degrees, or a height beyond 32 bits. Each range is one comparison with a 32-bit
// constant (a value below the range wraps to a huge unsigned one): this runs for every point of every layer.
constexpr bool StreamPointOutOfRange(std::int64_t wrappedLon, std::int64_t lat, std::int64_t height) {
  const bool lonOut = static_cast<std::uint64_t>(wrappedLon + GU_180) >= static_cast<std::uint64_t>(GU_360);
  const bool latOut = static_cast<std::uint64_t>(lat + GU_90) > static_cast<std::uint64_t>(2 * std::int64_t{GU_90});
  const bool heightOut = height != static_cast<std::int32_t>(height);
  return (unsigned{lonOut} | unsigned{latOut} | unsigned{heightOut}) != 0;
}

class TGlobeStreamWriter {
 public:
  explicit TGlobeStreamWriter(std::string& out) : out_(out) {}

  void Int8(std::int8_t v) { out_.push_back(static_cast<char>(v)); }
  void UInt8(std::uint8_t v) { out_.push_back(static_cast<char>(v)); }
  void Int16(std::int16_t v) { Raw<std::uint16_t>(static_cast<std::uint16_t>(v)); }
  void UInt16(std::uint16_t v) { Raw<std::uint16_t>(v); }
  void Int32(std::int32_t v) { Raw<std::uint32_t>(static_cast<std::uint32_t>(v)); }
  // One length byte and at most 255 bytes of text; longer texts are cut.
  void ShortString(std::string_view s);
  void Bytes(const void* p, std::size_t n) { out_.append(static_cast<const char*>(p), n); }

  std::size_t Size() const { return out_.size(); }
  std::string& Buffer() { return out_; }

 private:
  template <typename T>
  void Raw(T v) {
    char b[sizeof(T)];
    for (std::size_t i = 0; i < sizeof(T); ++i) b[i] = static_cast<char>((v >> (8 * i)) & 0xFF);
    out_.append(b, sizeof(T));
  }
  std::string& out_;
};

class TObjectArena;

class TGlobeStreamReader {
 public:
  explicit TGlobeStreamReader(std::string_view data, int version = 769) : data_(data), version_(version) {}

  // Version of the layer stream being read; some records depend on it.
  int Version() const { return version_; }
  void SetVersion(int v) { version_ = v; }
  // Name of the file being read, for messages.
  const std::string& FileName() const { return fileName_; }
  void SetFileName(std::string name) { fileName_ = std::move(name); }

  // The arena that keeps the bytes being read for as long as it lives, if one does: objects placed in it may
  // refer to those bytes instead of copying them. A reader notes when one does, so the bytes are kept only then.
  const TObjectArena* KeptBy() const { return keptBy_; }
  void SetKeptBy(const TObjectArena* arena) { keptBy_ = arena; }
  void NoteKeptBytesUsed() { keptBytesUsed_ = true; }
  bool KeptBytesUsed() const { return keptBytesUsed_; }

  std::size_t Position() const { return pos_; }
  std::size_t Size() const { return data_.size(); }
  std::size_t Remaining() const { return data_.size() - pos_; }
  bool AtEnd() const { return pos_ >= data_.size(); }

  std::int8_t Int8() { return static_cast<std::int8_t>(Need(1)[0]); }
  std::uint8_t UInt8() { return static_cast<std::uint8_t>(Need(1)[0]); }
  std::int16_t Int16() { return static_cast<std::int16_t>(Le16(Need(2))); }
  std::uint16_t UInt16() { return Le16(Need(2)); }
  std::int32_t Int32() { return static_cast<std::int32_t>(Le32(Need(4))); }
  std::string ShortString() { return std::string(ShortStringView()); }
  // The same text in place, valid as long as the data read.
  std::string_view ShortStringView();

  // Unchecked forms for loops that checked the room once.
  std::int8_t Int8At(std::size_t off) const { return static_cast<std::int8_t>(data_[pos_ + off]); }
  std::int16_t Int16At(std::size_t off) const {
    return static_cast<std::int16_t>(Le16(data_.data() + pos_ + off));
  }
  std::int32_t Int32At(std::size_t off) const {
    return static_cast<std::int32_t>(Le32(data_.data() + pos_ + off));
  }
  void Skip(std::size_t n) { Need(n); }
  // The unread bytes, for decoders that check the room for a whole run and then walk it directly.
  const char* Here() const { return data_.data() + pos_; }

 private:
  const char* Need(std::size_t n) {
    if (n > data_.size() - pos_) ThrowGlobeStreamReadError();
    const char* p = data_.data() + pos_;
    pos_ += n;
    return p;
  }
  static std::uint16_t Le16(const char* p) {
    return static_cast<std::uint16_t>(static_cast<std::uint8_t>(p[0]) | (static_cast<std::uint8_t>(p[1]) << 8));
  }
  static std::uint32_t Le32(const char* p) {
    return static_cast<std::uint32_t>(static_cast<std::uint8_t>(p[0])) |
           (static_cast<std::uint32_t>(static_cast<std::uint8_t>(p[1])) << 8) |
           (static_cast<std::uint32_t>(static_cast<std::uint8_t>(p[2])) << 16) |
           (static_cast<std::uint32_t>(static_cast<std::uint8_t>(p[3])) << 24);
  }

  std::string_view data_;
  std::size_t pos_ = 0;
  int version_;
  std::string fileName_;
  const TObjectArena* keptBy_ = nullptr;
  bool keptBytesUsed_ = false;
};

}  // namespace skyloom
