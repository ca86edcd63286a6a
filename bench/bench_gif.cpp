// Writing a 1920x1080 map screen shot as GIF against QImage::save as PNG of the same picture, in one run:
//  - the flat USA map of a generated home folder (SKYLOOM_HOME or --home DIR): few colours, the exact-palette
//    path (goal: at most 1.0);
//  - the same map under a smooth relief shading (thousands of colours, as a textured map has): the quantising
//    path (goal: at most 2.0).
// Both encoders write into memory, so the disk is out of the comparison. Prints the ratios.
#include <benchmark/benchmark.h>

#include "BenchReporter.h"

#include <QBuffer>
#include <QGuiApplication>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "globe/engine/Duded3.h"
#include "globe/engine/GlobeCanvas.h"
#include "mapwin/MapView.h"
#include "mapwin/ScreenShot.h"
#include "platform/GifWriter.h"

namespace {

using namespace skyloom;

// main fills these two images before the benchmarks run and clears them before Shutdown, while the
// QGuiApplication still exists.
constexpr int kWidth = 1920, kHeight = 1080;
QImage g_flat, g_textured;

// The result is the globe canvas's image after one paint of the map set-up, stamped with the
// current UTC time and the default texts; the `window` image is only the painter's target.
QImage PaintedMap(const std::string& home) {
  TDuded3 globe;
  globe.SetClientSize(kWidth, kHeight);
  MapViewShared shared;
  MapView view(globe, home, shared);
  view.CreateLayers();
  view.Open(home + "map/USA.ml3");
  QImage window(kWidth, kHeight, QImage::Format_RGB32);
  QPainter painter(&window);
  globe.ViewChanged = true;
  globe.RedrawPending = true;
  globe.Paint(painter);
  return StampScreenShot(globe.Canvas().Image(), QDateTime::currentDateTimeUtc(), DefaultScreenShotTexts());
}

// A diagonal gradient from (0,0) to (1920,1080) through three colour stops changes from pixel to
// pixel, and at 0.45 opacity it blends with every map pixel.
QImage Shaded(const QImage& map) {
  QImage out = map;
  QPainter p(&out);
  QLinearGradient g(0, 0, kWidth, kHeight);
  g.setColorAt(0, QColor(120, 80, 20));
  g.setColorAt(0.5, QColor(20, 140, 60));
  g.setColorAt(1, QColor(200, 200, 230));
  p.setOpacity(0.45);
  p.fillRect(out.rect(), g);
  return out;
}

// The pixels are handed over as 32-bit words with the image's own row stride, so the image must be
// 32 bits per pixel.
void Gif(benchmark::State& state, const QImage& image, bool quantised) {
  std::string bytes;
  for (auto _ : state) {
    const GifResult r = EncodeGif(reinterpret_cast<const std::uint32_t*>(image.constBits()), image.width(),
                                  image.height(), static_cast<int>(image.bytesPerLine()), bytes);
    // A failed encode, or one that takes a path other than the benchmark expects, skips the
    // benchmark, so no ratio is printed for the wrong path.
    if (!r.ok || r.quantised != quantised) state.SkipWithError("unexpected GIF path");
    benchmark::DoNotOptimize(bytes.data());
  }
  // This is the size of the last encode, which is the same for every pass over the same image.
  state.counters["kB"] = static_cast<double>(bytes.size()) / 1024.0;
}

void Png(benchmark::State& state, const QImage& image) {
  QByteArray bytes;
  for (auto _ : state) {
    // Cleared each pass so the new QBuffer writes from the start and `kB` reports one PNG only.
    bytes.clear();
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    benchmark::DoNotOptimize(bytes.data());
  }
  state.counters["kB"] = static_cast<double>(bytes.size()) / 1024.0;
}

// The flat map must take the exact-palette path (quantised false), and the shaded one must be
// quantised.
void BM_GifFlatMap(benchmark::State& state) { Gif(state, g_flat, false); }
void BM_PngFlatMap(benchmark::State& state) { Png(state, g_flat); }
void BM_GifTexturedMap(benchmark::State& state) { Gif(state, g_textured, true); }
void BM_PngTexturedMap(benchmark::State& state) { Png(state, g_textured); }

BENCHMARK(BM_GifFlatMap)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_PngFlatMap)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_GifTexturedMap)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_PngTexturedMap)->Unit(benchmark::kMillisecond)->MinTime(2.0);

}  // namespace

int main(int argc, char** argv) {
  // Only the program name goes to Qt, so the benchmark flags are left in argv for
  // benchmark::Initialize.
  int qargc = 1;
  QGuiApplication app(qargc, argv);
  benchmark::Initialize(&argc, argv);
  std::string home;
  // The --home value comes first, then SKYLOOM_HOME, then the checkout's home folder; a --home
  // given as the last argument, with no value after it, is ignored.
  for (int i = 1; i + 1 < argc; ++i)
    if (std::string(argv[i]) == "--home") home = argv[i + 1];
  if (home.empty() && std::getenv("SKYLOOM_HOME")) home = std::getenv("SKYLOOM_HOME");
  if (home.empty()) home = std::string(SKYLOOM_SOURCE_DIR) + "/home";
  // Paths are built as home + "map/...", so home must end with a slash.
  if (home.back() != '/') home += '/';
  if (!std::filesystem::exists(home + "map/USA.ml3")) {
    std::printf("bench_gif needs a generated home folder: SKYLOOM_HOME=DIR or --home DIR (with map/USA.ml3)\n");
    // Without the map both rows are still reported, as not run, and the program exits with 0.
    ReportNotRun("gif_exact_palette", "<=1.0");
    ReportNotRun("gif_quantised", "<=2.0");
    return 0;
  }
  g_flat = PaintedMap(home);
  // The shaded image is derived from the flat one, so both comparisons encode the same map.
  g_textured = Shaded(g_flat);
  CollectingReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  ReportCpuRatio(reporter, "gif_exact_palette", "GIF / PNG, flat map (exact palette)", "BM_GifFlatMap", "BM_PngFlatMap",
                 "<=1.0");
  ReportCpuRatio(reporter, "gif_quantised", "GIF / PNG, shaded map (quantised)", "BM_GifTexturedMap",
                 "BM_PngTexturedMap", "<=2.0");
  g_flat = QImage();
  g_textured = QImage();
  benchmark::Shutdown();
  return 0;
}
