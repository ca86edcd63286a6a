#include "platform/Stream.h"

#include <algorithm>
#include <cstring>
#include "platform/Error.h"

namespace skyloom {
namespace {

std::int64_t Resolve(std::int64_t offset, SeekOrigin origin, std::int64_t pos, std::int64_t size) {
  std::int64_t base = origin == SeekOrigin::Begin ? 0 : origin == SeekOrigin::Current ? pos : size;
  // Saturate instead of overflowing on hostile offsets.
  if (offset > 0 && base > INT64_MAX - offset) return INT64_MAX;
  std::int64_t target = base + offset;
  return target < 0 ? 0 : target;
}

std::size_t CopyOut(std::string_view data, std::int64_t& pos, void* buffer, std::size_t count) {
  const auto size = static_cast<std::int64_t>(data.size());
  if (pos >= size || count == 0) return 0;
  const auto n = static_cast<std::size_t>(std::min<std::int64_t>(static_cast<std::int64_t>(count), size - pos));
  std::memcpy(buffer, data.data() + pos, n);
  pos += static_cast<std::int64_t>(n);
  return n;
}

}  // namespace

std::size_t Stream::Write(const void*, std::size_t) { throw EStreamError("stream is read-only"); }
void Stream::SetSize(std::int64_t) { throw EStreamError("stream is read-only"); }

void Stream::ReadExact(void* buffer, std::size_t count) {
  if (Read(buffer, count) != count) throw EStreamError("stream read error");
}

std::int64_t MemoryStream::Seek(std::int64_t offset, SeekOrigin origin) {
  pos_ = Resolve(offset, origin, pos_, Size());
  return pos_;
}

std::size_t MemoryStream::Read(void* buffer, std::size_t count) { return CopyOut(data_, pos_, buffer, count); }

std::size_t MemoryStream::Write(const void* buffer, std::size_t count) {
  if (count == 0) return 0;
  const auto end = static_cast<std::size_t>(pos_) + count;
  if (end > data_.size()) data_.resize(end);
  std::memcpy(data_.data() + pos_, buffer, count);
  pos_ = static_cast<std::int64_t>(end);
  return count;
}

void MemoryStream::SetSize(std::int64_t size) {
  data_.resize(static_cast<std::size_t>(std::max<std::int64_t>(0, size)));
  pos_ = std::min(pos_, Size());
}

std::int64_t ViewStream::Seek(std::int64_t offset, SeekOrigin origin) {
  pos_ = Resolve(offset, origin, pos_, Size());
  return pos_;
}

std::size_t ViewStream::Read(void* buffer, std::size_t count) { return CopyOut(data_, pos_, buffer, count); }

}  // namespace skyloom
