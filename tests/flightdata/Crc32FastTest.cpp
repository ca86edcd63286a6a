/*
 * Checks UpdateCrc32 against zlib's crc32, which serves as the reference, on random data. The
 * comparison runs over every length from 0 to 300 and a 4096-byte run, at four byte offsets and
 * three start values. It also checks the standard "123456789" check value. A buffer of just over 3
 * MiB is hashed whole, through UpdateCrc32Portable, and in chunks that are fed back through the
 * start value.
 */
#include <gtest/gtest.h>
#include <zlib.h>

#include <random>
#include <vector>

#include "flightdata/Crc32Fast.h"

namespace skyloom {
namespace {

// The folded path must agree with zlib for every length around its 16- and 64-byte steps, at every
// alignment, and when continuing from an earlier value.
TEST(Crc32FastTest, AgreesWithZlibForEveryLengthAlignmentAndStart) {
  std::mt19937 rng(7);
  // The 16 spare bytes let the largest offset, 15, still read a full 4096-byte run inside the
  // buffer.
  std::vector<unsigned char> buf(4096 + 16);
  for (auto& b : buf) b = static_cast<unsigned char>(rng());
  // Zero, all ones and a mixed value cover continuing from an earlier CRC as well as a fresh
  // start.
  for (std::uint32_t start : {0u, 0xFFFFFFFFu, 0x12345678u}) {
    // Offsets 0, 5, 10 and 15 shift the data off 16-byte alignment in different ways.
    for (std::size_t offset = 0; offset < 16; offset += 5) {
      for (std::size_t len = 0; len <= 300; ++len) {
        const auto expected = static_cast<std::uint32_t>(crc32(start, buf.data() + offset, static_cast<uInt>(len)));
        ASSERT_EQ(UpdateCrc32(start, buf.data() + offset, len), expected) << "len " << len << " offset " << offset;
      }
      const auto expected = static_cast<std::uint32_t>(crc32(start, buf.data() + offset, 4096));
      EXPECT_EQ(UpdateCrc32(start, buf.data() + offset, 4096), expected);
    }
  }
}

TEST(Crc32FastTest, KnownValuesAndPiecewiseContinuation) {
  // 0xCBF43926 is the well-known CRC-32 check value for this nine-byte string.
  EXPECT_EQ(UpdateCrc32(0, "123456789", 9), 0xCBF43926u);
  std::vector<unsigned char> big(3 * 1024 * 1024 + 37);
  std::mt19937 rng(11);
  for (auto& b : big) b = static_cast<unsigned char>(rng());
  const std::uint32_t whole = UpdateCrc32(0, big.data(), big.size());
  EXPECT_EQ(whole, UpdateCrc32Portable(0, big.data(), big.size()));
  std::uint32_t pieces = 0;
  // The chunk size 100003 is odd, so every chunk boundary after the first lands off any 16- or
  // 64-byte step.
  for (std::size_t at = 0; at < big.size(); at += 100003)
    pieces = UpdateCrc32(pieces, big.data() + at, std::min<std::size_t>(100003, big.size() - at));
  EXPECT_EQ(pieces, whole);
}

}  // namespace
}  // namespace skyloom
