// A window repaint without Redraw (the cached map image copied, only the animated layer drawn again) against
// the full paint after Redraw (background, every static layer, then the animated one), in the same run, at
// 1920x1080 over a world of land areas and rivers with 2,000 moving points. Prints the ratio.
#include <benchmark/benchmark.h>

#include "BenchReporter.h"

#include <QGuiApplication>
#include <QImage>
#include <QPainter>

#include <cstdio>
#include <map>
#include <memory>
#include <string>

#include "globe/engine/Duded3.h"
#include "globe/engine/GlobeLayer.h"
#include "globe/engine/SampleWorld.h"

namespace {

using namespace skyloom;

std::unique_ptr<TDuded3> g_globe;
std::unique_ptr<QImage> g_frame;

void BuildWorld() {
  g_globe = std::make_unique<TDuded3>();
  g_globe->SetClientSize(1920, 1080);
  g_globe->SetZoom(0);
  TSampleWorldSpec land;
  land.polygons = 2000;
  land.polygonPoints = 40;
  land.polylinePoints = 200000;
  land.riverPoints = 500;
  land.towns = 0;
  BuildSampleWorld(*g_globe->AddLayer("World"), land);
  TSampleWorldSpec moving;
  moving.polygons = 0;
  moving.polylinePoints = 0;
  moving.towns = 2000;
  moving.seed = 7;
  TGlobeLayer* animated = g_globe->AddLayer("Moving");
  BuildSampleWorld(*animated, moving);
  animated->SetAnimated(true);
  g_frame = std::make_unique<QImage>(1920, 1080, QImage::Format_RGB32);
  QPainter p(g_frame.get());
  g_globe->Paint(p);  // extents and projection caches warm, as after the window's first paint
}

void BM_FullPaint(benchmark::State& state) {
  for (auto _ : state) {
    g_globe->Redraw();
    QPainter p(g_frame.get());
    g_globe->Paint(p);
    p.end();
    benchmark::DoNotOptimize(g_frame->constBits());
  }
}

void BM_RepaintWithoutRedraw(benchmark::State& state) {
  for (auto _ : state) {
    QPainter p(g_frame.get());
    g_globe->Paint(p);
    p.end();
    benchmark::DoNotOptimize(g_frame->constBits());
  }
}

BENCHMARK(BM_FullPaint)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_RepaintWithoutRedraw)->Unit(benchmark::kMillisecond)->MinTime(2.0);

}  // namespace

int main(int argc, char** argv) {
  int qargc = 1;
  QGuiApplication app(qargc, argv);
  benchmark::Initialize(&argc, argv);
  BuildWorld();
  CollectingReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  const double full = reporter.cpuMs["BM_FullPaint"], repaint = reporter.cpuMs["BM_RepaintWithoutRedraw"];
  if (full > 0 && repaint > 0)
    std::printf("ratio repaint without Redraw / full paint: %.3f (%.2f ms vs %.2f ms CPU)\n", repaint / full, repaint,
                full);
  g_globe.reset();
  g_frame.reset();
  benchmark::Shutdown();
  return 0;
}
