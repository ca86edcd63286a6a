// Loading a layer file of 1,000,000 points against reading the same file's bytes into memory, in the same run.
// Prints the ratio (goal: at most 4) and the times.
#include <benchmark/benchmark.h>

#include "BenchReporter.h"

#include <QFile>
#include <QGuiApplication>
#include <QTemporaryDir>

#include <cstdio>
#include <map>
#include <string>

#include "globe/engine/Duded3.h"
#include "globe/engine/GlobeLayer.h"
#include "globe/engine/GlobeObject.h"
#include "globe/engine/SampleWorld.h"

namespace {

using namespace skyloom;

std::string g_file;
long long g_points = 0;

void BM_ReadBytesBaseline(benchmark::State& state) {
  qint64 size = 0;
  for (auto _ : state) {
    QFile file(QString::fromStdString(g_file));
    if (!file.open(QIODevice::ReadOnly)) state.SkipWithError("cannot open the layer file");
    const QByteArray bytes = file.readAll();
    size = bytes.size();
    benchmark::DoNotOptimize(bytes.constData());
  }
  state.counters["bytes"] = static_cast<double>(size);
}

void BM_LoadLayer(benchmark::State& state) {
  TDuded3 globe;
  globe.SetClientSize(1920, 1080);
  long long points = 0;
  for (auto _ : state) {
    TGlobeLayer* layer = globe.AddLayer();
    layer->SetFilename(g_file);
    points = 0;
    for (TGlobeObject* o : layer->Objects()) points += o->Count();
    benchmark::DoNotOptimize(points);
    state.PauseTiming();
    layer->DeleteLayer();
    state.ResumeTiming();
  }
  state.counters["points"] = static_cast<double>(points);
}

BENCHMARK(BM_ReadBytesBaseline)->Unit(benchmark::kMillisecond)->MinTime(1.0);
BENCHMARK(BM_LoadLayer)->Unit(benchmark::kMillisecond)->MinTime(2.0);

}  // namespace

int main(int argc, char** argv) {
  int qargc = 1;
  QGuiApplication app(qargc, argv);
  QTemporaryDir temp;
  g_file = temp.path().toStdString() + "/L900.dat";
  {
    // A million points of map data: land outlines and rivers, as the sample world draws them.
    TDuded3 globe;
    TGlobeLayer* layer = globe.AddLayer("Bench");
    TSampleWorldSpec spec;
    spec.polygons = 5000;
    spec.polygonPoints = 40;
    spec.polylinePoints = 800000;
    spec.riverPoints = 1000;
    spec.towns = 0;
    BuildSampleWorld(*layer, spec);
    for (TGlobeObject* o : layer->Objects()) g_points += o->Count();
    layer->SaveToFile(g_file);
  }
  std::printf("layer file: %lld points in %lld bytes\n", g_points, static_cast<long long>(QFile(QString::fromStdString(g_file)).size()));

  benchmark::Initialize(&argc, argv);
  CollectingReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  const double base = reporter.cpuMs["BM_ReadBytesBaseline"], load = reporter.cpuMs["BM_LoadLayer"];
  const double baseReal = reporter.realMs["BM_ReadBytesBaseline"], loadReal = reporter.realMs["BM_LoadLayer"];
  if (base > 0 && load > 0 && baseReal > 0) {
    std::printf("layer load: %.2f ms CPU (%.2f ms wall); reading its bytes: %.2f ms CPU (%.2f ms wall)\n", load,
                loadReal, base, baseReal);
    std::printf("ratio load / read bytes: %.2f CPU, %.2f wall (goal <= 4)\n", load / base, loadReal / baseReal);
  }
  benchmark::Shutdown();
  return 0;
}
