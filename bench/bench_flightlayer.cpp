// The flight layer's label passes and its share of a load, each against a baseline run in the same process:
//  - ArrangeFlightLabels with 20,000 aircraft at 1920x1080, the first 100 (the labelled ones) on one spot so
//    each walks the whole cycle, against one full paint of that layer (goal: at most 1.0);
//  - ArrangeItemLabels twice over about 2,000 labelled airports and VORs against one paint of those layers
//    (goal: at most 1.0);
//  - Loadfromfile of 20,000 in-flight records with two map windows open (symbols removed, added, placed, one
//    pass each) against the same load with no window (goal: at most 2.0).
// Prints the ratios. The load needs a generated home folder (SKYLOOM_HOME or --home DIR) for its windows.
#include <benchmark/benchmark.h>

#include "BenchReporter.h"

#include <QApplication>
#include <QMdiArea>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "flightdata/FlightDataFile.h"
#include "flightdata/FlightLoader.h"
#include "flightdata/Tfligmodu.h"
#include "globe/aviation/AviationPainter.h"
#include "globe/aviation/LabelBook.h"
#include "globe/engine/Duded3.h"
#include "globe/engine/GlobeLayer.h"
#include "globe/engine/GlobeObject.h"
#include "globe/engine/GlobeUnits.h"
#include "globe/engine/PointPresenter.h"
#include "mapwin/FlightSymbols.h"
#include "mapwin/LabelPasses.h"
#include "mapwin/MapLayers.h"
#include "mapwin/MapWindowSet.h"
#include "mapwin/TglobForm.h"
#include "tests/flightdata/RecordBuilder.h"

namespace {

using namespace skyloom;

constexpr int kWidth = 1920, kHeight = 1080;
constexpr int kAircraft = 20000;
std::string g_home;

class BenchHost : public IFlightDrawHost {
 public:
  bool LayoutPass() const override { return LayoutPassRunning(); }
  int LabelCharWidth() const override { return 7; }
  int MeasureLabelText(const std::string& text) const override { return 7 * static_cast<int>(text.size()); }
};

// A globe over the eastern USA at an altitude where airports and VORs carry labels.
struct Scene {
  Scene() {
    globe.SetClientSize(kWidth, kHeight);
    globe.SetProjection(TGlobeProjection::gpMercator);
    globe.SetAltitude(9000000);
    globe.CenterOnLL(DegreesToGU(-75.0), DegreesToGU(40.0));
    SetFlightDrawHost(globe, &host);
  }
  ~Scene() { SetFlightDrawHost(globe, nullptr); }
  TGlobePoint At(int x, int y) {
    TGlobePoint p;
    globe.ScreenToLL(x, y, p);
    return p;
  }
  // One paint of these layers with labels, as a window draws them.
  void Paint(const std::vector<TGlobeLayer*>& layers) {
    globe.ViewChanged = true;
    AviationPainter(globe).BeginStaticRender(globe);
    for (TGlobeLayer* l : layers) l->PrepareRender();
    for (TGlobeLayer* l : layers) l->Render();
    globe.Canvas().EndPaint();
  }
  BenchHost host;
  TDuded3 globe;
};

// The title record a placed symbol carries: lines, width, code, distance, double bar, heading, GA flag and
// trend, the flight id in 10, origin and destination in 4 each, the line index in 6, then the label text.
std::string AircraftTitle(int code, int line) {
  char head[64];
  std::snprintf(head, sizeof head, "308%d008027000BAW%-7dEGLLKJFK%06d", code, line, line);
  return std::string(head) + "BAW" + std::to_string(line) + "\nFL350 B744\nEGLL KJFK";
}

struct FlightScene : Scene {
  FlightScene() {
    layer = globe.AddLayer("LACF");
    auto* pacf = CreatePresenter<TPointPresenter>(layer, 1, "PACF");
    pacf->PointType = TPointPresenterType::ppacf;
    pacf->TitleFont().SetFontSize(11);
    pacf->SetTitleAlignment(TTitleAlignment::taRight);
    std::mt19937 rng(5);
    std::uniform_int_distribution<int> x(0, kWidth - 1), y(0, kHeight - 1);
    for (int i = 0; i < kAircraft; ++i) {
      // The first hundred are drawn first, so they are the labelled ones; on one spot each walks the cycle.
      const TGlobePoint p = i < 100 ? At(900, 500) : At(x(rng), y(rng));
      auto* o = TGlobeObject::CreateObject<TGeoDataObject>(layer, pacf, 0, AircraftTitle(9, i));
      // As a placed symbol: point 0 the position, point 1 left at (0, 0, 0).
      o->Add(p);
      o->Add({0, 0, 0});
    }
  }
  void ResetCodes() {
    for (int i = 0; i < 100; ++i) {
      std::string t = layer->GetObject(i)->Title();
      t[TITLE_CODE_POS] = '9';
      layer->GetObject(i)->SetTitle(t);
    }
  }
  TGlobeLayer* layer = nullptr;
};

// About 2,000 labelled airports and VORs in one screen, airports with the eight presenters of the cycle.
struct ItemScene : Scene {
  ItemScene() {
    airports = Layer("LAPT", TPointPresenterType::ppapt);
    vors = Layer("LVOR", TPointPresenterType::ppvor);
    std::mt19937 rng(9);
    std::uniform_int_distribution<int> x(0, kWidth - 1), y(0, kHeight - 1);
    for (int i = 0; i < 2000; ++i) {
      TGlobeLayer* l = i % 4 == 0 ? vors : airports;
      auto* o = TGlobeObject::CreateObject<TSinglePointObject>(l, l->GetPresenter(0), 0,
                                                               "K" + std::to_string(1000 + i) + "\nField " + std::to_string(i));
      o->Put(0, At(x(rng), y(rng)));
    }
  }
  TGlobeLayer* Layer(const char* name, TPointPresenterType type) {
    static const TTitleAlignment cycle[8] = {TTitleAlignment::taNone,       TTitleAlignment::taTop,
                                             TTitleAlignment::taBottomRight, TTitleAlignment::taRight,
                                             TTitleAlignment::taBottomLeft,  TTitleAlignment::taLeft,
                                             TTitleAlignment::taTopLeft,     TTitleAlignment::taTopRight};
    TGlobeLayer* l = globe.AddLayer(name);
    for (int i = 0; i < 8; ++i) {
      auto* p = CreatePresenter<TPointPresenter>(l, i + 1, std::string(name) + std::to_string(i));
      p->PointType = type;
      p->TitleFont().SetFontSize(7);
      p->SetTitleAlignment(i == 0 ? TTitleAlignment::taTop : cycle[i]);
    }
    return l;
  }
  void ResetPresenters() {
    for (TGlobeLayer* l : {airports, vors})
      for (TGlobeObject* o : l->Objects()) o->SetPresenter(l->GetPresenter(0));
  }
  TGlobeLayer* airports = nullptr;
  TGlobeLayer* vors = nullptr;
};

std::unique_ptr<FlightScene> g_flights;
std::unique_ptr<ItemScene> g_items;

void BM_ArrangeFlightLabels(benchmark::State& state) {
  for (auto _ : state) {
    state.PauseTiming();
    g_flights->ResetCodes();
    state.ResumeTiming();
    ArrangeFlightLabels(g_flights->globe, *g_flights->layer);
  }
}

void BM_PaintFlightLayer(benchmark::State& state) {
  for (auto _ : state) g_flights->Paint({g_flights->layer});
}

void BM_ArrangeItemLabelsTwice(benchmark::State& state) {
  for (auto _ : state) {
    state.PauseTiming();
    g_items->ResetPresenters();
    g_items->Paint({g_items->airports, g_items->vors});
    state.ResumeTiming();
    ArrangeItemLabels(g_items->globe);
    ArrangeItemLabels(g_items->globe);
  }
}

void BM_PaintItemLayers(benchmark::State& state) {
  for (auto _ : state) g_items->Paint({g_items->airports, g_items->vors});
}

// ---- the load ----

std::string g_flightText;

std::string MakeFlightText() {
  std::vector<std::string> lines;
  std::mt19937 rng(3);
  std::uniform_real_distribution<double> lon(-125, -67), lat(25, 49);
  for (int i = 0; i < kAircraft; ++i) {
    test::Record r;
    r.id = "AAL" + std::to_string(i);
    char buf[16];
    std::snprintf(buf, sizeof buf, "%.4f", lon(rng));
    r.lon = buf;
    std::snprintf(buf, sizeof buf, "%.4f", lat(rng));
    r.lat = buf;
    lines.push_back(r.Line());
  }
  return test::FlightText("20261213120000", lines);
}

void Load(Tfligmodu& mod) {
  LoadHost host;
  std::unique_ptr<Stream> stream = OpenFlightDataFile(g_flightText);
  Loadfromfile(mod, host, stream.get());
}

void BM_LoadNoWindow(benchmark::State& state) {
  Tfligmodu mod;
  for (auto _ : state) Load(mod);
}

void BM_LoadTwoWindows(benchmark::State& state) {
  QMdiArea mdi;
  mdi.resize(kWidth, kHeight);
  Tfligmodu mod;
  MapWindowSet maps(mod, mod.Selection, g_home, &mdi);
  mod.SetMapLink(&maps);
  maps.OpenStartMap();
  maps.OpenStartMap();
  for (auto _ : state) {
    Load(mod);
    for (int w = 0; w < maps.Count(); ++w) maps.RunLabelPasses(*maps.Form(w), 1);
  }
  // Two windows, each with a symbol per in-flight record, or the ratio stands for less than it says.
  bool whole = maps.Count() == 2;
  for (int w = 0; whole && w < maps.Count(); ++w) {
    TGlobeLayer* symbols = maps.Form(w)->Globe->GetLayer(LAYER_FLIGHTS);
    whole = symbols != nullptr && symbols->ObjectCount() == kAircraft;
  }
  if (!whole) state.SkipWithError("the windows do not hold a symbol per flight");
  mod.SetMapLink(nullptr);
}

BENCHMARK(BM_ArrangeFlightLabels)->Unit(benchmark::kMillisecond)->MinTime(1.0);
BENCHMARK(BM_PaintFlightLayer)->Unit(benchmark::kMillisecond)->MinTime(1.0);
BENCHMARK(BM_ArrangeItemLabelsTwice)->Unit(benchmark::kMillisecond)->MinTime(1.0);
BENCHMARK(BM_PaintItemLayers)->Unit(benchmark::kMillisecond)->MinTime(1.0);
BENCHMARK(BM_LoadNoWindow)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_LoadTwoWindows)->Unit(benchmark::kMillisecond)->MinTime(2.0);

}  // namespace

int main(int argc, char** argv) {
  int qargc = 1;
  QApplication app(qargc, argv);
  benchmark::Initialize(&argc, argv);
  for (int i = 1; i + 1 < argc; ++i)
    if (std::string(argv[i]) == "--home") g_home = argv[i + 1];
  if (g_home.empty() && std::getenv("SKYLOOM_HOME")) g_home = std::getenv("SKYLOOM_HOME");
  // The home folder `make demo` generates in the checkout.
  if (g_home.empty()) g_home = std::string(SKYLOOM_SOURCE_DIR) + "/home";
  if (!g_home.empty() && g_home.back() != '/') g_home += '/';
  g_flights = std::make_unique<FlightScene>();
  g_items = std::make_unique<ItemScene>();
  g_flightText = MakeFlightText();
  g_flights->Paint({g_flights->layer});
  g_items->Paint({g_items->airports, g_items->vors});
  const TLabelBook& flightBook = LabelBook(g_flights->globe);
  std::printf("== a paint draws %d aircraft (%d labelled) and records %zu item titles\n", flightBook.DrawnAircraft,
              flightBook.LabelledAircraft(), LabelBook(g_items->globe).Items.size());
  // A scene whose symbols are not drawn would time passes with nothing to do and still print a ratio.
  if (flightBook.DrawnAircraft != kAircraft || flightBook.LabelledAircraft() != MAX_LABELLED_AIRCRAFT ||
      LabelBook(g_items->globe).Items.empty()) {
    std::fprintf(stderr, "bench_flightlayer: the scenes do not draw what they stand for\n");
    return 1;
  }
  // The hundred labels on one spot must move away from each other, or the flight pass has nothing to do.
  ArrangeFlightLabels(g_flights->globe, *g_flights->layer);
  int moved = 0;
  for (int i = 0; i < 100; ++i) moved += g_flights->layer->GetObject(i)->Title()[TITLE_CODE_POS] != '9' ? 1 : 0;
  g_flights->ResetCodes();
  std::printf("== the flight pass moves %d of the 100 stacked labels\n", moved);
  if (moved == 0) {
    std::fprintf(stderr, "bench_flightlayer: the flight pass moved no label\n");
    return 1;
  }
  if (g_home.empty() || !std::filesystem::exists(g_home + "map/USA.ml3")) {
    std::printf("without a generated home folder (SKYLOOM_HOME=DIR or --home DIR) the windows show a bare world\n");
  }
  CollectingReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  ReportCpuRatio(reporter, "flightlayer_arrange_flights",
        "ArrangeFlightLabels (20,000 aircraft, 100 walking the cycle) / paint of the layer", "BM_ArrangeFlightLabels",
        "BM_PaintFlightLayer", "<=1.0");
  ReportCpuRatio(reporter, "flightlayer_arrange_items", "ArrangeItemLabels twice (2,000 items) / paint of those layers",
        "BM_ArrangeItemLabelsTwice", "BM_PaintItemLayers", "<=1.0");
  ReportCpuRatio(reporter, "flightlayer_load_two_windows", "load with two windows / load without", "BM_LoadTwoWindows",
        "BM_LoadNoWindow", "<=2.0");
  g_flights.reset();
  g_items.reset();
  benchmark::Shutdown();
  return 0;
}
