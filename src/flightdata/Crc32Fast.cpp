#include "flightdata/Crc32Fast.h"

#include <zlib.h>

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#define SKYLOOM_CRC_CLMUL 1
#endif

namespace skyloom {

std::uint32_t UpdateCrc32Portable(std::uint32_t crc, const void* data, std::size_t size) {
  uLong c = crc;
  const auto* p = static_cast<const Bytef*>(data);
  // crc32 takes a uInt length; very large buffers go in pieces.
  while (size > 0) {
    const auto n = static_cast<uInt>(size > (1u << 30) ? (1u << 30) : size);
    c = crc32(c, p, n);
    p += n;
    size -= n;
  }
  return static_cast<std::uint32_t>(c);
}

#ifdef SKYLOOM_CRC_CLMUL
namespace {

__attribute__((target("pclmul,sse4.1"), always_inline)) inline __m128i Load(const std::uint8_t* q) {
  return _mm_loadu_si128(reinterpret_cast<const __m128i*>(q));
}

// x * k, shifted 128 bits further along the message, plus the next 16 bytes.
__attribute__((target("pclmul,sse4.1"), always_inline)) inline __m128i Fold(__m128i x, __m128i k, __m128i next) {
  const __m128i lo = _mm_clmulepi64_si128(x, k, 0x00);
  const __m128i hi = _mm_clmulepi64_si128(x, k, 0x11);
  return _mm_xor_si128(_mm_xor_si128(lo, hi), next);
}

// Folds 64-byte groups four lanes at a time, then single lanes, then reduces 128 -> 64 -> 32 bits with a
// Barrett reduction, all in the bit-reflected domain of the gzip polynomial. `crc` is the raw register (not
// inverted); size is a multiple of 16 and at least 64.
__attribute__((target("pclmul,sse4.1"))) std::uint32_t FoldClmul(std::uint32_t crc, const std::uint8_t* p,
                                                                  std::size_t size) {
  const __m128i k1k2 = _mm_set_epi64x(0x1c6e41596LL, 0x154442bd4LL);
  const __m128i k3k4 = _mm_set_epi64x(0x0ccaa009eLL, 0x1751997d0LL);
  const __m128i k5 = _mm_set_epi64x(0, 0x163cd6124LL);
  const __m128i poly = _mm_set_epi64x(0x1F7011641LL, 0x1DB710641LL);
  const __m128i mask32 = _mm_set_epi32(0, 0, 0, -1);

  __m128i x1 = _mm_xor_si128(Load(p), _mm_cvtsi32_si128(static_cast<int>(crc)));
  __m128i x2 = Load(p + 16);
  __m128i x3 = Load(p + 32);
  __m128i x4 = Load(p + 48);
  p += 64;
  size -= 64;
  while (size >= 64) {
    x1 = Fold(x1, k1k2, Load(p));
    x2 = Fold(x2, k1k2, Load(p + 16));
    x3 = Fold(x3, k1k2, Load(p + 32));
    x4 = Fold(x4, k1k2, Load(p + 48));
    p += 64;
    size -= 64;
  }
  x1 = Fold(x1, k3k4, x2);
  x1 = Fold(x1, k3k4, x3);
  x1 = Fold(x1, k3k4, x4);
  while (size >= 16) {
    x1 = Fold(x1, k3k4, Load(p));
    p += 16;
    size -= 16;
  }

  // 128 -> 64 bits, appending 32 zero bits.
  __m128i t = _mm_clmulepi64_si128(k3k4, x1, 0x01);
  x1 = _mm_xor_si128(_mm_srli_si128(x1, 8), t);
  // 64 -> 32 bits.
  t = _mm_clmulepi64_si128(_mm_and_si128(x1, mask32), k5, 0x00);
  x1 = _mm_xor_si128(_mm_srli_si128(x1, 4), t);
  // Barrett reduction.
  t = _mm_clmulepi64_si128(_mm_and_si128(x1, mask32), poly, 0x10);
  t = _mm_clmulepi64_si128(_mm_and_si128(t, mask32), poly, 0x00);
  x1 = _mm_xor_si128(x1, t);
  return static_cast<std::uint32_t>(_mm_extract_epi32(x1, 1));
}

bool HasClmul() {
  static const bool has = __builtin_cpu_supports("pclmul") && __builtin_cpu_supports("sse4.1");
  return has;
}

}  // namespace
#endif

std::uint32_t UpdateCrc32(std::uint32_t crc, const void* data, std::size_t size) {
#ifdef SKYLOOM_CRC_CLMUL
  if (size >= 64 && HasClmul()) {
    const auto* p = static_cast<const std::uint8_t*>(data);
    const std::size_t body = size & ~static_cast<std::size_t>(15);
    crc = ~FoldClmul(~crc, p, body);
    return UpdateCrc32Portable(crc, p + body, size - body);
  }
#endif
  return UpdateCrc32Portable(crc, data, size);
}

}  // namespace skyloom
