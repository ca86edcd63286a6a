#include "flightdata/PpmCodec.h"

#include <gtest/gtest.h>

#include <string>

#include "ContainerSampleText.h"
#include "flightdata/ContainerCodec.h"
#include "flightdata/ContainerWriter.h"

namespace skyloom {
namespace {

std::string Unpack(const PpmParams& p, const std::string& packed, std::size_t size, DecodeStatus* status) {
  std::string out(size, '\0');
  *status = PpmDecompress(p, reinterpret_cast<const std::uint8_t*>(packed.data()), packed.size(),
                          reinterpret_cast<std::uint8_t*>(out.data()), size);
  return out;
}

// At order 5, flight data text must come out smaller than with bzip2 at its largest block size.
TEST(PpmCodecTest, Order5BeatsBzip2OnFlightData) {
  const std::string text = testdata::FlightDataText(8000);
  // Containers with each mode's own block size: 1 MiB for mode 3, 1.5 MiB for mode 9.
  const std::size_t ppm = WriteContainer(text, {3, 0, ""}).size();
  const std::size_t bzip2 = WriteContainer(text, {9, 0, ""}).size();
  std::printf("flight text of %zu bytes: mode 3 (PPM order 5) %zu, mode 9 (bzip2 900k) %zu\n", text.size(), ppm,
              bzip2);
  EXPECT_LT(ppm, bzip2);
}

// A small memory budget makes the model start afresh many times; both sides must do so at the same byte.
TEST(PpmCodecTest, ModelRestartsWhenItsMemoryIsFull) {
  const std::string text = testdata::FlightDataText(400, 7);
  for (const PpmParams p : {PpmParams{5, 64 << 10}, PpmParams{13, 128 << 10}, PpmParams{2, 64 << 10}}) {
    const std::string packed = PpmCompress(p, text);
    DecodeStatus status;
    EXPECT_EQ(Unpack(p, packed, text.size(), &status), text) << p.order;
    EXPECT_EQ(status, DecodeStatus::Ok);
    // Forgetting what was learnt costs: the same order with room to spare packs tighter.
    EXPECT_GT(packed.size(), PpmCompress({p.order, 25 << 20}, text).size()) << p.order;
  }
  const PpmParams small{5, 64 << 10};
  EXPECT_EQ(PpmCompress(small, text), PpmCompress(small, text)) << "not deterministic";
}

TEST(PpmCodecTest, AllByteValuesAndEdgeLengths) {
  std::string bytes;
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
