#pragma once
// The byte layout of the "AACS" flight data container, shared by the decoding stream and the writer.
// All integers are little-endian.
#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace skyloom {

namespace container {
inline constexpr std::size_t kHeaderSize = 128;
inline constexpr std::size_t kBlockHeaderSize = 16;
inline constexpr std::size_t kTestPatternSize = 100;
inline constexpr std::uint32_t kFormatMark = 0x40600000u;
// No mode writes blocks above 1.5 MiB; a block header announcing more than this is treated as hostile.
inline constexpr std::int64_t kMaxBlockSize = std::int64_t{64} << 20;
// Modes at or above this have no decompressor.
inline constexpr int kFirstUnknownMode = 10;
}  // namespace container

struct ContainerHeader {
  std::int32_t blockSize = 0;
  std::uint32_t passwordCrc = 0;
  std::int32_t blockCount = 0;
  std::uint32_t formatMark = container::kFormatMark;
  std::uint8_t mode = 0;
  std::uint8_t reserved21 = 0;
  std::uint8_t encrypted = 0;
  std::int32_t extraLength = 0;
  std::uint8_t reserved27 = 0;
  std::array<std::uint8_t, container::kTestPatternSize> testPattern{};

  // bytes must hold kHeaderSize bytes beginning with the signature.
  static ContainerHeader Parse(const std::uint8_t* bytes);
  std::string Serialize() const;  // kHeaderSize bytes
};

struct BlockHeader {
  std::int32_t storedSize = 0;
  std::int32_t uncompressedSize = 0;
  std::uint32_t crc = 0;
  std::int32_t nextOffset = 0;

  static BlockHeader Parse(const std::uint8_t* bytes);  // kBlockHeaderSize bytes
  std::string Serialize() const;
};

// True when the bytes begin with the container signature "AACS".
bool HasContainerSignature(std::string_view bytes);

// The password test pattern shared with the flight data server: byte i is (i * 37 + 11) mod 256.
const std::array<std::uint8_t, container::kTestPatternSize>& PasswordTestPattern();

// Uncompressed bytes per block that a mode writes when no block size is asked for.
int DefaultBlockSize(int mode);

std::uint32_t Crc32(const void* data, std::size_t size);

std::uint32_t ReadLe32(const std::uint8_t* p);
void AppendLe32(std::string& out, std::uint32_t v);

}  // namespace skyloom
