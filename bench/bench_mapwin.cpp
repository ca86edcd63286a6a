// The map window at 1920x1080 opened from map/USA.ml3 of a generated home folder (SKYLOOM_HOME or --home DIR),
// with 20,000 aircraft over the map (the first 100 drawn get labels), in one run:
//  - a full frame (every static layer drawn again and copied to the window) against bare QPainter drawing the
//    same visible outlines, point marks, aircraft squares and labels (goal: at most 1.3);
//  - a 100-pixel drag step (what the user feels while panning) against the full frame (goal: at most 0.5);
//  - RecolorMap with every layer file loaded against one full static render of that window (goal: at most 0.2);
//  - opening a window from map/USA.ml3 (files read, objects built, first frame) against that first frame alone
//    (both without aircraft: a new window has no flight symbols until the flight layer fills it).
// Prints the ratios.
#include <benchmark/benchmark.h>

#include "BenchReporter.h"

#include <QFontMetrics>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "globe/aviation/AviationSymbols.h"
#include "globe/aviation/AviationPainter.h"
#include "globe/engine/Duded3.h"
#include "globe/engine/GlobeLayer.h"
#include "globe/engine/GlobeObject.h"
#include "globe/engine/GlobePresenter.h"
#include "globe/engine/PointPresenter.h"
#include "mapwin/MapLayers.h"
#include "mapwin/MapView.h"

namespace {

using namespace skyloom;

// Every image in this file uses this 1920x1080 size.
constexpr int kWidth = 1920, kHeight = 1080;
// AddAircraft pushes one LabelBook entry per aircraft object, in the same order. CaptureBaseline
// relies on this when it pairs object i with entry i.
constexpr int kAircraft = 20000;

// Set once in main, from --home, then SKYLOOM_HOME, then the checkout's home folder. It always
// ends with '/' before Build runs, so "map/USA.ml3" can be appended directly.
std::string g_home;

// One open map window without its widget.
struct Window {
  // globe and shared are declared before view, so they are built first and view receives live
  // references. The client size is set before CreateLayers.
  Window() : view(globe, g_home, shared) {
    globe.SetClientSize(kWidth, kHeight);
    shared.historyRecording = true;
    view.CreateLayers();
  }
  TDuded3 globe;
  MapViewShared shared;
  MapView view;
};

// The header has fixed widths. For code 5, trend '+' and index 17 it reads "309500800000+", then
// "BAW117" padded to 10, "EGLL", "KJFK" and "000017", which is 37 characters and fits in head.
// code stays in 2..9, so %d writes one digit, and indexes below 20,000 fit the six digits.
std::string Title(int code, int index, char trend) {
  char head[64];
  std::snprintf(head, sizeof head, "3%02d%d%03d0000%c%c%-10s%-4s%-4s%06d", 9, code, 8, '0', trend, "BAW117", "EGLL",
                "KJFK", index);
  return std::string(head) + "BAW117\nFL350 B744\nEGLL KJFK";
}

// Seed 42 places the same aircraft at the same spots on every run, inside a 58 by 24 degree box
// over the contiguous USA.
void AddAircraft(TDuded3& globe) {
  TGlobeLayer* layer = globe.GetLayer(LAYER_FLIGHTS);
  const std::string name = "PACF";
  TGlobePresenter* pacf = layer->FindPresenter(&name, 0);
  std::mt19937 rng(42);
  std::uniform_real_distribution<double> lon(-125, -67), lat(25, 49);
  std::uniform_int_distribution<int> code(2, 9), trend(0, 2);
  const char trends[] = {'+', '-', '='};
  for (int i = 0; i < kAircraft; ++i) {
    auto* o = TGlobeObject::CreateObject<TGeoDataObject>(layer, pacf, 0, Title(code(rng), i, trends[trend(rng)]));
    o->Add({DegreesToGU(lon(rng)), DegreesToGU(lat(rng)), 0});
    o->Add({0, 0, 0});
    // One bookkeeping entry per object, matching the objects' order on the flight layer.
    LabelBook(globe).Aircraft.push_back({false, LAYER_FLIGHTS, false});
  }
}

// A window paint after Redraw: the aircraft bookkeeping starts afresh as the flight layer's passes make it.
void FullFrame(TDuded3& globe, QImage& frame) {
  LabelBook(globe).Reset();
  globe.Redraw();
  QPainter p(&frame);
  globe.Paint(p);
  p.end();
  // Touching the bits keeps the compiler from treating the paint as dead work.
  benchmark::DoNotOptimize(frame.constBits());
}

// ---- the bare QPainter baseline: what the engine drew, as screen geometry ----

struct Shape {
  // Screen points as projected. They are copied so the baseline later draws without the engine.
  std::vector<QPoint> points;
  // true draws with drawPolygon using pen and brush; false draws with drawPolyline using the pen
  // only.
  bool polygon;
  QPen pen;
  QBrush brush;
};
struct Baseline {
  QColor background, sea;
  std::vector<Shape> shapes;
  std::vector<std::pair<QPoint, QPen>> marks;  // point symbols (airports, navaids) as 5x5 outlines
  std::vector<std::pair<QPoint, QColor>> squares;
  std::vector<std::pair<QRect, std::vector<QString>>> labels;
  QFont font;
  int lineHeight = 0;
};

// Reads what the last paint left behind: each object's on-screen state bits, each aircraft's
// SymbolRect and TitleRect, and the LabelBook Drawn and Labelled flags. Build therefore calls it
// only after a FullFrame.
Baseline CaptureBaseline(TDuded3& globe) {
  Baseline b;
  b.background = ToQColor(globe.Color);
  b.sea = ToQColor(globe.GlobeColor());
  // Only layer indexes below LAYER_FLIGHTS count as static; aircraft are gathered separately
  // below.
  for (int l = 0; l < LAYER_FLIGHTS; ++l) {
    TGlobeLayer& layer = *globe.GetLayer(l);
    if (!layer.Visible()) continue;
    for (TGlobeObject* o : layer.Objects()) {
      // An object needs both osOnScreen and osPartlyVisible to enter the baseline.
      if (!(o->State & osOnScreen) || !(o->State & osPartlyVisible)) continue;
      // Point presenters become a single mark at the centroid's screen position, with no outline
      // projection.
      if (auto* point = dynamic_cast<TPointPresenter*>(o->Presenter())) {
        b.marks.push_back({globe.PointToScreen(o->Centroid()), ToQPen(point->PointPen().Spec())});
        continue;
      }
      // ProjectPoints returns the count n and leaves the screen points in PointBuffer1, which are
      // copied out immediately.
      const int n = globe.Model().ProjectPoints(*o);
      Shape s;
      s.points.assign(PointBuffer1(), PointBuffer1() + n);
      if (auto* poly = dynamic_cast<TPolygonPresenter*>(o->Presenter())) {
        s.polygon = true;
        s.pen = ToQPen(poly->PolygonPen().Spec());
        s.brush = ToQBrush(poly->PolygonBrush().Spec());
      } else if (auto* line = dynamic_cast<TPolylinePresenter*>(o->Presenter())) {
        s.polygon = false;
        s.pen = ToQPen(line->PolylinePen().Spec());
      } else {
        // Objects with any other presenter kind add nothing to the baseline.
        continue;
      }
      b.shapes.push_back(std::move(s));
    }
  }
  TGlobeLayer& aircraft = *globe.GetLayer(LAYER_FLIGHTS);
  const std::string name = "PACF";
  auto* pacf = dynamic_cast<TPointPresenter*>(aircraft.FindPresenter(&name, 0));
  // With no PACF presenter or no font handle, the default QFont is used and lineHeight follows it.
  if (pacf && pacf->TitleFont().Handle()) b.font = *pacf->TitleFont().Handle();
  b.lineHeight = QFontMetrics(b.font).height();
  const TLabelBook& book = LabelBook(globe);
  // Bounded by both counts, so a book shorter than the layer stops the walk early.
  for (int i = 0; i < aircraft.ObjectCount() && i < static_cast<int>(book.Aircraft.size()); ++i) {
    if (!book.Aircraft[i].Drawn) continue;
    TGlobeObject* o = aircraft.Objects()[i];
    // The square's centre is 4 pixels in from the symbol rectangle's top-left corner.
    b.squares.push_back({QPoint(o->SymbolRect.Left + 4, o->SymbolRect.Top + 4), QColor(0, 255, 0)});
    if (!book.Aircraft[i].Labelled) continue;
    const QRect box(QPoint(o->TitleRect.Left, o->TitleRect.Top), QPoint(o->TitleRect.Right, o->TitleRect.Bottom));
    // These are the same three text lines that Title appends after its header.
    b.labels.push_back({box, {"BAW117", "FL350 B744", "EGLL KJFK"}});
  }
  return b;
}

void DrawBaseline(const Baseline& b, QImage& image) {
  QPainter painter(&image);
  painter.setRenderHint(QPainter::Antialiasing, false);
  painter.fillRect(image.rect(), b.background);
  // Both fills cover the whole image, so only the sea colour remains visible.
  painter.fillRect(image.rect(), b.sea);
  for (const Shape& s : b.shapes) {
    painter.setPen(s.pen);
    if (s.polygon) {
      painter.setBrush(s.brush);
      painter.drawPolygon(s.points.data(), static_cast<int>(s.points.size()));
    } else {
      painter.drawPolyline(s.points.data(), static_cast<int>(s.points.size()));
    }
  }
  painter.setBrush(Qt::NoBrush);
  for (const auto& [c, pen] : b.marks) {
    painter.setPen(pen);
    painter.drawRect(c.x() - 2, c.y() - 2, 4, 4);
  }
  for (const auto& [c, colour] : b.squares) {
    painter.setPen(colour);
    // A closed five-point outline, with corners 2 pixels each side of the centre.
    const QPoint sq[5] = {c + QPoint(-2, -2), c + QPoint(2, -2), c + QPoint(2, 2), c + QPoint(-2, 2), c + QPoint(-2, -2)};
    painter.drawPolyline(sq, 5);
  }
  painter.setFont(b.font);
  painter.setPen(QColor(0, 255, 0));
  const QFontMetrics fm(b.font);
  for (const auto& [box, lines] : b.labels) {
    // The first line's baseline sits one ascent below the box top, and each later line is
    // lineHeight lower.
    int y = box.top() + fm.ascent();
    for (const QString& line : lines) {
      painter.drawText(QPoint(box.left(), y), line);
      y += b.lineHeight;
    }
  }
  painter.end();
  benchmark::DoNotOptimize(image.constBits());
}

// Released explicitly at the end of main, while the QGuiApplication still exists.
std::unique_ptr<Window> g_usa;       // map/USA.ml3 with the aircraft
std::unique_ptr<Window> g_allLayers; // map/USA.ml3 with every layer file loaded
std::unique_ptr<QImage> g_frame;
Baseline g_base;

// Both windows, the shared frame and the baseline are built once before any benchmark runs.
void Build() {
  g_frame = std::make_unique<QImage>(kWidth, kHeight, QImage::Format_RGB32);
  g_usa = std::make_unique<Window>();
  // A failed Open is only reported; the benchmarks still run on whatever was applied.
  if (!g_usa->view.Open(g_home + "map/USA.ml3").ok()) std::fprintf(stderr, "map/USA.ml3 did not apply fully\n");
  AddAircraft(g_usa->globe);
  FullFrame(g_usa->globe, *g_frame);  // extents and caches warm, as after the window's first paint
  // Captured right after the warm-up paint, so the baseline matches the frame the benchmarks
  // repeat.
  g_base = CaptureBaseline(g_usa->globe);

  g_allLayers = std::make_unique<Window>();
  g_allLayers->view.Open(g_home + "map/USA.ml3");
  // Switches on each layer still empty after Open, except clouds and NEXRAD. This gives the window
  // behind the field note "every layer file loaded".
  for (int i = 0; i < GEO_LAYER_COUNT; ++i)
    if (g_allLayers->globe.GetLayer(i)->ObjectCount() == 0 && i != LAYER_CLOUDS && i != LAYER_NEXRAD)
      g_allLayers->view.ToggleLayer(i);
  FullFrame(g_allLayers->globe, *g_frame);
}

void BM_BareQPainter(benchmark::State& state) {
  QImage image(kWidth, kHeight, QImage::Format_RGB32);
  for (auto _ : state) DrawBaseline(g_base, image);
  // Counters are set after the loop and report the baseline's sizes next to its time.
  state.counters["shapes"] = static_cast<double>(g_base.shapes.size());
  state.counters["marks"] = static_cast<double>(g_base.marks.size());
  state.counters["aircraft"] = static_cast<double>(g_base.squares.size());
  state.counters["labels"] = static_cast<double>(g_base.labels.size());
}

void BM_FullFrame(benchmark::State& state) {
  for (auto _ : state) FullFrame(g_usa->globe, *g_frame);
  // Taken from the last frame the loop painted.
  state.counters["drawn"] = LabelBook(g_usa->globe).DrawnAircraft;
}

// The button is pressed once at the centre. Each iteration moves the pointer to cx+100 or back to
// cx, so every step drags 100 pixels and the view does not drift away over many iterations. Only
// Paint follows, with no Redraw.
void BM_PanStep(benchmark::State& state) {
  TDuded3& g = g_usa->globe;
  const int cx = kWidth / 2, cy = kHeight / 2;
  g.MouseDown(TGlobeMouseButton::mzbLeft, 0, cx, cy);
  bool out = false;
  for (auto _ : state) {
    out = !out;
    g.MouseMove(0, out ? cx + 100 : cx, cy);  // each step drags 100 pixels
    QPainter p(g_frame.get());
    g.Paint(p);
    p.end();
    benchmark::DoNotOptimize(g_frame->constBits());
  }
  // Releases the drag, so later benchmarks do not run with the left button held.
  g.MouseUp(TGlobeMouseButton::mzbLeft, 0, cx, cy);
}

void BM_StaticRenderAllLayers(benchmark::State& state) {
  for (auto _ : state) FullFrame(g_allLayers->globe, *g_frame);
}

void BM_RecolorMapAllLayers(benchmark::State& state) {
  bool relief = false;
  for (auto _ : state) {
    // Alternating Relief and Plain means two consecutive iterations never apply the same scheme.
    relief = !relief;
    g_allLayers->shared.colors.ApplyColorScheme(relief ? MapColorScheme::Relief : MapColorScheme::Plain);
    g_allLayers->view.Recolor();
  }
}

void BM_OpenWindow(benchmark::State& state) {
  QImage frame(kWidth, kHeight, QImage::Format_RGB32);
  // Construction, Open, the first paint and the Window's destruction at the end of the body are
  // all timed.
  for (auto _ : state) {
    Window w;
    w.view.Open(g_home + "map/USA.ml3");
    QPainter p(&frame);
    w.globe.Paint(p);
    p.end();
    benchmark::DoNotOptimize(frame.constBits());
  }
}

// The first frame of a window just opened from the file, without the opening.
void BM_FirstFrameAlone(benchmark::State& state) {
  QImage frame(kWidth, kHeight, QImage::Format_RGB32);
  for (auto _ : state) {
    // Building and opening, and later destroying, run with the clock paused, so only the first
    // Paint is measured.
    state.PauseTiming();
    auto w = std::make_unique<Window>();
    w->view.Open(g_home + "map/USA.ml3");
    state.ResumeTiming();
    QPainter p(&frame);
    w->globe.Paint(p);
    p.end();
    benchmark::DoNotOptimize(frame.constBits());
    state.PauseTiming();
    w.reset();
    state.ResumeTiming();
  }
}

// Each benchmark runs for at least two seconds.
BENCHMARK(BM_BareQPainter)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_FullFrame)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_PanStep)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_StaticRenderAllLayers)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_RecolorMapAllLayers)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_OpenWindow)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_FirstFrameAlone)->Unit(benchmark::kMillisecond)->MinTime(2.0);

}  // namespace

int main(int argc, char** argv) {
  int qargc = 1;
  QGuiApplication app(qargc, argv);
  benchmark::Initialize(&argc, argv);
  // i + 1 < argc guarantees a value after --home; if the flag repeats, the last one wins.
  for (int i = 1; i + 1 < argc; ++i)
    if (std::string(argv[i]) == "--home") g_home = argv[i + 1];
  if (g_home.empty() && std::getenv("SKYLOOM_HOME")) g_home = std::getenv("SKYLOOM_HOME");
  // The home folder `make demo` generates in the checkout.
  if (g_home.empty()) g_home = std::string(SKYLOOM_SOURCE_DIR) + "/home";
  if (!g_home.empty() && g_home.back() != '/') g_home += '/';
  // Without map/USA.ml3, every ratio is reported as not run and the program exits with 0.
  if (g_home.empty() || !std::filesystem::exists(g_home + "map/USA.ml3")) {
    std::printf("bench_mapwin needs a generated home folder: SKYLOOM_HOME=DIR or --home DIR (with map/USA.ml3)\n");
    ReportNotRun("mapwin_full_frame", "<=1.3");
    ReportNotRun("mapwin_pan_step", "<=0.5");
    ReportNotRun("mapwin_recolor", "<=0.2");
    ReportNotRun("mapwin_open");
    return 0;
  }
  Build();
  std::printf("== %zu outlines, %zu point marks, %zu aircraft drawn, %zu labels\n", g_base.shapes.size(),
              g_base.marks.size(), g_base.squares.size(), g_base.labels.size());
  CollectingReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  // Each ratio is the first benchmark's CPU time divided by the second's.
  ReportCpuRatio(reporter, "mapwin_full_frame", "full frame / bare QPainter", "BM_FullFrame", "BM_BareQPainter", "<=1.3");
  ReportCpuRatio(reporter, "mapwin_pan_step", "100-pixel pan step / full frame", "BM_PanStep", "BM_FullFrame", "<=0.5");
  ReportCpuRatio(reporter, "mapwin_recolor", "RecolorMap / full static render (all layers)", "BM_RecolorMapAllLayers",
        "BM_StaticRenderAllLayers", "<=0.2");
  ReportCpuRatio(reporter, "mapwin_open", "opening from map/USA.ml3 / its first frame alone", "BM_OpenWindow",
        "BM_FirstFrameAlone", "-");
  // The windows and the frame go before app does, at the end of main.
  g_usa.reset();
  g_allLayers.reset();
  g_frame.reset();
  benchmark::Shutdown();
  return 0;
}
