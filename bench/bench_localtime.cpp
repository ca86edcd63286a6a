// Speed of local time and of the place search on the generated reference layers. TimeZoneOffset with the
// daylight-saving list cached (zone, country and maybe state polygons, the list's modification time) is
// compared with one polygon look-up on the time-zone layer at the same points; a second "LOND*" search (the
// place layers already loaded) with the first one of a fresh look-up. Runs on the generated data folder
// ($SKYLOOM_GEODATA_DIR, else home/data of the checkout) and skips when it is absent.
#include <benchmark/benchmark.h>

#include "BenchReporter.h"

#include <QGuiApplication>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "globe/engine/Duded3.h"
#include "globe/engine/GlobeLayer.h"
#include "globe/engine/GlobeObject.h"
#include "mapwin/MapLayers.h"
#include "mapwin/ReferenceGlobeLookup.h"

using namespace skyloom;

namespace {

std::string DataDir() {
  if (const char* env = std::getenv("SKYLOOM_GEODATA_DIR")) return env;
  return std::string(SKYLOOM_SOURCE_DIR) + "/home/data";
}

std::string Home() { return std::filesystem::path(DataDir()).parent_path().string() + "/"; }

bool HaveData(benchmark::State& state) {
  for (const char* f : {"L002.dat", "L007.dat", "L008.dat", "L009.dat", "L010.dat", "L017.dat", "L020.dat",
                        "L022.dat", "D007.dat"}) {
    if (!std::filesystem::exists(DataDir() + "/" + f)) {
      state.SkipWithError((std::string("no generated ") + f + " in " + DataDir() + " (run make demo)").c_str());
      return false;
    }
  }
  return true;
}

struct Reference {
  TDuded3 globe1;
  std::unique_ptr<ReferenceGlobeLookup> lookup;
  Reference() {
    CreateReferenceGlobe(globe1, Home());
    lookup = std::make_unique<ReferenceGlobeLookup>(globe1, Home());
  }
};

Reference& Shared() {
  static Reference r;
  return r;
}

// Airports and sea points of every continent and rule: New York, Phoenix, Sydney, Frankfurt, London, Tokyo,
// Sao Paulo, Auckland, Anchorage, Johannesburg, the open Pacific and Atlantic.
const std::vector<GUPoint>& Points() {
  static const std::vector<GUPoint> points = [] {
    const double deg[][2] = {{-73.78, 40.64}, {-112.01, 33.43}, {151.18, -33.94}, {8.57, 50.03},
                             {-0.46, 51.48},  {139.78, 35.55},  {-46.47, -23.43}, {174.79, -37.01},
                             {-149.99, 61.17}, {28.24, -26.14}, {-150, 10},       {-30, 30}};
    std::vector<GUPoint> p;
    for (const auto& d : deg) p.push_back(GUPoint{DegreesToGU(d[0]), DegreesToGU(d[1]), 0});
    return p;
  }();
  return points;
}

const UtcSeconds kNow = ToUtcSeconds(CivilTime{2026, 7, 1, 12, 0, 0});

void BM_TimeZoneOffsetCached(benchmark::State& state) {
  if (!HaveData(state)) return;
  LocalTimeRules& rules = Shared().lookup->LocalTime();
  const auto& points = Points();
  rules.TimeZoneOffset(points[0], kNow);  // the list read once
  std::size_t i = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(rules.TimeZoneOffset(points[i], kNow));
    i = (i + 1) % points.size();
  }
}
BENCHMARK(BM_TimeZoneOffsetCached);

void BM_ZoneObjectAtLL(benchmark::State& state) {
  if (!HaveData(state)) return;
  TGlobeLayer* zones = Shared().globe1.GetLayer(REF_LAYER_TIME_ZONES);
  const auto& points = Points();
  std::size_t i = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(zones->ObjectAtLL(points[i].Long, points[i].Lat));
    i = (i + 1) % points.size();
  }
}
BENCHMARK(BM_ZoneObjectAtLL);

// For information: the country polygons that decide daylight saving are far larger than the zones.
void BM_CountryObjectAtLL(benchmark::State& state) {
  if (!HaveData(state)) return;
  TGlobeLayer* countries = Shared().globe1.GetLayer(REF_LAYER_COUNTRIES);
  const auto& points = Points();
  std::size_t i = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(countries->ObjectAtLL(points[i].Long, points[i].Lat));
    i = (i + 1) % points.size();
  }
}
BENCHMARK(BM_CountryObjectAtLL);

// The states layer: the engine's look-up (extent test, then the polygon for the objects whose extent holds the
// point) against a plain walk over the objects' extents that never looks at a polygon.
void BM_StateObjectAtLL(benchmark::State& state) {
  if (!HaveData(state)) return;
  TGlobeLayer* states = Shared().globe1.GetLayer(REF_LAYER_STATES);
  const auto& points = Points();
  std::size_t i = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(states->ObjectAtLL(points[i].Long, points[i].Lat));
    i = (i + 1) % points.size();
  }
}
BENCHMARK(BM_StateObjectAtLL);

void BM_StateExtentScan(benchmark::State& state) {
  if (!HaveData(state)) return;
  TGlobeLayer* states = Shared().globe1.GetLayer(REF_LAYER_STATES);
  const auto& points = Points();
  std::size_t i = 0;
  for (auto _ : state) {
    const TGlobePoint p{points[i].Long, points[i].Lat, 0};
    int holding = 0;
    for (TGlobeObject* o : states->Objects()) holding += o->ExtentTest(p) > 0;
    benchmark::DoNotOptimize(holding);
    i = (i + 1) % points.size();
  }
}
BENCHMARK(BM_StateExtentScan);

void BM_PlaceSearchFirst(benchmark::State& state) {
  if (!HaveData(state)) return;
  TDuded3& globe1 = Shared().globe1;
  for (auto _ : state) {
    ReferenceGlobeLookup fresh(globe1, Home());
    benchmark::DoNotOptimize(PlaceSearch(fresh, "LOND*"));
  }
}
BENCHMARK(BM_PlaceSearchFirst)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_PlaceSearchSecond(benchmark::State& state) {
  if (!HaveData(state)) return;
  ReferenceGlobeLookup& lookup = *Shared().lookup;
  PlaceSearch(lookup, "LOND*");
  for (auto _ : state) benchmark::DoNotOptimize(PlaceSearch(lookup, "LOND*"));
}
BENCHMARK(BM_PlaceSearchSecond)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QGuiApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  CollectingReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  ReportCpuRatio(reporter, "localtime_zone_offset_vs_zone_lookup", "TimeZoneOffset (list cached) / ObjectAtLL on zones",
                 "BM_TimeZoneOffsetCached", "BM_ZoneObjectAtLL", "<=4");
  ReportCpuRatio(reporter, "localtime_country_lookup_vs_zone_lookup", "ObjectAtLL on countries / on zones",
                 "BM_CountryObjectAtLL", "BM_ZoneObjectAtLL", "-");
  ReportCpuRatio(reporter, "localtime_state_lookup_vs_extent_scan", "ObjectAtLL on states / scanning their extents",
                 "BM_StateObjectAtLL", "BM_StateExtentScan", "<=4");
  const auto first = reporter.cpuMs.find("BM_PlaceSearchFirst");
  const auto second = reporter.cpuMs.find("BM_PlaceSearchSecond");
  if (first != reporter.cpuMs.end() && second != reporter.cpuMs.end() && second->second > 0) {
    // Both in milliseconds: the first search / a second one.
    std::printf("ratio first / second PlaceSearch(\"LOND*\"): %.1f\n", first->second / second->second);
    ReportRatio("place_search_second_speedup", first->second / second->second, ">=20");
  } else {
    ReportNotRun("place_search_second_speedup", ">=20");
  }
  benchmark::Shutdown();
  return 0;
}
