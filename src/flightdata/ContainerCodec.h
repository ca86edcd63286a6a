#pragma once
// Compression of one container block in each mode:
//   0 stored; 1, 2, 5 zlib levels 1, 5, 9; 7, 8, 9 bzip2 with 200k, 600k, 900k blocks;
//   6, 3, 4 PPM of order 2, 5, 13 with 10, 25, 100 MB of model memory. Modes 10 and above have no method.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace skyloom {

enum class DecodeStatus {
  Ok,         // exactly the expected number of bytes came out
  WrongSize,  // the data decoded, but to another length
  Failed,     // the data is not a valid stream of the mode (or the mode has no method)
};

bool IsKnownMode(int mode);

// Decodes in into exactly outSize bytes at out.
DecodeStatus DecompressBlock(int mode, const std::uint8_t* in, std::size_t inSize, std::uint8_t* out,
                             std::size_t outSize);

// Throws std::invalid_argument for a mode without a method.
std::string CompressBlock(int mode, std::string_view data);

}  // namespace skyloom
