// Decoding a flight data container of 20,000 records (modes 2, 7 and 3) against a baseline that does only
// the raw work on the same bytes: the AES block operations over every block's stored bytes, and the inflate,
// bzip2 or PPM decompression of the compressed bytes. The ratio is the container's own overhead (reading
// the block list, the feedback chaining, CRC-32 checks, copying out). Also prints the size of every mode.
#include <benchmark/benchmark.h>
#include <bzlib.h>
#include <openssl/evp.h>
#include <zlib.h>

#include "BenchReporter.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "flightdata/ContainerCipher.h"
#include "flightdata/ContainerFormat.h"
#include "flightdata/ContainerWriter.h"
#include "flightdata/ECLStream.h"
#include "flightdata/PpmCodec.h"
#include "platform/Settings.h"
#include "tests/flightdata/ContainerSampleText.h"

namespace skyloom {
namespace {

const char* kPassword = setting::kDefaultFlightDataPassword;

const std::string& Text() {
  static const std::string text = testdata::FlightDataText(20000);
  return text;
}

const std::string& Container(int mode) {
  static std::map<int, std::string> cache;
  auto it = cache.find(mode);
  if (it == cache.end()) it = cache.emplace(mode, WriteContainer(Text(), {mode, 0, kPassword})).first;
  return it->second;
}

// What the baseline works on: each block's stored (encrypted) bytes, its compressed bytes in the clear, and
// its uncompressed size, all taken out of the container before timing.
struct RawBlock {
  std::string stored;
  std::string compressed;
  std::size_t size;
};

std::vector<RawBlock> RawBlocks(int mode) {
  const std::string& c = Container(mode);
  ViewStream raw(c);
  TECLStream s(&raw, kPassword);
  ContainerCipher cipher(kPassword);
  std::vector<RawBlock> blocks;
  for (const auto& b : s.Blocks()) {
    RawBlock r;
    r.stored = c.substr(static_cast<std::size_t>(b.offset) + 16, static_cast<std::size_t>(b.header.storedSize));
    r.compressed.resize(r.stored.size());
    cipher.Decrypt(reinterpret_cast<const std::uint8_t*>(r.stored.data()),
                   reinterpret_cast<std::uint8_t*>(r.compressed.data()), r.stored.size());
    r.size = static_cast<std::size_t>(b.header.uncompressedSize);
    blocks.push_back(std::move(r));
  }
  return blocks;
}

class Baseline {
 public:
  explicit Baseline(int mode) : mode_(mode), blocks_(RawBlocks(mode)) {
    ctx_ = EVP_CIPHER_CTX_new();
    const unsigned char key[16] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16};
    EVP_DecryptInit_ex(ctx_, EVP_aes_128_ecb(), nullptr, key, nullptr);
    EVP_CIPHER_CTX_set_padding(ctx_, 0);
  }
  ~Baseline() { EVP_CIPHER_CTX_free(ctx_); }

  // Returns the number of bytes decompressed.
  std::size_t Run() {
    std::size_t total = 0;
    for (const RawBlock& b : blocks_) {
      scratch_.resize(std::max(scratch_.size(), b.stored.size()));
      out_.resize(std::max(out_.size(), b.size));
      int len = 0;
      EVP_DecryptUpdate(ctx_, scratch_.data(), &len, reinterpret_cast<const unsigned char*>(b.stored.data()),
                        static_cast<int>(b.stored.size() & ~std::size_t{15}));
      const auto* in = reinterpret_cast<const std::uint8_t*>(b.compressed.data());
      if (mode_ == 2) {
        uLongf n = static_cast<uLongf>(b.size);
        uncompress(out_.data(), &n, in, static_cast<uLong>(b.compressed.size()));
        total += n;
      } else if (mode_ == 7) {
        unsigned int n = static_cast<unsigned int>(b.size);
        BZ2_bzBuffToBuffDecompress(reinterpret_cast<char*>(out_.data()), &n,
                                   const_cast<char*>(b.compressed.data()),
                                   static_cast<unsigned int>(b.compressed.size()), 0, 0);
        total += n;
      } else {
        PpmDecompress({5, 25u << 20}, in, b.compressed.size(), out_.data(), b.size);
        total += b.size;
      }
    }
    benchmark::DoNotOptimize(out_.data());
    return total;
  }

 private:
  int mode_;
  std::vector<RawBlock> blocks_;
  EVP_CIPHER_CTX* ctx_;
  std::vector<std::uint8_t> scratch_, out_;
};

// Opens the container and reads it all, as the loader does (64 KiB at a time).
std::size_t DecodeContainer(int mode, std::string& text) {
  ViewStream raw(Container(mode));
  TECLStream s(&raw, kPassword);
  text.clear();
  char buf[1 << 16];
  while (std::size_t n = s.Read(buf, sizeof buf)) text.append(buf, n);
  return text.size();
}

void BM_Baseline(benchmark::State& state) {
  Baseline base(static_cast<int>(state.range(0)));
  for (auto _ : state) benchmark::DoNotOptimize(base.Run());
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * Text().size()));
}

void BM_Container(benchmark::State& state) {
  std::string text;
  text.reserve(Text().size());
  for (auto _ : state) benchmark::DoNotOptimize(DecodeContainer(static_cast<int>(state.range(0)), text));
  if (text != Text()) state.SkipWithError("decoded text differs");
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * Text().size()));
}

// Both sides timed alternately so that machine load affects them alike; the median of the round ratios.
double MedianRatio(int mode, int rounds) {
  Baseline base(mode);
  std::string text;
  text.reserve(Text().size());
  std::vector<double> ratios;
  using Clock = std::chrono::steady_clock;
  for (int r = 0; r < rounds; ++r) {
    const auto t0 = Clock::now();
    benchmark::DoNotOptimize(base.Run());
    const auto t1 = Clock::now();
    benchmark::DoNotOptimize(DecodeContainer(mode, text));
    const auto t2 = Clock::now();
    ratios.push_back(std::chrono::duration<double>(t2 - t1).count() /
                     std::chrono::duration<double>(t1 - t0).count());
  }
  std::sort(ratios.begin(), ratios.end());
  return ratios[ratios.size() / 2];
}

}  // namespace
}  // namespace skyloom

BENCHMARK(skyloom::BM_Baseline)->Arg(2)->Arg(7)->Arg(3)->Unit(benchmark::kMillisecond);
BENCHMARK(skyloom::BM_Container)->Arg(2)->Arg(7)->Arg(3)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) {
  using namespace skyloom;
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  std::printf("\nflight data text: 20,000 records, %zu bytes\n", Text().size());
  std::printf("container size by mode (password set, default block sizes):\n");
  for (int mode : {0, 1, 2, 5, 7, 8, 9, 6, 3, 4})
    std::printf("  mode %d: %9zu bytes (%.1f%%)\n", mode, Container(mode).size(),
                100.0 * static_cast<double>(Container(mode).size()) / static_cast<double>(Text().size()));
  std::printf("decoding overhead, container vs raw decompression + AES on the same bytes (median of rounds):\n");
  const double mode2 = MedianRatio(2, 41), mode7 = MedianRatio(7, 15), mode3 = MedianRatio(3, 7);
  std::printf("  mode 2 (zlib level 5):    ratio %.3f (goal <= 1.10)\n", mode2);
  std::printf("  mode 7 (bzip2 200k):      ratio %.3f (goal <= 1.10)\n", mode7);
  std::printf("  mode 3 (PPM order 5):     ratio %.3f\n", mode3);
  ReportRatio("container_decode_mode2", mode2, "<=1.10");
  ReportRatio("container_decode_mode7", mode7, "<=1.10");
  ReportRatio("container_decode_mode3", mode3);
  benchmark::Shutdown();
  return 0;
}
