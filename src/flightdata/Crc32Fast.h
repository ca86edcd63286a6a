#pragma once
// CRC-32 (the zlib/gzip polynomial) with the same results as zlib's crc32(), folded with carry-less
// multiplication where the processor has it. Every block of a container is checked with it, and zlib's
// table-driven version alone costs a noticeable share of decoding a zlib block.
#include <cstddef>
#include <cstdint>

namespace skyloom {

// Continues `crc` (0 to start) over the bytes, as zlib's crc32(crc, data, size) does.
std::uint32_t UpdateCrc32(std::uint32_t crc, const void* data, std::size_t size);

// The portable path alone, for comparison in tests and benchmarks.
std::uint32_t UpdateCrc32Portable(std::uint32_t crc, const void* data, std::size_t size);

}  // namespace skyloom
