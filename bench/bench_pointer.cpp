// A full pointer move over a map window (status line from the reference globe and the window's layers, the
// flight hit test, the labelled-item hit test, the panel filled when something is hovered) against a repaint
// without Redraw of the same view, at 1920x1080 over map/USA.ml3 of a generated home folder (SKYLOOM_HOME or
// --home DIR) with every layer switched on and 5,000 flights in the air. Prints the ratio.
#include <benchmark/benchmark.h>

#include "BenchFlightText.h"
#include "BenchReporter.h"

#include <QApplication>
#include <QImage>
#include <QPainter>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "flightdata/FlightDataFile.h"
#include "flightdata/FlightLoader.h"
#include "flightdata/LoadHost.h"
#include "flightdata/Tfligmodu.h"
#include "globe/aviation/AviationPainter.h"
#include "globe/aviation/FlightDrawHost.h"
#include "globe/engine/Duded3.h"
#include "globe/engine/GlobeLayer.h"
#include "mapwin/FlightSymbols.h"
#include "mapwin/LabelPasses.h"
#include "mapwin/MapLayers.h"
#include "mapwin/MapPointer.h"
#include "mapwin/MapView.h"
#include "mapwin/PointerTexts.h"
#include "mapwin/ReferenceGlobeLookup.h"
#include "refdata/ReferenceData.h"

namespace {

using namespace skyloom;

// Frame size for the map view's client area and the repaint image.
constexpr int kWidth = 1920;
constexpr int kHeight = 1080;
// 60 % of the generated records are in the air.
constexpr int kRecords = 8334;

// Resolved in main before Scene is built; Scene's members, including ref, read it during
// construction.
std::string g_home;

// Implements both host interfaces without any UI. It records the info panel, the status text and
// the selected line so the benchmark can read them, and the two menu calls do nothing.
class BenchPointerHost : public PointerHost, public MapViewHost {
 public:
  explicit BenchPointerHost(TGlobeLayer& symbols) : symbols_(symbols) {}
  bool IsActiveView(const MapView&) const override { return true; }
  void HideInfoPanels() override { panel.kind = InfoPanelKind::None; }
  void ApplyInfoPanel(MapView&, const InfoPanel& p) override { panel = p; }
  InfoPanelKind ShownPanel(const MapView&) const override { return panel.kind; }
  int SelectedFlight() const override { return selected; }
  void SelectFlight(int line) override { selected = line; }
  // Delegates to the free function on the flight symbol layer given at construction.
  int LineIndexOfSymbol(MapView&, int k) const override { return skyloom::LineIndexOfSymbol(symbols_, k); }
  void ShowStatus(MapView&, const PointerStatus& s) override { status = s.text; }
  void OpenFlightMenu(MapView&, int, int, int) override {}
  void OpenMapMenu(MapView&, int, int) override {}
  // Runs the label passes only over the visible item layers among fixes, VORs, NDBs and airports,
  // in that order.
  void RunLabelPasses(MapView& view, int runs) override {
    TDuded3& globe = view.Globe();
    std::vector<TGlobeLayer*> items;
    for (int i : {LAYER_FIXES, LAYER_VORS, LAYER_NDBS, LAYER_AIRPORTS})
      if (globe.GetLayer(i)->Visible()) items.push_back(globe.GetLayer(i));
    skyloom::RunLabelPasses(globe, symbols_, items, runs);
  }
  InfoPanel panel;
  std::string status;
  int selected = -1;

 private:
  TGlobeLayer& symbols_;
};

// The build order matters. The view is opened before layers are toggled, and flights are loaded
// and the symbol layer built before the draw host, the pointer and its texts are wired. The last
// step is two warm-up paints.
struct Scene {
  Scene() : view(globe, g_home, shared) {
    AviationPainter(globe);
    globe.SetClientSize(kWidth, kHeight);
    referenceGlobe.SetClientSize(25, 27);
    CreateReferenceGlobe(referenceGlobe, g_home);
    shared.historyRecording = false;
    view.CreateLayers();
    view.Open(g_home + "map/USA.ml3");
    // Switches on each hidden, empty geographic layer except clouds, NEXRAD and time zones.
    for (int i = 0; i < GEO_LAYER_COUNT; ++i)
      if (i != LAYER_CLOUDS && i != LAYER_NEXRAD && i != LAYER_TIME_ZONES && !globe.GetLayer(i)->Visible() &&
          globe.GetLayer(i)->ObjectCount() == 0)
        view.ToggleLayer(i);
    for (int i : {LAYER_FIXES, LAYER_VORS, LAYER_NDBS, LAYER_AIRPORTS, LAYER_AIRWAYS, LAYER_ATC_BOUNDARIES})
      view.SetAviationLayer(i, true);
    std::unique_ptr<Stream> stream = OpenFlightDataFile(bench::MakeFlightText(kRecords));
    LoadHost loadHost;
    Loadfromfile(flights, loadHost, stream.get());
    flights.Store.SetMapWindowOpen(true);
    TGlobeLayer& symbols = *globe.GetLayer(LAYER_FLIGHTS);
    LabelCodeSource codes;
    // Returns the number of symbols placed, which main prints as flights in the air.
    inFlight = BuildFlightSymbolLayer(globe, symbols, flights.Store, codes);
    drawHost = std::make_unique<StoreDrawHost>(flights.Store);
    SetFlightDrawHost(globe, drawHost.get());
    host = std::make_unique<BenchPointerHost>(symbols);
    view.SetHost(host.get());
    lookup = std::make_unique<ReferenceGlobeLookup>(referenceGlobe, g_home);
    pointer = std::make_unique<MapPointer>(*host, lookup.get());
    pointer->store = &flights.Store;
    WirePointerTexts(*pointer, ref, lookup->LocalTime());
    ref.DataModuleCreate();
    frame = std::make_unique<QImage>(kWidth, kHeight, QImage::Format_RGB32);
    // Each QPainter ends with its loop body, so both paints finish before the benchmarks start
    // warm.
    for (int pass = 0; pass < 2; ++pass) {
      QPainter p(frame.get());
      globe.Paint(p);
    }
  }
  // Members are destroyed in reverse order, so host and drawHost go before view and globe.
  // Clearing both links first keeps view and globe from holding pointers to freed hosts.
  ~Scene() {
    view.SetHost(nullptr);
    SetFlightDrawHost(globe, nullptr);
  }

  TDuded3 globe;
  TDuded3 referenceGlobe;
  MapViewShared shared;
  MapView view;
  Tfligmodu flights;
  // Built from g_home, which must already be final when a Scene is created.
  ReferenceData ref{g_home + "data"};
  std::unique_ptr<StoreDrawHost> drawHost;
  std::unique_ptr<BenchPointerHost> host;
  std::unique_ptr<ReferenceGlobeLookup> lookup;
  std::unique_ptr<MapPointer> pointer;
  std::unique_ptr<QImage> frame;
  int inFlight = 0;
};

std::unique_ptr<Scene> g_scene;

// Paints the existing view without Redraw; this is the denominator of the printed ratio.
void BM_RepaintWithoutRedraw(benchmark::State& state) {
  for (auto _ : state) {
    QPainter p(g_scene->frame.get());
    g_scene->globe.Paint(p);
    p.end();
    benchmark::DoNotOptimize(g_scene->frame->constBits());
  }
}

void BM_PointerMove(benchmark::State& state) {
  // A sweep across the map: land, sea, flights and airports in turn.
  int i = 0;
  for (auto _ : state) {
    // x covers 40..1879 and y covers 40..1039. For example, i = 50 gives x = 40 + 1850 % 1840 = 50
    // and y = 40 + 1150 % 1000 = 190.
    const int x = 40 + (i * 37) % (kWidth - 80);
    const int y = 40 + (i * 23) % (kHeight - 80);
    ++i;
    // The view handles the move first, then the pointer builds the status, hit tests and panel for
    // the same position.
    g_scene->view.GlobeMouseMove(0, x, y);
    g_scene->pointer->GlobeMouseMove(g_scene->view, 0, x, y);
    benchmark::DoNotOptimize(g_scene->host->status.data());
  }
}

BENCHMARK(BM_RepaintWithoutRedraw)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_PointerMove)->Unit(benchmark::kMillisecond)->MinTime(2.0);

}  // namespace

int main(int argc, char** argv) {
  for (int i = 1; i + 1 < argc; ++i)
    if (std::string(argv[i]) == "--home") g_home = argv[i + 1];
  if (g_home.empty() && std::getenv("SKYLOOM_HOME")) g_home = std::getenv("SKYLOOM_HOME");
  if (g_home.empty()) g_home = std::string(SKYLOOM_SOURCE_DIR) + "/home";
  // g_home is never empty at this point, so back() is defined.
  if (g_home.back() != '/') g_home += '/';
  if (!std::filesystem::exists(g_home + "map/USA.ml3")) {
    std::printf("bench_pointer needs a generated home folder: SKYLOOM_HOME=DIR or --home DIR (with map/USA.ml3)\n");
    ReportNotRun("pointer_move_vs_repaint", "<=0.05");
    return 0;
  }
  int qargc = 1;
  // Qt only sees the program name, so --home never reaches it.
  QApplication app(qargc, argv);
  // --home is ours, not the benchmark library's.
  std::vector<char*> rest;
  for (int i = 0; i < argc; ++i) {
    if (std::string(argv[i]) == "--home" && i + 1 < argc) {
      ++i;
      continue;
    }
    rest.push_back(argv[i]);
  }
  int restc = static_cast<int>(rest.size());
  benchmark::Initialize(&restc, rest.data());
  // Built once after Initialize, so --benchmark_filter and the other flags are already parsed.
  g_scene = std::make_unique<Scene>();
  std::printf("%d flights in the air\n", g_scene->inFlight);
  CollectingReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  ReportCpuRatio(reporter, "pointer_move_vs_repaint", "pointer move / repaint without Redraw", "BM_PointerMove",
                 "BM_RepaintWithoutRedraw", "<=0.05");
  // The scene is released while app still exists.
  g_scene.reset();
  benchmark::Shutdown();
  return 0;
}
