/*
 * Reads and writes the container's fixed header and its per-block headers as little-endian fields
 * at fixed offsets. Also provides the signature check, the password test pattern, the default
 * block size for each mode and a CRC-32 over a buffer.
 */
#include "flightdata/ContainerFormat.h"

#include "flightdata/Crc32Fast.h"

#include <zlib.h>

#include <cstring>

namespace skyloom {

// The value is assembled byte by byte, so it can read unaligned offsets such as 23 and does not
// depend on host byte order. For example, bytes 01 02 03 04 give 0x04030201.
std::uint32_t ReadLe32(const std::uint8_t* p) {
  return std::uint32_t{p[0]} | (std::uint32_t{p[1]} << 8) | (std::uint32_t{p[2]} << 16) |
         (std::uint32_t{p[3]} << 24);
}

void AppendLe32(std::string& out, std::uint32_t v) {
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
}

// The signature in bytes 0 to 3 is not checked here; HasContainerSignature does that.
ContainerHeader ContainerHeader::Parse(const std::uint8_t* b) {
  ContainerHeader h;
  h.blockSize = static_cast<std::int32_t>(ReadLe32(b + 4));
  h.passwordCrc = ReadLe32(b + 8);
  h.blockCount = static_cast<std::int32_t>(ReadLe32(b + 12));
  h.formatMark = ReadLe32(b + 16);
  h.mode = b[20];
  h.reserved21 = b[21];
  h.encrypted = b[22];
  h.extraLength = static_cast<std::int32_t>(ReadLe32(b + 23));
  h.reserved27 = b[27];
  std::memcpy(h.testPattern.data(), b + 28, container::kTestPatternSize);
  return h;
}

// Writes the fields in the same order and at the same offsets that Parse reads them, starting with
// the signature.
std::string ContainerHeader::Serialize() const {
  std::string out = "AACS";
  out.reserve(container::kHeaderSize);
  AppendLe32(out, static_cast<std::uint32_t>(blockSize));
  AppendLe32(out, passwordCrc);
  AppendLe32(out, static_cast<std::uint32_t>(blockCount));
  AppendLe32(out, formatMark);
  out.push_back(static_cast<char>(mode));
  out.push_back(static_cast<char>(reserved21));
  out.push_back(static_cast<char>(encrypted));
  AppendLe32(out, static_cast<std::uint32_t>(extraLength));
  out.push_back(static_cast<char>(reserved27));
  out.append(reinterpret_cast<const char*>(testPattern.data()), testPattern.size());
  return out;
}

BlockHeader BlockHeader::Parse(const std::uint8_t* b) {
  BlockHeader h;
  h.storedSize = static_cast<std::int32_t>(ReadLe32(b));
  h.uncompressedSize = static_cast<std::int32_t>(ReadLe32(b + 4));
  h.crc = ReadLe32(b + 8);
  h.nextOffset = static_cast<std::int32_t>(ReadLe32(b + 12));
  return h;
}

std::string BlockHeader::Serialize() const {
  std::string out;
  out.reserve(container::kBlockHeaderSize);
  AppendLe32(out, static_cast<std::uint32_t>(storedSize));
  AppendLe32(out, static_cast<std::uint32_t>(uncompressedSize));
  AppendLe32(out, crc);
  AppendLe32(out, static_cast<std::uint32_t>(nextOffset));
  return out;
}

// substr returns fewer bytes for inputs shorter than four bytes, so such inputs simply fail the
// comparison.
bool HasContainerSignature(std::string_view bytes) { return bytes.substr(0, 4) == "AACS"; }

const std::array<std::uint8_t, container::kTestPatternSize>& PasswordTestPattern() {
  static const auto pattern = [] {
    std::array<std::uint8_t, container::kTestPatternSize> p{};
    // Entry i is (i * 37 + 11) mod 256; for example, entry 0 is 11, entry 1 is 48 and entry 7 is
    // 14.
    for (std::size_t i = 0; i < p.size(); ++i) p[i] = static_cast<std::uint8_t>((i * 37 + 11) % 256);
    return p;
  }();
  return pattern;
}

int DefaultBlockSize(int mode) {
  switch (mode) {
    case 1:
    case 7:
    case 6:
      return 512 * 1024;
    case 5:
    case 9:
    case 4:
      return 1536 * 1024;
    default:
      return 1024 * 1024;
  }
}

std::uint32_t Crc32(const void* data, std::size_t size) { return UpdateCrc32(0, data, size); }

}  // namespace skyloom
