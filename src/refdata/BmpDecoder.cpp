#include "refdata/BmpDecoder.h"

#include <bit>
#include <cstdint>
#include <cstring>
#include <cstdlib>

namespace skyloom {

namespace {

std::uint32_t U32(std::string_view b, std::size_t at) {
  return static_cast<std::uint32_t>(static_cast<unsigned char>(b[at])) |
         static_cast<std::uint32_t>(static_cast<unsigned char>(b[at + 1])) << 8 |
         static_cast<std::uint32_t>(static_cast<unsigned char>(b[at + 2])) << 16 |
         static_cast<std::uint32_t>(static_cast<unsigned char>(b[at + 3])) << 24;
}
std::uint16_t U16(std::string_view b, std::size_t at) {
  return static_cast<std::uint16_t>(static_cast<unsigned char>(b[at]) | static_cast<unsigned char>(b[at + 1]) << 8);
}

enum class Plain { Decoded, OtherKind, Broken };

// The plain kinds; other kinds are left to Qt's reader, and a plain bitmap whose header does not fit its
// bytes is refused (Qt would make up the missing rows).
Plain DecodePlain(std::string_view b, QImage& image) {
  constexpr std::size_t kFileHeader = 14;
  if (b.size() < kFileHeader + 40 || b[0] != 'B' || b[1] != 'M') return Plain::OtherKind;
  const std::uint32_t pixelOffset = U32(b, 10);
  const std::uint32_t infoSize = U32(b, 14);
  if (infoSize < 40 || infoSize > 1024) return Plain::OtherKind;
  const std::int32_t width = static_cast<std::int32_t>(U32(b, 18));
  const std::int32_t rawHeight = static_cast<std::int32_t>(U32(b, 22));
  const std::uint16_t planes = U16(b, 26), bits = U16(b, 28);
  const std::uint32_t compression = U32(b, 30);
  if (planes != 1 || compression != 0 || (bits != 8 && bits != 24 && bits != 32)) return Plain::OtherKind;
  if (width <= 0 || width > 4096 || rawHeight == 0 || rawHeight < -4096 || rawHeight > 4096) return Plain::Broken;
  const bool topDown = rawHeight < 0;
  const int height = std::abs(rawHeight);
  const std::size_t stride = ((static_cast<std::size_t>(width) * bits + 31) / 32) * 4;
  if (pixelOffset > b.size() || stride * static_cast<std::size_t>(height) > b.size() - pixelOffset) return Plain::Broken;

  QRgb palette[256] = {};
  if (bits == 8) {
    std::uint32_t colours = U32(b, 46);
    if (colours == 0 || colours > 256) colours = 256;
    const std::size_t paletteAt = kFileHeader + infoSize;
    if (paletteAt + 4 * static_cast<std::size_t>(colours) > pixelOffset) return Plain::Broken;
    for (std::uint32_t i = 0; i < colours; ++i) {
      const auto* p = reinterpret_cast<const unsigned char*>(b.data() + paletteAt + 4 * i);
      palette[i] = qRgb(p[2], p[1], p[0]);
    }
  }

  QImage out(width, height, QImage::Format_RGB32);
  if (out.isNull()) return Plain::Broken;
  const auto* pixels = reinterpret_cast<const unsigned char*>(b.data() + pixelOffset);
  // The image's rows through one pointer: asking the image for each row checks each time whether it is shared.
  uchar* const outBits = out.bits();
  const auto outStride = static_cast<std::size_t>(out.bytesPerLine());
  for (int y = 0; y < height; ++y) {
    const unsigned char* src = pixels + stride * static_cast<std::size_t>(topDown ? y : height - 1 - y);
    auto* dst = reinterpret_cast<QRgb*>(outBits + outStride * static_cast<std::size_t>(y));
    if (bits == 8) {
      for (int x = 0; x < width; ++x) dst[x] = palette[src[x]];
    } else {
      // Blue, green, red in the file are the low three bytes of a little-endian QRgb: one four-byte load per
      // pixel, the fourth byte replaced by an opaque alpha. The row's last pixel is read bytewise, so no load
      // reaches past the pixel data.
      const int step = bits / 8;
      for (int x = 0; x + 1 < width; ++x, src += step) {
        std::uint32_t v;
        std::memcpy(&v, src, 4);
        if constexpr (std::endian::native == std::endian::little) {
          dst[x] = 0xFF000000u | (v & 0x00FFFFFFu);
        } else {
          dst[x] = qRgb(src[2], src[1], src[0]);
        }
      }
      dst[width - 1] = qRgb(src[2], src[1], src[0]);
    }
  }
  image = std::move(out);
  return Plain::Decoded;
}

}  // namespace

bool DecodeBitmap(std::string_view bytes, QImage& image) {
  switch (DecodePlain(bytes, image)) {
    case Plain::Decoded: return true;
    case Plain::Broken: return false;
    case Plain::OtherKind: break;
  }
  QImage other;
  if (bytes.size() > static_cast<std::size_t>(INT32_MAX) ||
      !other.loadFromData(reinterpret_cast<const uchar*>(bytes.data()), static_cast<int>(bytes.size()), "BMP") ||
      other.isNull()) {
    return false;
  }
  image = std::move(other);
  return true;
}

}  // namespace skyloom
