// Drawing a world of 2,000 polygons and 200,000 polyline points at 1920x1080 through the engine (visibility
// pass, projection, clipping, presenters) against drawing the same already-projected points with bare QPainter
// calls, in the same run. Prints the ratio (goal: at most 1.5).
#include <benchmark/benchmark.h>

#include "BenchReporter.h"

#include <QGuiApplication>
#include <QImage>
#include <QPainter>

#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "globe/engine/Duded3.h"
#include "globe/engine/GlobeLayer.h"
#include "globe/engine/GlobeObject.h"
#include "globe/engine/GlobePresenter.h"
#include "globe/engine/SampleWorld.h"

namespace {

using namespace skyloom;

// One object's screen points as the engine projected them, with the pen and, for polygons, the
// brush its presenter uses.
struct Projected {
  std::vector<QPoint> points;
  bool polygon;
  QPen pen;
  QBrush brush;
};

std::unique_ptr<TDuded3> g_globe;
std::vector<Projected> g_projected;
// The total of projected points over g_projected, shown as a counter and printed by main.
long long g_baselinePoints = 0;

// Rebuilds the globe from scratch for the given projection and refills g_projected. main calls it
// once per projection, so both globals are reset here.
void BuildWorld(TGlobeProjection projection) {
  g_globe = std::make_unique<TDuded3>();
  g_globe->SetClientSize(1920, 1080);
  g_globe->SetProjection(projection);
  g_globe->SetZoom(0);
  TGlobeLayer* layer = g_globe->AddLayer("World");
  TSampleWorldSpec spec;
  spec.polygons = 2000;
  spec.polygonPoints = 40;
  spec.polylinePoints = 200000;
  spec.riverPoints = 500;
  spec.towns = 0;
  BuildSampleWorld(*layer, spec);
  // Both flags are raised for this one full paint, whose results the copying below reads.
  g_globe->ViewChanged = true;
  g_globe->RedrawPending = true;
  g_globe->DrawBackground();
  g_globe->RenderLayers();
  // The paint clears both flags after drawing; later redraws keep the extents and projection caches.
  g_globe->ViewChanged = false;
  g_globe->RedrawPending = false;
  // What the engine drew, as screen points, for the baseline.
  g_projected.clear();
  g_baselinePoints = 0;
  for (TGlobeObject* o : layer->Objects()) {
    if (!(o->State & osOnScreen) || !(o->State & osPartlyVisible)) continue;
    // The count of screen points written to PointBuffer1, copied into p before the next object is
    // projected.
    const int n = g_globe->Model().ProjectPoints(*o);
    Projected p;
    p.points.assign(PointBuffer1(), PointBuffer1() + n);
    g_baselinePoints += n;
    if (auto* poly = dynamic_cast<TPolygonPresenter*>(o->Presenter())) {
      p.polygon = true;
      p.pen = ToQPen(poly->PolygonPen().Spec());
      p.brush = ToQBrush(poly->PolygonBrush().Spec());
    } else if (auto* line = dynamic_cast<TPolylinePresenter*>(o->Presenter())) {
      p.polygon = false;
      p.pen = ToQPen(line->PolylinePen().Spec());
    }
    g_projected.push_back(std::move(p));
  }
}

// Draws only the stored points, with antialiasing off; no projection, clipping or visibility work
// runs inside the timed loop.
void BM_BareQPainter(benchmark::State& state) {
  QImage image(1920, 1080, QImage::Format_RGB32);
  for (auto _ : state) {
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing, false);
    for (const Projected& p : g_projected) {
      painter.setPen(p.pen);
      if (p.polygon) {
        painter.setBrush(p.brush);
        painter.drawPolygon(p.points.data(), static_cast<int>(p.points.size()));
      } else {
        painter.drawPolyline(p.points.data(), static_cast<int>(p.points.size()));
      }
    }
    painter.end();
    benchmark::DoNotOptimize(image.constBits());
  }
  state.counters["objects"] = static_cast<double>(g_projected.size());
  state.counters["points"] = static_cast<double>(g_baselinePoints);
}

// Repeats the paint with ViewChanged left false, raising only RedrawPending around RenderLayers as
// the first paint did.
void BM_EngineRedraw(benchmark::State& state) {
  for (auto _ : state) {
    g_globe->RedrawPending = true;
    g_globe->RenderLayers();
    g_globe->RedrawPending = false;
    g_globe->Canvas().EndPaint();
    benchmark::DoNotOptimize(g_globe->Canvas().Image().constBits());
  }
}

// Each side runs for at least 2 seconds and is reported in milliseconds.
BENCHMARK(BM_BareQPainter)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_EngineRedraw)->Unit(benchmark::kMillisecond)->MinTime(2.0);

}  // namespace

int main(int argc, char** argv) {
  // Qt sees only the program name; the benchmark flags stay for benchmark::Initialize.
  int qargc = 1;
  QGuiApplication app(qargc, argv);
  benchmark::Initialize(&argc, argv);
  const struct {
    TGlobeProjection projection;
    const char* name;
  } projections[] = {{TGlobeProjection::gpSpherical, "spherical"}, {TGlobeProjection::gpCartesian, "cartesian"}};
  for (const auto& p : projections) {
    BuildWorld(p.projection);
    std::printf("== %s: %zu objects on screen, %lld projected points\n", p.name, g_projected.size(), g_baselinePoints);
    // A fresh reporter per projection, so the cpuMs looked up below come only from this
    // projection's runs; a missing name reads as 0 and skips the ratio line.
    CollectingReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    const double base = reporter.cpuMs["BM_BareQPainter"], engine = reporter.cpuMs["BM_EngineRedraw"];
    if (base > 0 && engine > 0)
      std::printf("%s ratio engine / bare QPainter: %.2f (%.2f ms vs %.2f ms CPU; goal <= 1.5)\n", p.name,
                  engine / base, engine, base);
  }
  // Released before app, the QGuiApplication, is destroyed at return.
  g_globe.reset();
  benchmark::Shutdown();
  return 0;
}
