// A full paint of 20,000 aircraft (the first 100 drawn with labels) over a land layer and a country-border layer
// at 1920x1080 through the engine (visibility pass, projection, the aircraft kind of the point presenter with
// its title parsing, filtering, bookkeeping and labels) against drawing the same polygons, polylines, squares,
// leaders, bars and label texts with bare QPainter calls, in the same run. Prints the ratio (goal: at most 1.5)
// and the frame time.
#include <benchmark/benchmark.h>

#include "BenchReporter.h"

#include <QFontMetrics>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>

#include <cstdio>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "globe/aviation/AviationPainter.h"
#include "globe/aviation/AviationSymbols.h"
#include "globe/engine/Duded3.h"
#include "globe/engine/GlobeLayer.h"
#include "globe/engine/GlobeObject.h"
#include "globe/engine/GlobePresenter.h"
#include "globe/engine/PointPresenter.h"
#include "globe/engine/SampleWorld.h"

namespace {

using namespace skyloom;

// The number of aircraft objects and of label-book entries; Build's two loops over i rely on both
// having this length.
constexpr int kAircraft = 20000;

struct Shape {
  std::vector<QPoint> points;
  bool polygon;
  QPen pen;
  QBrush brush;
};

struct Label {
  QPoint start, end, barFrom, barTo;
  QRect box;
  std::vector<QString> lines;
};

// Everything the bare-QPainter side draws, filled once by Build from the engine's own first paint
// so both sides draw the same geometry.
struct Baseline {
  std::vector<Shape> shapes;
  std::vector<std::pair<QPoint, QColor>> squares;
  std::vector<Label> labels;
  QFont font;
  int lineHeight = 0;
};

std::unique_ptr<TDuded3> g_globe;
TGlobeLayer* g_aircraft = nullptr;
Baseline g_base;

// Prefixes the record text with a fixed 37-character head. For code 5, index 42 and trend '+', the
// head is 309500800000+BAW117    EGLLKJFK000042, so the six-digit index makes every title
// different.
std::string Title(int code, int index, const std::string& text, char trend) {
  char head[64];
  std::snprintf(head, sizeof head, "3%02d%d%03d0000%c%c%-10s%-4s%-4s%06d", 9, code, 8, '0', trend, "BAW117", "EGLL",
                "KJFK", index);
  return head + text;
}

// Clears every aircraft's Drawn and Labelled flags and the drawn count, so each call starts from
// the same book state as the first paint, not from the previous frame's.
void FullPaint() {
  TLabelBook& book = LabelBook(*g_globe);
  for (TLabelBook::TAircraft& a : book.Aircraft) a.Drawn = a.Labelled = false;
  book.DrawnAircraft = 0;
  g_globe->RedrawPending = true;
  g_globe->RenderLayers();
  g_globe->RedrawPending = false;
  g_globe->Canvas().EndPaint();
}

void Build() {
  g_globe = std::make_unique<TDuded3>();
  AviationPainter(*g_globe);
  g_globe->SetClientSize(1920, 1080);
  g_globe->SetProjection(TGlobeProjection::gpCartesian);
  g_globe->SetZoom(0);
  TSampleWorldSpec land;
  land.polygons = 1000;
  land.polygonPoints = 40;
  land.polylinePoints = 0;
  land.towns = 0;
  BuildSampleWorld(*g_globe->AddLayer("Land"), land);
  TSampleWorldSpec countries;
  countries.polygons = 0;
  countries.polylinePoints = 60000;
  countries.riverPoints = 300;
  countries.towns = 0;
  countries.seed = 7;
  BuildSampleWorld(*g_globe->AddLayer("Countries"), countries);

  // Added third, after Land and Countries, so it is layer 2 and outside the baseline's outline
  // loop.
  g_aircraft = g_globe->AddLayer("LACF");
  auto* pacf = CreatePresenter<TPointPresenter>(g_aircraft, 1, "PACF");
  pacf->PointType = TPointPresenterType::ppacf;
  pacf->TitleFont().SetFontSize(11);
  std::mt19937 rng(42);
  std::uniform_real_distribution<double> lon(-175, 175), lat(-70, 75);
  // A trend index of 0, 1 or 2 picks '+', '-' or '='; code stays one digit, so the head keeps its
  // 37 characters.
  std::uniform_int_distribution<int> code(2, 9), trend(0, 2);
  const char trends[] = {'+', '-', '='};
  for (int i = 0; i < kAircraft; ++i) {
    auto* o = TGlobeObject::CreateObject<TGeoDataObject>(
        g_aircraft, pacf, 0, Title(code(rng), i, "BAW117\nFL350 B744\nEGLL KJFK", trends[trend(rng)]));
    o->Add({DegreesToGU(lon(rng)), DegreesToGU(lat(rng)), 0});
    o->Add({0, 0, 0});
    // One book entry per object, pushed in creation order, so entry i in the loop below belongs to
    // Objects()[i].
    LabelBook(*g_globe).Aircraft.push_back({false, 2, false});
  }
  g_globe->ViewChanged = true;
  g_globe->RedrawPending = true;
  g_globe->DrawBackground();
  FullPaint();
  g_globe->ViewChanged = false;

  // What the engine drew, for the baseline: the projected outlines, each aircraft's square in its trend colour,
  // and the labelled aircraft's leader, bar and text lines.
  g_base = {};
  // Layers 0 and 1 are Land and Countries, in the order Build added them.
  for (int l = 0; l < 2; ++l)
    for (TGlobeObject* o : g_globe->GetLayer(l)->Objects()) {
      if (!(o->State & osOnScreen) || !(o->State & osPartlyVisible)) continue;
      // Returns how many screen points it wrote to PointBuffer1; they are copied into the shape
      // before the next object is projected.
      const int n = g_globe->Model().ProjectPoints(*o);
      Shape s;
      s.points.assign(PointBuffer1(), PointBuffer1() + n);
      if (auto* poly = dynamic_cast<TPolygonPresenter*>(o->Presenter())) {
        s.polygon = true;
        s.pen = ToQPen(poly->PolygonPen().Spec());
        s.brush = ToQBrush(poly->PolygonBrush().Spec());
      } else if (auto* line = dynamic_cast<TPolylinePresenter*>(o->Presenter())) {
        s.polygon = false;
        s.pen = ToQPen(line->PolylinePen().Spec());
      }
      g_base.shapes.push_back(std::move(s));
    }
  g_base.font = *pacf->TitleFont().Handle();
  g_base.lineHeight = pacf->TitleFont().FontSize();
  // Indexed by trend: '+' takes the first colour, '-' the second, and anything else, including
  // '=', the third.
  const QColor colours[] = {ToQColor(0x0000FF), ToQColor(0x80FFFF), ToQColor(0x00FF00)};
  for (int i = 0; i < kAircraft; ++i) {
    // Aircraft the paint did not draw get neither a square nor a label, so the baseline's counts
    // follow the engine's.
    if (!LabelBook(*g_globe).Aircraft[i].Drawn) continue;
    TGlobeObject* o = g_aircraft->Objects()[i];
    const TFlightLabelRecord r = ParseFlightLabelRecord(o->Title());
    // The square's centre is 4 pixels right of and below the symbol rectangle's top-left corner.
    const QPoint c(o->SymbolRect.Left + 4, o->SymbolRect.Top + 4);
    g_base.squares.push_back({c, colours[r.Trend == '+' ? 0 : r.Trend == '-' ? 1 : 2]});
    if (!LabelBook(*g_globe).Aircraft[i].Labelled) continue;
    Label l;
    // The leader rises 10 pixels above the centre and then r.Leader more. For centre (100, 200)
    // and Leader 15 it runs from (100, 190) to (100, 175), and the bar from (90, 175) to (110,
    // 175).
    l.start = c + QPoint(0, -10);
    l.end = l.start + QPoint(0, -r.Leader);
    l.barFrom = l.end + QPoint(-10, 0);
    l.barTo = l.end + QPoint(10, 0);
    l.box = QRect(QPoint(o->TitleRect.Left, o->TitleRect.Top), QPoint(o->TitleRect.Right, o->TitleRect.Bottom));
    // The same three lines that follow the head in every Title, split at their newlines.
    for (const char* t : {"BAW117", "FL350 B744", "EGLL KJFK"}) l.lines.push_back(QString::fromLatin1(t));
    g_base.labels.push_back(std::move(l));
  }
}

void BM_BareQPainter(benchmark::State& state) {
  QImage image(1920, 1080, QImage::Format_RGB32);
  for (auto _ : state) {
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing, false);
    for (const Shape& s : g_base.shapes) {
      painter.setPen(s.pen);
      if (s.polygon) {
        painter.setBrush(s.brush);
        painter.drawPolygon(s.points.data(), static_cast<int>(s.points.size()));
      } else {
        painter.drawPolyline(s.points.data(), static_cast<int>(s.points.size()));
      }
    }
    for (const auto& [c, colour] : g_base.squares) {
      painter.setPen(colour);
      // Five points close the outline by repeating the first corner, giving a 4 by 4 pixel square
      // around c.
      const QPoint sq[5] = {c + QPoint(-2, -2), c + QPoint(2, -2), c + QPoint(2, 2), c + QPoint(-2, 2), c + QPoint(-2, -2)};
      painter.drawPolyline(sq, 5);
    }
    painter.setFont(g_base.font);
    const QFontMetrics fm(g_base.font);
    for (const Label& l : g_base.labels) {
      painter.setPen(Qt::red);
      painter.drawLine(l.start, l.end);
      painter.drawLine(l.barFrom, l.barTo);
      // The first baseline sits one ascent below the title box's top; later lines step by
      // lineHeight, the font size read in Build, not by fm.height().
      int y = l.box.top() + fm.ascent();
      for (const QString& line : l.lines) {
        painter.drawText(QPoint(l.box.left(), y), line);
        y += g_base.lineHeight;
      }
    }
    painter.end();
    benchmark::DoNotOptimize(image.constBits());
  }
  state.counters["shapes"] = static_cast<double>(g_base.shapes.size());
  state.counters["aircraft"] = static_cast<double>(g_base.squares.size());
  state.counters["labels"] = static_cast<double>(g_base.labels.size());
}

void BM_EngineFullPaint(benchmark::State& state) {
  for (auto _ : state) {
    FullPaint();
    benchmark::DoNotOptimize(g_globe->Canvas().Image().constBits());
  }
  state.counters["drawn"] = LabelBook(*g_globe).DrawnAircraft;
}

BENCHMARK(BM_BareQPainter)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_EngineFullPaint)->Unit(benchmark::kMillisecond)->MinTime(2.0);

}  // namespace

int main(int argc, char** argv) {
  // Qt is given a count of 1, so it sees only the program name and leaves the benchmark flags to
  // benchmark::Initialize.
  int qargc = 1;
  QGuiApplication app(qargc, argv);
  benchmark::Initialize(&argc, argv);
  // Built once, after the QGuiApplication exists (font and text drawing need it) and before either
  // benchmark runs.
  Build();
  std::printf("== %zu shapes, %zu aircraft drawn, %zu labels\n", g_base.shapes.size(), g_base.squares.size(),
              g_base.labels.size());
  CollectingReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  // operator[] yields 0 for a benchmark that was filtered out or skipped, so the ratio line is
  // then left out.
  const double base = reporter.cpuMs["BM_BareQPainter"], engine = reporter.cpuMs["BM_EngineFullPaint"];
  if (base > 0 && engine > 0)
    std::printf("ratio engine / bare QPainter: %.2f (%.2f ms vs %.2f ms CPU; goal <= 1.5); frame time %.2f ms\n",
                engine / base, engine, base, reporter.realMs["BM_EngineFullPaint"]);
  // Destroyed here while the QGuiApplication still lives; app is destroyed only when main returns.
  g_globe.reset();
  benchmark::Shutdown();
  return 0;
}
