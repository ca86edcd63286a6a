/*
 * Computes the RIPEMD-128 digest. `Update` collects bytes into a block and compresses each full
 * block into four chaining words. `Final` pads, appends the bit length and reads the words out,
 * then resets so the object can hash another message. `Hash` does all of this for one string.
 */
#include "flightdata/Ripemd128.h"

#include <algorithm>
#include <cstring>

namespace skyloom {
namespace {

// Message word order and rotations of the left and the right line, rounds 1-4.
constexpr std::uint8_t kRL[64] = {0, 1,  2,  3,  4,  5,  6,  7,  8,  9,  10, 11, 12, 13, 14, 15,
                                  7, 4,  13, 1,  10, 6,  15, 3,  12, 0,  9,  5,  2,  14, 11, 8,
                                  3, 10, 14, 4,  9,  15, 8,  1,  2,  7,  0,  6,  13, 11, 5,  12,
                                  1, 9,  11, 10, 0,  8,  12, 4,  13, 3,  7,  15, 14, 5,  6,  2};
constexpr std::uint8_t kRR[64] = {5,  14, 7,  0, 9, 2,  11, 4,  13, 6,  15, 8,  1,  10, 3,  12,
                                  6,  11, 3,  7, 0, 13, 5,  10, 14, 15, 8,  12, 4,  9,  1,  2,
                                  15, 5,  1,  3, 7, 14, 6,  9,  11, 8,  12, 2,  10, 0,  4,  13,
                                  8,  6,  4,  1, 3, 11, 15, 0,  5,  12, 2,  13, 9,  7,  10, 14};
constexpr std::uint8_t kSL[64] = {11, 14, 15, 12, 5,  8,  7,  9,  11, 13, 14, 15, 6,  7,  9,  8,
                                  7,  6,  8,  13, 11, 9,  7,  15, 7,  12, 15, 9,  11, 7,  13, 12,
                                  11, 13, 6,  7,  14, 9,  13, 15, 14, 8,  13, 6,  5,  12, 7,  5,
                                  11, 12, 14, 15, 14, 15, 9,  8,  9,  14, 5,  6,  8,  6,  5,  12};
constexpr std::uint8_t kSR[64] = {8,  9,  9,  11, 13, 15, 15, 5,  7,  7,  8,  11, 14, 14, 12, 6,
                                  9,  13, 15, 7,  12, 8,  9,  11, 7,  7,  12, 7,  6,  15, 13, 11,
                                  9,  7,  15, 11, 8,  6,  6,  14, 12, 13, 5,  14, 13, 13, 7,  5,
                                  15, 5,  8,  11, 14, 14, 6,  14, 6,  9,  12, 9,  12, 5,  15, 8};
constexpr std::uint32_t kKL[4] = {0x00000000u, 0x5A827999u, 0x6ED9EBA1u, 0x8F1BBCDCu};
constexpr std::uint32_t kKR[4] = {0x50A28BE6u, 0x5C4DD124u, 0x6D703EF3u, 0x00000000u};

// The shift tables hold only 5 to 15, so neither shift is by 32.
inline std::uint32_t Rol(std::uint32_t x, int n) { return (x << n) | (x >> (32 - n)); }

// Picks one of four boolean functions by round. The left line takes them in the order 0..3 and the
// right line in 3..0.
inline std::uint32_t F(int round, std::uint32_t x, std::uint32_t y, std::uint32_t z) {
  switch (round) {
    case 0:
      return x ^ y ^ z;
    case 1:
      return (x & y) | (~x & z);
    case 2:
      return (x | ~y) ^ z;
    default:
      return (x & z) | (y & ~z);
  }
}

}  // namespace

Ripemd128::Ripemd128() { Reset(); }

// `Final` calls this too, so the next message starts from the initial words with an empty buffer.
void Ripemd128::Reset() {
  h_[0] = 0x67452301u;
  h_[1] = 0xEFCDAB89u;
  h_[2] = 0x98BADCFEu;
  h_[3] = 0x10325476u;
  buffered_ = 0;
  length_ = 0;
}

void Ripemd128::Compress(const std::uint8_t* block) {
  std::uint32_t x[16];
  for (int i = 0; i < 16; ++i) {
    // Words are read little-endian, whatever the host's byte order.
    x[i] = std::uint32_t{block[4 * i]} | (std::uint32_t{block[4 * i + 1]} << 8) |
           (std::uint32_t{block[4 * i + 2]} << 16) | (std::uint32_t{block[4 * i + 3]} << 24);
  }
  std::uint32_t al = h_[0], bl = h_[1], cl = h_[2], dl = h_[3];
  std::uint32_t ar = h_[0], br = h_[1], cr = h_[2], dr = h_[3];
  // There are 64 steps of 16 per round. Each step turns a rotated sum into the new b and shifts
  // the others down: a from d, d from c, c from b.
  for (int j = 0; j < 64; ++j) {
    const int round = j / 16;
    std::uint32_t t = Rol(al + F(round, bl, cl, dl) + x[kRL[j]] + kKL[round], kSL[j]);
    al = dl;
    dl = cl;
    cl = bl;
    bl = t;
    // The right line runs the boolean functions in the opposite order.
    t = Rol(ar + F(3 - round, br, cr, dr) + x[kRR[j]] + kKR[round], kSR[j]);
    ar = dr;
    dr = cr;
    cr = br;
    br = t;
  }
  // Each new chaining word mixes the next old word with one register from each line. `t` holds the
  // new `h_[0]` because it needs the old `h_[1]`, which is overwritten just below.
  const std::uint32_t t = h_[1] + cl + dr;
  h_[1] = h_[2] + dl + ar;
  h_[2] = h_[3] + al + br;
  h_[3] = h_[0] + bl + cr;
  h_[0] = t;
}

void Ripemd128::Update(const void* data, std::size_t size) {
  const auto* p = static_cast<const std::uint8_t*>(data);
  length_ += size;
  while (size > 0) {
    // Copies only as much as fits in the block, so `buffered_` stays below the block size between
    // calls.
    const std::size_t n = std::min(size, sizeof buffer_ - buffered_);
    std::memcpy(buffer_ + buffered_, p, n);
    buffered_ += n;
    p += n;
    size -= n;
    if (buffered_ == sizeof buffer_) {
      Compress(buffer_);
      buffered_ = 0;
    }
  }
}

Ripemd128::Digest Ripemd128::Final() {
  // The length is taken before padding, because the padding's own `Update` calls raise `length_`.
  const std::uint64_t bits = length_ * 8;
  const std::uint8_t pad = 0x80;
  Update(&pad, 1);
  const std::uint8_t zero = 0;
  while (buffered_ != 56) Update(&zero, 1);
  std::uint8_t len[8];
  // The bit count is stored little-endian. These 8 bytes complete the block, which `Update` then
  // compresses.
  for (int i = 0; i < 8; ++i) len[i] = static_cast<std::uint8_t>(bits >> (8 * i));
  Update(len, 8);
  Digest d{};
  // The digest is the four chaining words, each written little-endian.
  for (int i = 0; i < 4; ++i)
    for (int k = 0; k < 4; ++k) d[4 * i + k] = static_cast<std::uint8_t>(h_[i] >> (8 * k));
  Reset();
  return d;
}

Ripemd128::Digest Ripemd128::Hash(std::string_view text) {
  Ripemd128 r;
  r.Update(text.data(), text.size());
  return r.Final();
}

}  // namespace skyloom
