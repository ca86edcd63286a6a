/*
 * Checks Ripemd128 against the known digests for inputs of 0 to one million bytes. It also checks
 * that feeding the same bytes in pieces through Update and then calling Final matches a single
 * Hash call. A second Final, with nothing added, must match the hash of empty input.
 */
#include "flightdata/Ripemd128.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

namespace skyloom {
namespace {

// Lowercase hex, high nibble first, two characters per digest byte.
std::string Hex(const Ripemd128::Digest& d) {
  static const char* digits = "0123456789abcdef";
  std::string s;
  for (auto b : d) {
    s += digits[b >> 4];
    s += digits[b & 15];
  }
  return s;
}

// The test vectors published with the algorithm.
TEST(Ripemd128Test, PublishedVectors) {
  const struct {
    std::string input;
    const char* digest;
  } cases[] = {
      {"", "cdf26213a150dc3ecb610f18f6b38b46"},
      {"a", "86be7afa339d0fc7cfc785e72f578d33"},
      {"abc", "c14a12199c66e4ba84636b0f69144c77"},
      {"message digest", "9e327b3d6e523062afc1132d7df9d1b8"},
      {"abcdefghijklmnopqrstuvwxyz", "fd2aa607f71dc8f510714922b371834e"},
      {"abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq", "a1aa0689d0fafa2ddc22e88b49133a06"},
      {"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789", "d1e959eb179c911faea4624c60c5c702"},
      {std::string(80, ' ').replace(0, 80, [] {
         // Eight repeats of "1234567890", 80 bytes in all.
         std::string s;
         for (int i = 0; i < 8; ++i) s += "1234567890";
         return s;
       }()),
       "3f45ef194732c2dbb2c4a2c769795fa3"},
      {std::string(1000000, 'a'), "4a7f5723f954eba1216c9d8f6320431f"},
  };
  for (const auto& c : cases) EXPECT_EQ(Hex(Ripemd128::Hash(c.input)), c.digest) << "length " << c.input.size();
}

TEST(Ripemd128Test, PiecewiseUpdatesMatchOneShot) {
  std::string text;
  // 300 bytes of i * 7 truncated to char, spanning several 64-byte blocks.
  for (int i = 0; i < 300; ++i) text += static_cast<char>(i * 7);
  // Pieces grow 1, 2, 3 bytes and so on; 1 + 2 + ... + 24 = 300, so the last piece is 24 bytes and
  // ends exactly at the end of the text.
  Ripemd128 r;
  // Pieces that straddle the 64-byte block boundary and the 56-byte padding limit.
  for (std::size_t at = 0, step = 1; at < text.size(); at += step, step = step % 63 + 1)
    r.Update(text.data() + at, std::min(step, text.size() - at));
  EXPECT_EQ(Hex(r.Final()), Hex(Ripemd128::Hash(text)));
  EXPECT_EQ(Hex(r.Final()), Hex(Ripemd128::Hash("")));  // Final resets the object
}

}  // namespace
}  // namespace skyloom
