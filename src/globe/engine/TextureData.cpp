// 8-bit uncompressed bitmaps used as textures.
#include "globe/engine/TextureData.h"

#include <cstring>
#include <fstream>
#include <sstream>

namespace skyloom {

namespace {

// Reads with memcpy, so an unaligned offset is fine; the caller has already checked that the bytes
// exist.
std::uint32_t U32(const std::string& s, std::size_t at) {
  std::uint32_t v = 0;
  std::memcpy(&v, s.data() + at, 4);
  return v;
}
std::int32_t I32(const std::string& s, std::size_t at) { return static_cast<std::int32_t>(U32(s, at)); }
std::uint16_t U16(const std::string& s, std::size_t at) {
  std::uint16_t v = 0;
  std::memcpy(&v, s.data() + at, 2);
  return v;
}

// Caps width and height at 65536, which keeps width * 8 + 31 (at most 524319) and stride * rows
// within their integer types.
constexpr std::int32_t kMaxSide = 1 << 16;

}  // namespace

void TTextureData::Clear() {
  stream_.clear();
  width_ = height_ = stride_ = 0;
  bitsOffset_ = 0;
  palette_.fill(clBlack);
  argb_.fill(0xFF000000u);
}

void TTextureData::LoadTexture(const std::string& fileName) {
  std::ifstream in(fileName, std::ios::binary);
  if (!in) {
    Clear();
    return;
  }
  std::ostringstream bytes;
  bytes << in.rdbuf();
  // LoadFromBytes clears first, so an invalid file also leaves no texture.
  LoadFromBytes(bytes.str());
}

void TTextureData::LoadFromBytes(std::string bytes) {
  Clear();
  // Anything but an 8-bit uncompressed bitmap whose header, palette and pixel rows lie inside the file
  // leaves no texture.
  if (bytes.size() < 54 || bytes[0] != 'B' || bytes[1] != 'M') return;
  const std::uint32_t offBits = U32(bytes, 10);
  const std::uint32_t infoSize = U32(bytes, 14);
  const std::int32_t width = I32(bytes, 18);
  const std::int32_t height = I32(bytes, 22);
  const std::uint16_t bitCount = U16(bytes, 28);
  const std::uint32_t compression = U32(bytes, 30);
  const std::uint32_t clrUsed = U32(bytes, 46);
  if (bitCount != 8 || compression != 0 || infoSize < 40) return;
  if (width <= 0 || width > kMaxSide || height == 0 || height < -kMaxSide || height > kMaxSide) return;
  const std::int32_t rows = height < 0 ? -height : height;
  // Rows are padded to whole 32-bit words: width 10 gives (80 + 31) / 32 = 3 words, or 12 bytes.
  const std::int32_t stride = ((width * 8 + 31) / 32) * 4;
  // The palette follows the info header, whose size may exceed 40 bytes: infoSize 108 puts it at
  // byte 122.
  const std::uint64_t paletteAt = 14ull + infoSize;
  // A colour count of 0 or above 256 is read as 256 entries; entries past the count stay black
  // from Clear.
  const std::uint32_t entries = (clrUsed == 0 || clrUsed > 256) ? 256 : clrUsed;
  if (paletteAt + 4ull * entries > bytes.size()) return;
  if (static_cast<std::uint64_t>(offBits) + static_cast<std::uint64_t>(stride) * rows > bytes.size()) return;
  std::memcpy(fileHeader_.data(), bytes.data(), 14);
  std::memcpy(infoHeader_.data(), bytes.data() + 14, 40);
  for (std::uint32_t i = 0; i < entries; ++i) {
    const auto* q = reinterpret_cast<const unsigned char*>(bytes.data() + paletteAt + 4 * i);
    // Entries are stored blue, green, red, spare: bytes 10 20 30 00 give palette_ 0x00102030 (red
    // low) and argb_ 0xFF302010.
    palette_[i] = static_cast<TColor>(q[2] | (q[1] << 8) | (q[0] << 16));
    argb_[i] = 0xFF000000u | (static_cast<std::uint32_t>(q[2]) << 16) | (static_cast<std::uint32_t>(q[1]) << 8) | q[0];
  }
  width_ = width;
  height_ = rows;
  stride_ = stride;
  bottomUp_ = height > 0;
  bitsOffset_ = offBits;
  // The stream is stored last, so every early return above leaves Loaded() false.
  stream_ = std::move(bytes);
}

int TTextureData::PaletteIndexOf(TColor colour) const {
  if (!Loaded()) return -1;
  for (int i = 0; i < 256; ++i)
    if (palette_[static_cast<std::size_t>(i)] == (colour & 0xFFFFFF)) return i;
  return -1;
}

TColor TTextureData::PaletteColor(int index) const {
  if (!Loaded() || index < 0 || index > 255) return clBlack;
  return palette_[static_cast<std::size_t>(index)];
}

std::uint8_t TTextureData::Texel(std::int32_t x, std::int32_t y) const {
  // Bottom-up files store the bottom row first; in a top-down file of height 4, y = 0 reads stored
  // row 3.
  const std::int32_t row = bottomUp_ ? y : height_ - 1 - y;
  return static_cast<std::uint8_t>(stream_[bitsOffset_ + static_cast<std::size_t>(row) * stride_ + x]);
}

}  // namespace skyloom
