// The filter predicate and the Fleet Watch compile over a 100,000-record store, against a pass that only
// reads every FlightId of the same store: FlightPassesFilters over all in-flight records with every test
// armed and with nothing armed, and
// CompileFleetWatch with the entry "*", which selects every flight identifier.
#include <benchmark/benchmark.h>

#include "BenchReporter.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

#include "BenchFlightStore.h"
#include "lists/FleetWatch.h"
#include "lists/FlightFilter.h"
#include "platform/Stream.h"

using namespace skyloom;
using Clock = std::chrono::steady_clock;

namespace {

constexpr int kRecords = 100000;

Tfligmodu& Loaded() { return bench::LoadedFlights<kRecords>(); }

const std::vector<int>& InFlight() {
  static const std::vector<int> lines = [] {
    std::vector<int> v;
    const FlightStore& store = Loaded().Store;
    for (int i = 0; i < store.Count(); ++i)
      if (store.State(i) == "A") v.push_back(i);
    return v;
  }();
  return lines;
}

using bench::ReadEveryFlightId;

const FleetIds& EveryId() {
  static const FleetIds ids = [] {
    FleetIds f;
    CompileFleetWatch({"*"}, Loaded().Store, f);
    return f;
  }();
  return ids;
}

// Fleet Watch as a user keeps it: a few registrations and every flight of one airline.
const FleetIds& Fleet() {
  static const FleetIds ids = [] {
    FleetIds f;
    CompileFleetWatch({"N123AB", "DAL*", "N456AB", "N789AB"}, Loaded().Store, f);
    return f;
  }();
  return ids;
}

// Every test armed as a user would arm them together: one airline's flights (1 in 10 of the store) away from
// one airport, of two aircraft families, below FL300, in the user's fleet, within the default 300 NM of the
// default centre. The airline test runs for every in-flight record and each later test for most of the
// flights of that airline; the tests run cheapest first, as the predicate orders them.
FlightFilter AllArmed() {
  FlightFilterState s;
  s.airline = "DAL";
  s.airport = "-EGLL";
  s.fleetWatch = true;
  s.aircraftArmed = true;
  s.aircraft = "B7*,A3*";
  s.altitudeArmed = true;
  s.baseFt = 0;
  s.topFt = 30000;
  s.rangeArmed = true;
  s.latitude = "39.75";
  s.longitude = "-105.00";
  s.radiusNm = 300;
  return FlightFilter(s, &Fleet());
}

// Every test armed and (nearly) every flight passing all of them: each record runs the whole chain. Printed for
// information beside the user's combination above.
FlightFilter AllArmedAllPass() {
  FlightFilterState s;
  s.airline = "*";
  s.airport = "-ZZZZ";
  s.fleetWatch = true;
  s.aircraftArmed = true;
  s.aircraft = "*";
  s.altitudeArmed = true;
  s.baseFt = 0;
  s.topFt = 99999;
  s.rangeArmed = true;
  s.latitude = "0";
  s.longitude = "0";
  s.radiusNm = 99999;
  return FlightFilter(s, &EveryId());
}

std::size_t PassAll(const FlightFilter& filter) {
  const FlightStore& store = Loaded().Store;
  std::size_t passed = 0;
  for (int line : InFlight()) passed += filter.Passes(store, line, -1);
  return passed;
}

// The filters keep one list and compile it again after every load, as here.
std::size_t CompileStar() {
  static FleetIds ids;
  CompileFleetWatch({"*"}, Loaded().Store, ids);
  return ids.Size();
}

void BM_Baseline_ReadEveryFlightId_100000(benchmark::State& state) {
  const FlightStore& store = Loaded().Store;
  for (auto _ : state) benchmark::DoNotOptimize(ReadEveryFlightId(store));
}

void BM_FlightPassesFilters_AllArmed(benchmark::State& state) {
  const FlightFilter filter = AllArmed();
  std::size_t passed = 0;
  for (auto _ : state) passed = PassAll(filter);
  state.counters["passed"] = static_cast<double>(passed);
}

void BM_FlightPassesFilters_NothingArmed(benchmark::State& state) {
  const FlightFilter filter;
  for (auto _ : state) benchmark::DoNotOptimize(PassAll(filter));
}

void BM_CompileFleetWatch_Star(benchmark::State& state) {
  std::size_t ids = 0;
  for (auto _ : state) ids = CompileStar();
  state.counters["ids"] = static_cast<double>(ids);
}

// Both sides timed alternately, each keeping its fastest round: a round that another process interrupted
// only ever takes longer, so the minimum is the figure least disturbed by the machine's load.
template <typename A, typename B>
double FastestRatio(A baseline, B measured, int rounds) {
  double fastestBase = 1e300, fastestMeasured = 1e300;
  for (int round = 0; round < rounds; ++round) {
    const auto t0 = Clock::now();
    baseline();
    const auto t1 = Clock::now();
    measured();
    const auto t2 = Clock::now();
    fastestBase = std::min(fastestBase, std::chrono::duration<double>(t1 - t0).count());
    fastestMeasured = std::min(fastestMeasured, std::chrono::duration<double>(t2 - t1).count());
  }
  return fastestMeasured / fastestBase;
}

}  // namespace

BENCHMARK(BM_Baseline_ReadEveryFlightId_100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FlightPassesFilters_AllArmed)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FlightPassesFilters_NothingArmed)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CompileFleetWatch_Star)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();

  const FlightStore& store = Loaded().Store;
  std::size_t sink = 0;
  const FlightFilter armed = AllArmed(), none;
  const double all = FastestRatio([&] { sink += ReadEveryFlightId(store); }, [&] { sink += PassAll(armed); }, 25);
  std::printf("\nFlightPassesFilters, every test armed, over %zu in-flight records (%zu pass) vs reading every "
              "FlightId of %d records: ratio %.2f (goal <= 3)\n", InFlight().size(), PassAll(armed), kRecords, all);
  ReportRatio("filter_all_armed", all, "<=3");
  const FlightFilter chain = AllArmedAllPass();
  const double whole = FastestRatio([&] { sink += ReadEveryFlightId(store); }, [&] { sink += PassAll(chain); }, 25);
  std::printf("FlightPassesFilters, every test armed and passed by %zu of %zu records: ratio %.2f (information)\n",
              PassAll(chain), InFlight().size(), whole);
  ReportRatio("filter_all_armed_all_pass", whole);
  const double idle = FastestRatio([&] { sink += ReadEveryFlightId(store); }, [&] { sink += PassAll(none); }, 25);
  std::printf("FlightPassesFilters, nothing armed, vs reading every FlightId: ratio %.2f (goal <= 0.3)\n", idle);
  ReportRatio("filter_nothing_armed", idle, "<=0.3");
  const double star = FastestRatio([&] { sink += ReadEveryFlightId(store); }, [&] { sink += CompileStar(); }, 25);
  std::printf("CompileFleetWatch with \"*\" (%zu ids) vs reading every FlightId: ratio %.2f (goal <= 3)\n",
              CompileStar(), star);
  ReportRatio("fleetwatch_compile_star", star, "<=3");
  benchmark::DoNotOptimize(sink);
  benchmark::Shutdown();
  return 0;
}
