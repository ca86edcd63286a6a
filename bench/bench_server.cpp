// One published snapshot of the flight data server (advance the model, write the text, pack it as mode 7
// container) against a baseline measured in the same run that only bzip2-compresses the same text.
// Prints the ratio snapshot / baseline (goal: at most 1.5) and the absolute times.
#include <benchmark/benchmark.h>
#include <bzlib.h>

#include "BenchReporter.h"

#include <cstdio>
#include <map>
#include <memory>
#include <string>

#include "flightdata/ContainerWriter.h"
#include "server/Snapshot.h"

using namespace skyloom;
using namespace skyloom::server;

namespace {

const UtcSeconds kClock = ToUtcSeconds(CivilTime{2026, 12, 13, 14, 0, 0});

struct Fixture {
  std::unique_ptr<TrafficModel> model;
  std::string text;
};

Fixture& FixtureFor(int flights) {
  static std::map<int, Fixture> fixtures;
  Fixture& f = fixtures[flights];
  if (!f.model) {
    f.model = std::make_unique<TrafficModel>(ReferenceData::Builtin(), 1, flights);
    f.text = BuildSnapshot(*f.model, 0, kClock, 7, FlightDataPassword()).text;
  }
  return f;
}

void BM_Snapshot(benchmark::State& state) {
  Fixture& f = FixtureFor(static_cast<int>(state.range(0)));
  const std::string password = FlightDataPassword();
  long long i = 1;
  std::size_t bytes = 0;
  for (auto _ : state) {
    Snapshot s = BuildSnapshot(*f.model, i, kClock + 30 * i, 7, password);
    bytes = s.container.size();
    benchmark::DoNotOptimize(s.container.data());
    ++i;
  }
  state.counters["container_bytes"] = static_cast<double>(bytes);
}

void BM_Bzip2Baseline(benchmark::State& state) {
  Fixture& f = FixtureFor(static_cast<int>(state.range(0)));
  std::string out(f.text.size() + f.text.size() / 100 + 600, '\0');
  for (auto _ : state) {
    unsigned int outLen = static_cast<unsigned int>(out.size());
    int rc = BZ2_bzBuffToBuffCompress(out.data(), &outLen, const_cast<char*>(f.text.data()),
                                      static_cast<unsigned int>(f.text.size()), 2, 0, 30);
    if (rc != BZ_OK) state.SkipWithError("bzip2 failed");
    benchmark::DoNotOptimize(out.data());
  }
  state.counters["text_bytes"] = static_cast<double>(f.text.size());
}

// Keeps the mean CPU and real time per iteration of every run for the ratio lines. The ratio uses CPU time:
// the build machines are shared, and waiting for a core says nothing about the code.
class RatioReporter : public benchmark::ConsoleReporter {
 public:
  struct Times {
    double cpu = 0, real = 0;
  };
  void ReportRuns(const std::vector<Run>& runs) override {
    ConsoleReporter::ReportRuns(runs);
    for (const Run& r : runs) {
      if (r.run_type != Run::RT_Iteration || r.iterations <= 0) continue;
      std::string name = r.benchmark_name();
      name = name.substr(0, name.find("/min_time"));
      const double n = static_cast<double>(r.iterations);
      times[name] = {r.cpu_accumulated_time / n, r.real_accumulated_time / n};
    }
  }
  std::map<std::string, Times> times;
};

}  // namespace

BENCHMARK(BM_Snapshot)->Arg(20000)->Arg(100000)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_Bzip2Baseline)->Arg(20000)->Arg(100000)->Unit(benchmark::kMillisecond)->MinTime(2.0);

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  for (int n : {20000, 100000}) {
    auto s = reporter.times.find("BM_Snapshot/" + std::to_string(n));
    auto b = reporter.times.find("BM_Bzip2Baseline/" + std::to_string(n));
    if (s == reporter.times.end() || b == reporter.times.end() || b->second.cpu <= 0) continue;
    std::printf("snapshot of %d flights: %.1f ms CPU (%.1f ms real); bzip2 of the same text: %.1f ms CPU (%.1f ms "
                "real); ratio %.2f (goal <= 1.5)\n",
                n, s->second.cpu * 1e3, s->second.real * 1e3, b->second.cpu * 1e3, b->second.real * 1e3,
                s->second.cpu / b->second.cpu);
    ReportRatio(("server_snapshot_" + std::to_string(n)).c_str(), s->second.cpu / b->second.cpu, "<=1.5");
  }
  benchmark::Shutdown();
  return 0;
}
