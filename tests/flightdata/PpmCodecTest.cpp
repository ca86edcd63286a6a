/*
 * Checks PpmCompress and PpmDecompress as a pair. The tests cover compressed size against the
 * bzip2 path of CompressBlock, model restarts under small memory budgets, every byte value at
 * lengths from 0 to 5000, and the status reported for damaged or mis-sized input. Unpack wraps the
 * decoder so each test compares a string and a DecodeStatus.
 */
#include "flightdata/PpmCodec.h"

#include <gtest/gtest.h>

#include <string>

#include "ContainerSampleText.h"
#include "flightdata/ContainerCodec.h"

namespace skyloom {
namespace {

// The output is preallocated to the expected size, and the decoder fills it in place. The status
// comes back through the pointer, and the buffer is returned even when decoding fails.
std::string Unpack(const PpmParams& p, const std::string& packed, std::size_t size, DecodeStatus* status) {
  std::string out(size, '\0');
  *status = PpmDecompress(p, reinterpret_cast<const std::uint8_t*>(packed.data()), packed.size(),
                          reinterpret_cast<std::uint8_t*>(out.data()), size);
  return out;
}

// At order 5, flight data text must come out smaller than with bzip2 at its largest block size.
TEST(PpmCodecTest, Order5BeatsBzip2OnFlightData) {
  const std::string text = testdata::FlightDataText(20000);
  // The printf labels pair code 3 with PPM order 5 and code 9 with bzip2 at 900k, and likewise
  // codes 6 and 4 with PPM orders 2 and 13.
  const std::size_t ppm = CompressBlock(3, text).size();
  const std::size_t bzip2 = CompressBlock(9, text).size();
  std::printf("flight text %zu bytes: PPM order 5 %zu, bzip2 900k %zu, PPM order 2 %zu, PPM order 13 %zu\n",
              text.size(), ppm, bzip2, CompressBlock(6, text).size(), CompressBlock(4, text).size());
  EXPECT_LT(ppm, bzip2);
}

// A small memory budget makes the model start afresh many times; both sides must do so at the same byte.
TEST(PpmCodecTest, ModelRestartsWhenItsMemoryIsFull) {
  const std::string text = testdata::FlightDataText(2000, 7);
  // Each pair is a model order and a memory budget in bytes; 64 << 10 is 65536.
  for (const PpmParams p : {PpmParams{5, 64 << 10}, PpmParams{13, 200 << 10}, PpmParams{2, 1 << 16}}) {
    const std::string packed = PpmCompress(p, text);
    DecodeStatus status;
    EXPECT_EQ(Unpack(p, packed, text.size(), &status), text) << p.order;
    EXPECT_EQ(status, DecodeStatus::Ok);
    // Compressing the same text twice must give identical bytes.
    EXPECT_EQ(PpmCompress(p, text), packed) << "not deterministic";
  }
}

TEST(PpmCodecTest, AllByteValuesAndEdgeLengths) {
  std::string bytes;
  // i * 131 with a small drift, masked to 8 bits, reaches every byte value across the 5000 bytes.
  for (int i = 0; i < 5000; ++i) bytes += static_cast<char>((i * 131 + i / 7) & 0xFF);
  for (std::size_t n : {std::size_t{0}, std::size_t{1}, std::size_t{2}, std::size_t{300}, bytes.size()}) {
    const PpmParams p{5, 25 << 20};
    const std::string in = bytes.substr(0, n);
    DecodeStatus status;
    EXPECT_EQ(Unpack(p, PpmCompress(p, in), n, &status), in) << n;
    EXPECT_EQ(status, DecodeStatus::Ok);
  }
}

TEST(PpmCodecTest, DamagedStreamsFailWithoutCrashing) {
  const PpmParams p{5, 25 << 20};
  const std::string text = testdata::FlightDataText(50);
  const std::string packed = PpmCompress(p, text);
  DecodeStatus status;
  // Half a stream fails, and asking for one byte more than was encoded gives WrongSize. Two junk
  // bytes fail even when the expected output is empty. A flipped bit may fail or decode to
  // different text, and either outcome is accepted.
  Unpack(p, packed.substr(0, packed.size() / 2), text.size(), &status);
  EXPECT_EQ(status, DecodeStatus::Failed);
  Unpack(p, packed, text.size() + 1, &status);
  EXPECT_EQ(status, DecodeStatus::WrongSize);
  Unpack(p, "ab", 0, &status);
  EXPECT_EQ(status, DecodeStatus::Failed);
  std::string flipped = packed;
  flipped[packed.size() / 3] ^= 0x40;
  const std::string out = Unpack(p, flipped, text.size(), &status);
  EXPECT_TRUE(status == DecodeStatus::Failed || out != text);
}

}  // namespace
}  // namespace skyloom
