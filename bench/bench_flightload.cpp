// Loading a 20,000-record flight data text held in memory, against splitting the same text into lines.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>

#include "BenchFlightText.h"
#include "BenchReporter.h"
#include "flightdata/FlightLoader.h"
#include "platform/Stream.h"

using namespace skyloom;

namespace {

// Built on the first call and kept for the rest of the process, so every benchmark and MedianRatio
// read the same 20,000-record text and its generation is never timed.
const std::string& Text() {
  static const std::string text = bench::MakeFlightText(20000);
  return text;
}

// MedianRatio adds each round's time here as seconds, since it takes the count of a
// duration<double>.
double g_baselineNs = 0, g_loadNs = 0;

// The baseline copies the whole text out of a stream before splitting it, so both sides pay for
// getting the bytes out of a ViewStream; `lines` is reused across iterations.
void BM_Baseline_SplitLines(benchmark::State& state) {
  std::vector<std::string> lines;
  for (auto _ : state) {
    ViewStream stream(Text());
    std::string copy(static_cast<std::size_t>(stream.Size()), '\0');
    stream.Read(copy.data(), copy.size());
    SplitLines(copy, lines);
    benchmark::DoNotOptimize(lines.data());
  }
}

// Every iteration loads into the same `mod` and `host`, with a fresh stream over the same text
// each time.
void BM_Loadfromfile(benchmark::State& state) {
  Tfligmodu mod;
  LoadHost host;
  for (auto _ : state) {
    ViewStream stream(Text());
    Loadfromfile(mod, host, &stream);
    benchmark::DoNotOptimize(mod.Store.Count());
  }
}

// The load runs once, before the timed loop, so only the accessor calls are timed.
void BM_EveryAccessorOfEveryRecord(benchmark::State& state) {
  Tfligmodu mod;
  LoadHost host;
  ViewStream stream(Text());
  Loadfromfile(mod, host, &stream);
  // The accessors are read with the store set as though a map window were open.
  mod.Store.SetMapWindowOpen(true);
  const FlightStore& s = mod.Store;
  for (auto _ : state) {
    std::size_t sum = 0;
    for (int i = 0; i < s.Count(); ++i) {
      sum += s.State(i).size() + s.FlightId(i).size() + s.Origin(i).size() + s.Destination(i).size();
      sum += s.ScheduledDeparture(i).size() + s.ActualDeparture(i).size() + s.ScheduledArrival(i).size();
      sum += s.EstimatedArrival(i).size() + static_cast<std::size_t>(s.Longitude(i) + s.Latitude(i));
      sum += s.AircraftType(i).size() + s.Altitude(i).size() + s.GroundSpeed(i).size() + s.Heading(i).size();
      sum += s.VerticalTrend(i).size() + s.Registration(i).size() + s.PositionSource(i).size();
      sum += s.Progress(i).size() + s.StatusText(i).size() + s.DepartureTimeValue(i).size();
      sum += s.ArrivalTimeValue(i).size() + static_cast<std::size_t>(s.MapIndex(i) + 1);
    }
    benchmark::DoNotOptimize(sum);
  }
  // Count per iteration as an invariant rate gives records per second, and kInvert turns that into
  // time per record: 20,000 records in 1 ms is 2e7 per second, shown as 50 ns.
  state.counters["ns_per_record"] =
      benchmark::Counter(static_cast<double>(s.Count()), benchmark::Counter::kIsIterationInvariantRate |
                                                              benchmark::Counter::kInvert);
}

// Both sides timed alternately in one loop so that machine load affects them alike.
double MedianRatio() {
  Tfligmodu mod;
  LoadHost host;
  std::vector<std::string> lines;
  std::vector<double> ratios;
  using Clock = std::chrono::steady_clock;
  // There are 15 rounds, so after sorting the median is ratios[7], and up to seven slow or fast
  // rounds on either side cannot move it.
  for (int round = 0; round < 15; ++round) {
    auto t0 = Clock::now();
    {
      ViewStream stream(Text());
      std::string copy(static_cast<std::size_t>(stream.Size()), '\0');
      stream.Read(copy.data(), copy.size());
      SplitLines(copy, lines);
    }
    auto t1 = Clock::now();
    {
      // A new ViewStream each round, because the previous one has already been read to its end.
      ViewStream stream(Text());
      Loadfromfile(mod, host, &stream);
    }
    auto t2 = Clock::now();
    // Both times are in seconds, so the ratio has no unit.
    const double base = std::chrono::duration<double>(t1 - t0).count();
    const double load = std::chrono::duration<double>(t2 - t1).count();
    g_baselineNs += base;
    g_loadNs += load;
    ratios.push_back(load / base);
  }
  std::sort(ratios.begin(), ratios.end());
  return ratios[ratios.size() / 2];
}

}  // namespace

BENCHMARK(BM_Baseline_SplitLines)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Loadfromfile)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_EveryAccessorOfEveryRecord)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  // This runs after the registered benchmarks and keeps its own clock, so its ratio does not
  // depend on their results.
  const double ratio = MedianRatio();
  std::printf("\nflight data load of 20,000 records vs splitting the text into lines: ratio %.2f (goal <= 2.0)\n",
              ratio);
  ReportRatio("flight_data_load", ratio, "<=2.0");
  benchmark::Shutdown();
  return 0;
}
