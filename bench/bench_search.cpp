// The flight search over a 100,000-record store (a selective search and one that keeps every record, both
// with four sort keys) against a pass that only reads every FlightId of the same store, and the matcher's
// worst case for a naive glob against a plain "*B" on the same text.
#include <benchmark/benchmark.h>

#include "BenchReporter.h"

#include <algorithm>
#include <ctime>
#include <cstdio>
#include <string>
#include <vector>

#include "BenchFlightStore.h"
#include "lists/FlightSearch.h"
#include "platform/Stream.h"
#include "refdata/Matchers.h"

using namespace skyloom;

namespace {

constexpr int kRecords = 100000;

Tfligmodu& Loaded() { return bench::LoadedFlights<kRecords>(); }

using bench::ReadEveryFlightId;

// Default sort keys: Status, Airline, Origin, Origin Time.
SearchCriteria Selective() {
  SearchCriteria c;
  c.airline = "BAW";
  c.aircraft = "B7*";
  return c;
}

SearchCriteria MatchAll() {
  SearchCriteria c;
  c.flightId = "*";
  return c;
}

const std::string& Text() {
  static const std::string text(100, 'A');
  return text;
}
const CompiledWildcard& WorstPattern() {
  static const CompiledWildcard p("*A*A*A*A*A*A*A*A*B");
  return p;
}
const CompiledWildcard& PlainPattern() {
  static const CompiledWildcard p("*B");
  return p;
}

void BM_Baseline_ReadEveryFlightId_100000(benchmark::State& state) {
  const FlightStore& store = Loaded().Store;
  for (auto _ : state) benchmark::DoNotOptimize(ReadEveryFlightId(store));
}

void BM_Search_Selective_100000(benchmark::State& state) {
  const FlightStore& store = Loaded().Store;
  const SearchCriteria c = Selective();
  std::size_t found = 0;
  for (auto _ : state) found = RunFlightSearch(store, c).size();
  state.counters["results"] = static_cast<double>(found);
}

void BM_Search_MatchAll_100000(benchmark::State& state) {
  const FlightStore& store = Loaded().Store;
  const SearchCriteria c = MatchAll();
  std::size_t found = 0;
  for (auto _ : state) found = RunFlightSearch(store, c).size();
  state.counters["results"] = static_cast<double>(found);
}

void BM_Match_StarB(benchmark::State& state) {
  for (auto _ : state) benchmark::DoNotOptimize(PlainPattern().Matches(Text()));
}

void BM_Match_WorstCase(benchmark::State& state) {
  for (auto _ : state) benchmark::DoNotOptimize(WorstPattern().Matches(Text()));
}

// Processor time of this thread: other programs on a busy machine do not count against either side.
double ThreadSeconds() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

// Both sides timed alternately, each `repeat` times per round, so that cache and clock effects hit them alike;
// the median of the rounds.
template <typename A, typename B>
double MedianRatio(A baseline, B measured, int rounds, int repeat = 1) {
  std::vector<double> ratios;
  for (int round = 0; round < rounds; ++round) {
    const double t0 = ThreadSeconds();
    for (int k = 0; k < repeat; ++k) baseline();
    const double t1 = ThreadSeconds();
    for (int k = 0; k < repeat; ++k) measured();
    const double t2 = ThreadSeconds();
    ratios.push_back((t2 - t1) / (t1 - t0));
  }
  std::sort(ratios.begin(), ratios.end());
  return ratios[ratios.size() / 2];
}

}  // namespace

BENCHMARK(BM_Baseline_ReadEveryFlightId_100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Search_Selective_100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Search_MatchAll_100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Match_StarB);
BENCHMARK(BM_Match_WorstCase);

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();

  const FlightStore& store = Loaded().Store;
  std::size_t sink = 0;
  const SearchCriteria selective = Selective(), matchAll = MatchAll();
  const double sel = MedianRatio([&] { sink += ReadEveryFlightId(store); },
                                 [&] { sink += RunFlightSearch(store, selective).size(); }, 15, 5);
  std::printf("\nselective search (airline, aircraft pattern, 4 sort keys) over %d records vs reading every FlightId: "
              "ratio %.2f (goal <= 4)\n", kRecords, sel);
  ReportRatio("search_selective", sel, "<=4");
  const double all = MedianRatio([&] { sink += ReadEveryFlightId(store); },
                                 [&] { sink += RunFlightSearch(store, matchAll).size(); }, 9, 2);
  std::printf("search keeping every record (%zu results, 4 sort keys) vs reading every FlightId: ratio %.2f "
              "(goal <= 12)\n", RunFlightSearch(store, matchAll).size(), all);
  ReportRatio("search_match_all", all, "<=12");

  // One call is far below the clock's resolution: each side is a batch of calls.
  constexpr int kBatch = 20000;
  const double worst = MedianRatio(
      [&] {
        for (int k = 0; k < kBatch; ++k) sink += PlainPattern().Matches(Text());
      },
      [&] {
        for (int k = 0; k < kBatch; ++k) sink += WorstPattern().Matches(Text());
      },
      15);
  std::printf("\"*A*A*A*A*A*A*A*A*B\" vs \"*B\" on 100 x \"A\": ratio %.2f (goal <= 20)\n", worst);
  ReportRatio("match_worst_case", worst, "<=20");
  benchmark::DoNotOptimize(sink);
  benchmark::Shutdown();
  return 0;
}
