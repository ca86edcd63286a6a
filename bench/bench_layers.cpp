// Loading a layer file of 1,000,000 points against reading the same file's bytes into memory, in the same run;
// and loading the layer files a real map set-up switches on (map/USA.ml3 of a generated home folder,
// SKYLOOM_HOME or --home DIR) against reading their bytes. Prints the ratios, the times and points per second.
#include <benchmark/benchmark.h>

#include "BenchReporter.h"

#include <QFile>
#include <QGuiApplication>
#include <QTemporaryDir>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "globe/engine/Duded3.h"
#include "globe/engine/GlobeLayer.h"
#include "globe/engine/GlobeObject.h"
#include "globe/engine/SampleWorld.h"
#include "mapwin/MapLayers.h"

namespace {

using namespace skyloom;

std::string g_file;
long long g_points = 0;
long long g_loadedPoints = 0;  // what loading gives back: runs of equal points shrink to one when written
std::string g_home;
// The layer files the map set-up shows, in layer order.
std::vector<std::string> g_mapFiles;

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
    benchmark::DoNotOptimize(layer->ObjectCount());
    // Counting what was loaded is the benchmark's own report, not part of loading: outside the timed part.
    state.PauseTiming();
    points = 0;
    for (TGlobeObject* o : layer->Objects()) points += o->Count();
    g_loadedPoints = points;
    layer->DeleteLayer();
    state.ResumeTiming();
  }
  state.counters["points"] = static_cast<double>(points);
}

void BM_ReadMapBytesBaseline(benchmark::State& state) {
  if (g_mapFiles.empty()) return state.SkipWithError("no map set-up");
  qint64 size = 0;
  for (auto _ : state) {
    size = 0;
    for (const std::string& path : g_mapFiles) {
      QFile file(QString::fromStdString(path));
      if (!file.open(QIODevice::ReadOnly)) state.SkipWithError("cannot open a layer file");
      const QByteArray bytes = file.readAll();
      size += bytes.size();
      benchmark::DoNotOptimize(bytes.constData());
    }
  }
  state.counters["bytes"] = static_cast<double>(size);
}

void BM_LoadMapLayers(benchmark::State& state) {
  if (g_mapFiles.empty()) return state.SkipWithError("no map set-up");
  TDuded3 globe;
  globe.SetClientSize(1920, 1080);
  long long points = 0, objects = 0;
  for (auto _ : state) {
    std::vector<TGlobeLayer*> layers;
    for (const std::string& path : g_mapFiles) {
      TGlobeLayer* layer = globe.AddLayer();
      layer->SetFilename(path);
      layers.push_back(layer);
    }
    benchmark::DoNotOptimize(layers.data());
    // Counting what was loaded is the benchmark's own report, not part of loading: outside the timed part.
    state.PauseTiming();
    points = 0;
    objects = 0;
    for (TGlobeLayer* layer : layers) {
      objects += layer->ObjectCount();
      for (TGlobeObject* o : layer->Objects()) points += o->Count();
    }
    for (TGlobeLayer* layer : layers) layer->DeleteLayer();
    state.ResumeTiming();
  }
  state.counters["points"] = static_cast<double>(points);
  state.counters["objects"] = static_cast<double>(objects);
}

BENCHMARK(BM_ReadBytesBaseline)->Unit(benchmark::kMillisecond)->MinTime(1.0);
BENCHMARK(BM_LoadLayer)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_ReadMapBytesBaseline)->Unit(benchmark::kMillisecond)->MinTime(1.0);
BENCHMARK(BM_LoadMapLayers)->Unit(benchmark::kMillisecond)->MinTime(2.0);

// The layers map/USA.ml3 switches on: the layer lines after the set-up's first 19 lines hold map-window layer
// indexes; the airports bring their runways along.
std::vector<std::string> MapSetupLayerFiles(const std::string& home) {
  std::ifstream in(home + "map/USA.ml3", std::ios::binary);
  std::vector<std::string> lines;
  for (std::string line; std::getline(in, line);) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    lines.push_back(line);
  }
  std::set<int> indexes;
  for (std::size_t i = 19; i < lines.size(); ++i) {
    try {
      const int index = std::stoi(lines[i]);
      indexes.insert(index);
      if (index == LAYER_AIRPORTS) indexes.insert(LAYER_RUNWAYS);
    } catch (const std::exception&) {
    }
  }
  std::vector<std::string> files;
  for (int index : indexes) {
    const std::string path = LayerFileName(home, index);
    std::error_code ec;
    if (!path.empty() && std::filesystem::is_regular_file(path, ec)) files.push_back(path);
  }
  return files;
}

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

  for (int i = 1; i + 1 < argc; ++i)
    if (std::string(argv[i]) == "--home") g_home = argv[i + 1];
  if (g_home.empty() && std::getenv("SKYLOOM_HOME")) g_home = std::getenv("SKYLOOM_HOME");
  // The home folder `make demo` generates in the checkout.
  if (g_home.empty()) g_home = std::string(SKYLOOM_SOURCE_DIR) + "/home";
  if (g_home.back() != '/') g_home += '/';
  if (std::filesystem::exists(g_home + "map/USA.ml3")) g_mapFiles = MapSetupLayerFiles(g_home);
  if (g_mapFiles.empty())
    std::printf("no map set-up: the map-layer row needs a generated home folder (SKYLOOM_HOME=DIR or --home DIR, "
                "with map/USA.ml3)\n");
  else
    std::printf("map set-up: %zu layer files of %smap/USA.ml3\n", g_mapFiles.size(), g_home.c_str());

  benchmark::Initialize(&argc, argv);
  CollectingReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  const double base = reporter.cpuMs["BM_ReadBytesBaseline"], load = reporter.cpuMs["BM_LoadLayer"];
  const double baseReal = reporter.realMs["BM_ReadBytesBaseline"], loadReal = reporter.realMs["BM_LoadLayer"];
  if (base > 0 && load > 0 && baseReal > 0) {
    std::printf("layer load: %.2f ms CPU (%.2f ms wall); reading its bytes: %.2f ms CPU (%.2f ms wall)\n", load,
                loadReal, base, baseReal);
    std::printf("ratio load / read bytes: %.2f CPU, %.2f wall (goal <= 15)\n", load / base, loadReal / baseReal);
    std::printf("points per second: %.0f million (%lld points loaded)\n",
                static_cast<double>(g_loadedPoints) / (load / 1000.0) / 1e6, g_loadedPoints);
    ReportRatio("layer_file_load", load / base, "<=15");
  } else {
    ReportNotRun("layer_file_load", "<=15");
  }
  // Without a map set-up the row still shows, as not run.
  ReportCpuRatio(reporter, "map_layers_load", "loading the USA.ml3 layers / reading their bytes", "BM_LoadMapLayers",
                 "BM_ReadMapBytesBaseline", "<=20");
  benchmark::Shutdown();
  return 0;
}
