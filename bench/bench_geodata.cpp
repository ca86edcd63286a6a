// Speed of the generated geographic layers. The world view (land, countries, states, lakes, rivers) drawn by
// the engine at 1920x1080 is compared with drawing the same points, projected by hand, with bare QPainter
// calls; loading every layer "USA.ml3" turns on is compared with only reading the files' bytes. Runs on the
// generated data folder ($SKYLOOM_GEODATA_DIR, else home/data of the checkout) and skips when it is absent.
#include <benchmark/benchmark.h>

#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QPolygon>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "globe/engine/Duded3.h"
#include "globe/engine/GlobeCanvas.h"
#include "globe/engine/GlobeLayer.h"
#include "globe/engine/GlobeObject.h"

using namespace skyloom;

namespace {

std::string DataDir() {
  if (const char* env = std::getenv("SKYLOOM_GEODATA_DIR")) return env;
  return std::string(SKYLOOM_SOURCE_DIR) + "/home/data";
}

const std::vector<std::string> WORLD = {"L000.dat", "L001.dat", "L003.dat", "L002.dat", "L022.dat"};
// Layers of USA.ml3: land, lakes, rivers, states, countries, airports with their runways, time zones.
const std::vector<std::string> USA = {"L000.dat", "L001.dat", "L003.dat", "L002.dat", "L022.dat",
                                      "L010.dat", "L004.dat", "L020.dat"};

bool HaveData(benchmark::State& state, const std::vector<std::string>& files) {
  for (const auto& f : files) {
    if (!std::filesystem::exists(DataDir() + "/" + f)) {
      state.SkipWithError(("no generated " + f + " in " + DataDir() + " (run make demo)").c_str());
      return false;
    }
  }
  return true;
}

struct World {
  TDuded3 globe;
  World() {
    globe.SetClientSize(1920, 1080);
    globe.SetProjection(TGlobeProjection::gpSpherical);
    for (const auto& f : WORLD) globe.AddLayer()->SetFilename(DataDir() + "/" + f);
    globe.SetAltitude(900000000);
    globe.CenterOnLL(0, 20 * GU_DEGREE);
  }
  void Frame() {
    globe.RedrawPending = true;
    globe.ViewChanged = true;
    globe.DrawBackground();
    globe.RenderLayers();
    globe.Canvas().EndPaint();
  }
};

double g_engineFrame = 0, g_bareFrame = 0, g_load = 0, g_bytes = 0;

void BM_WorldFrameEngine(benchmark::State& state) {
  if (!HaveData(state, WORLD)) return;
  World w;
  for (auto _ : state) w.Frame();
}

// The same outlines as the engine draws: every point of every object on the near hemisphere, projected with
// the orthographic formula and drawn as one polygon or polyline per object.
void BM_WorldFrameBareQPainter(benchmark::State& state) {
  if (!HaveData(state, WORLD)) return;
  World w;
  std::vector<std::pair<bool, QPolygon>> shapes;
  const double lat0 = 20 * 3.14159265358979323846 / 180, radius = 1080 * 0.45;
  for (int li = 0; li < w.globe.LayerCount(); ++li) {
    const TGlobeLayer* layer = w.globe.GetLayer(li);
    const bool filled = li == 0 || li == 1;
    for (const TGlobeObject* o : layer->Objects()) {
      QPolygon poly;
      for (std::int32_t i = 0; i < o->Count(); ++i) {
        const TGlobePoint p = o->Get(i);
        const double lon = p.Long * RADIAN_PER_GU, lat = p.Lat * RADIAN_PER_GU;
        const double z = std::sin(lat0) * std::sin(lat) + std::cos(lat0) * std::cos(lat) * std::cos(lon);
        if (z < 0) continue;
        const double x = std::cos(lat) * std::sin(lon);
        const double y = std::cos(lat0) * std::sin(lat) - std::sin(lat0) * std::cos(lat) * std::cos(lon);
        poly << QPoint(960 + static_cast<int>(x * radius), 540 - static_cast<int>(y * radius));
      }
      if (poly.size() > 1) shapes.emplace_back(filled, std::move(poly));
    }
  }
  QImage image(1920, 1080, QImage::Format_RGB32);
  for (auto _ : state) {
    QPainter p(&image);
    p.fillRect(image.rect(), Qt::black);
    p.setPen(QColor(60, 100, 40));
    for (const auto& [filled, poly] : shapes) {
      if (filled) {
        p.setBrush(QColor(120, 170, 90));
        p.drawPolygon(poly);
      } else {
        p.drawPolyline(poly);
      }
    }
    p.end();
    benchmark::DoNotOptimize(image.constBits());
  }
}

void BM_LoadUsaLayers(benchmark::State& state) {
  if (!HaveData(state, USA)) return;
  for (auto _ : state) {
    TDuded3 globe;
    for (const auto& f : USA) globe.AddLayer()->SetFilename(DataDir() + "/" + f);
    benchmark::DoNotOptimize(globe.LayerCount());
  }
}

void BM_ReadUsaLayerBytes(benchmark::State& state) {
  if (!HaveData(state, USA)) return;
  for (auto _ : state) {
    std::size_t total = 0;
    for (const auto& f : USA) {
      std::ifstream in(DataDir() + "/" + f, std::ios::binary | std::ios::ate);
      std::string bytes(static_cast<std::size_t>(in.tellg()), '\0');
      in.seekg(0);
      in.read(bytes.data(), static_cast<std::streamsize>(bytes.size()));
      total += static_cast<std::size_t>(in.gcount());
    }
    benchmark::DoNotOptimize(total);
  }
}

BENCHMARK(BM_WorldFrameEngine)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_WorldFrameBareQPainter)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_LoadUsaLayers)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_ReadUsaLayerBytes)->Unit(benchmark::kMillisecond)->MinTime(1.0);

// Collects the per-iteration real times so the ratios can be printed after the run.
class RatioReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    for (const auto& r : runs) {
      if (r.error_occurred || r.iterations == 0) continue;
      const double ms = r.GetAdjustedRealTime();  // in the benchmark's unit (ms)
      const std::string name = r.benchmark_name();
      if (name.find("WorldFrameEngine") != std::string::npos) g_engineFrame = ms;
      if (name.find("WorldFrameBare") != std::string::npos) g_bareFrame = ms;
      if (name.find("LoadUsaLayers") != std::string::npos) g_load = ms;
      if (name.find("ReadUsaLayerBytes") != std::string::npos) g_bytes = ms;
    }
    ConsoleReporter::ReportRuns(runs);
  }
};

}  // namespace

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QGuiApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  if (g_engineFrame > 0 && g_bareFrame > 0)
    std::printf("world frame 1920x1080: engine %.1f ms, bare QPainter %.1f ms, ratio %.2f\n", g_engineFrame,
                g_bareFrame, g_engineFrame / g_bareFrame);
  if (g_load > 0 && g_bytes > 0)
    std::printf("USA.ml3 layers: load %.1f ms, read bytes %.2f ms, ratio %.1f\n", g_load, g_bytes, g_load / g_bytes);
  benchmark::Shutdown();
  return 0;
}
