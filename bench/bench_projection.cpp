// The spherical model projecting 1,000,000 points (four objects of 250,000, spread over the whole globe so
// that the one-point-per-pixel thinning keeps them all) against PROJ's orthographic projection of the same
// points, in the same run. Prints the ratios (goal: the engine at least 10 times faster when the objects'
// 3-D caches are warm, as they are while panning and rotating) and the times.
#include <benchmark/benchmark.h>

#include "BenchReporter.h"

#include <proj.h>

#include <QGuiApplication>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <map>
#include <memory>
#include <random>
#include <vector>

#include "globe/engine/Duded3.h"

namespace {

using namespace skyloom;

constexpr int kObjects = 4;
constexpr int kPerObject = 250000;
constexpr int kPoints = kObjects * kPerObject;

TDuded3* g_globe = nullptr;
std::vector<std::unique_ptr<TTempGeometry>> g_objects;
std::vector<double> g_lon, g_lat;  // radians, the same points

void MakePoints() {
  std::mt19937 rng(20261213);
  std::uniform_real_distribution<double> u(-1, 1), lon(-180, 180);
  g_lon.reserve(kPoints);
  g_lat.reserve(kPoints);
  for (int o = 0; o < kObjects; ++o) {
    auto obj = std::make_unique<TTempGeometry>();
    obj->State = osExtentValid | osOnScreen | osPartlyVisible | osPartlyHidden;
    obj->Points.reserve(kPerObject);
    for (int i = 0; i < kPerObject; ++i) {
      const double la = std::asin(u(rng)) * 180 / M_PI;  // uniform over the sphere
      const double lo = lon(rng);
      obj->Points.push_back({static_cast<std::int32_t>(lo * GU_DEGREE), static_cast<std::int32_t>(la * GU_DEGREE), 0});
      g_lon.push_back(obj->Points.back().Long * RADIAN_PER_GU);
      g_lat.push_back(obj->Points.back().Lat * RADIAN_PER_GU);
    }
    g_objects.push_back(std::move(obj));
  }
}

void BM_ProjOrthographic(benchmark::State& state) {
  PJ_CONTEXT* ctx = proj_context_create();
  PJ* pj = proj_create(ctx, "+proj=ortho +lat_0=-23.5 +lon_0=0 +R=6366707");
  std::vector<double> x(kPoints), y(kPoints);
  std::size_t ok = 0;
  for (auto _ : state) {
    state.PauseTiming();
    std::memcpy(x.data(), g_lon.data(), sizeof(double) * kPoints);
    std::memcpy(y.data(), g_lat.data(), sizeof(double) * kPoints);
    state.ResumeTiming();
    proj_trans_generic(pj, PJ_FWD, x.data(), sizeof(double), kPoints, y.data(), sizeof(double), kPoints, nullptr, 0,
                       0, nullptr, 0, 0);
    benchmark::DoNotOptimize(x.data());
  }
  for (int i = 0; i < kPoints; ++i) ok += x[static_cast<std::size_t>(i)] != HUGE_VAL;
  state.counters["near_side"] = static_cast<double>(ok);
  proj_destroy(pj);
  proj_context_destroy(ctx);
}

// Warm caches: what every paint after the first does while the scale stays.
void BM_SphericalProjectPoints(benchmark::State& state) {
  TPrjModel& m = g_globe->Model();
  for (auto& o : g_objects) m.ProjectPoints(*o);
  std::int64_t written = 0;
  for (auto _ : state) {
    written = 0;
    for (auto& o : g_objects) written += m.ProjectPoints(*o);
    benchmark::DoNotOptimize(PointBuffer1()[0]);
  }
  state.counters["cached"] = g_objects[0]->Cache->Count() * kObjects;
  state.counters["pixels"] = static_cast<double>(written);
}

// Cold caches: the first paint after an extent calculation, 3-D points built from longitude and latitude.
void BM_SphericalProjectPointsCold(benchmark::State& state) {
  TPrjModel& m = g_globe->Model();
  for (auto _ : state) {
    for (auto& o : g_objects) {
      o->Cache.reset();
      m.ProjectPoints(*o);
    }
    benchmark::DoNotOptimize(PointBuffer1()[0]);
  }
}

// One point at a time through PointLLToXY.
void BM_SphericalPointLLToXY(benchmark::State& state) {
  TPrjModel& m = g_globe->Model();
  for (auto _ : state) {
    int visible = 0;
    for (auto& o : g_objects)
      for (const TGlobePoint& p : o->Points) visible += m.PointLLToXY(p, 0);
    benchmark::DoNotOptimize(visible);
  }
}

BENCHMARK(BM_ProjOrthographic)->Unit(benchmark::kMillisecond)->MinTime(1.0);
BENCHMARK(BM_SphericalProjectPoints)->Unit(benchmark::kMillisecond)->MinTime(1.0);
BENCHMARK(BM_SphericalProjectPointsCold)->Unit(benchmark::kMillisecond)->MinTime(1.0);
BENCHMARK(BM_SphericalPointLLToXY)->Unit(benchmark::kMillisecond)->MinTime(1.0);

}  // namespace

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QGuiApplication app(argc, argv);
  TDuded3 globe;
  globe.SetClientSize(1920, 1080);
  globe.SetZoom(0);
  g_globe = &globe;
  MakePoints();

  benchmark::Initialize(&argc, argv);
  CollectingReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  const double proj = reporter.cpuMs["BM_ProjOrthographic"];
  const double warm = reporter.cpuMs["BM_SphericalProjectPoints"];
  const double cold = reporter.cpuMs["BM_SphericalProjectPointsCold"];
  const double single = reporter.cpuMs["BM_SphericalPointLLToXY"];
  if (proj > 0 && warm > 0 && cold > 0 && single > 0) {
    std::printf("1,000,000 points: PROJ ortho %.2f ms CPU; engine with warm caches %.2f ms, cold caches %.2f ms, "
                "point by point %.2f ms\n",
                proj, warm, cold, single);
    std::printf("ratio PROJ / engine: %.1f with warm caches (goal >= 10), %.1f cold, %.1f point by point\n",
                proj / warm, proj / cold, proj / single);
  }
  g_objects.clear();
  g_globe = nullptr;
  benchmark::Shutdown();
  return 0;
}
