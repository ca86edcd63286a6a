// The flight layer: the title record and label text, moving labels by hand, the overlap test, the label passes
// over small globes, and the map window set's symbol steps across a reload.
#include <gtest/gtest.h>

#include <QMainWindow>
#include <QMdiArea>

#include <functional>
#include <stdexcept>

#include "flightdata/FlightDataFile.h"
#include "flightdata/FlightLoader.h"
#include "flightdata/FlightSelection.h"
#include "tests/flightdata/RecordBuilder.h"
#include "flightdata/Tfligmodu.h"
#include "globe/aviation/AviationPainter.h"
#include "globe/aviation/AviationSymbols.h"
#include "globe/engine/Duded3.h"
#include "globe/aviation/FlightDrawHost.h"
#include "globe/engine/GlobeCanvas.h"
#include "globe/engine/GlobeLayer.h"
#include "globe/engine/GlobeObject.h"
#include "globe/engine/GlobeUnits.h"
#include "globe/engine/PointPresenter.h"
#include "globe/engine/Projection.h"
#include "mapwin/FlightLabelMove.h"
#include "mapwin/FlightSymbols.h"
#include "mapwin/LabelOverlap.h"
#include "mapwin/LabelPasses.h"
#include "mapwin/MapLayers.h"
#include "mapwin/MapWindowSet.h"
#include "MapwinTestSupport.h"
#include "mapwin/TglobForm.h"
#include "platform/Text.h"

namespace skyloom {
namespace {

// ---- title record and label text ----

struct TitleCase {
  const char* name;
  test::Record record;
  std::string text;        // FlightLabelText
  std::string heading;     // positions 9-11
  char trend;              // position 13
};

// Pads or cuts origin and destination to four characters each, giving the eight-character route
// field that starts at position 23. An empty origin becomes four spaces, so the "destination only"
// row expects "    KJFK" there.
std::string FitCodes(const test::Record& r) {
  std::string o = r.origin, d = r.destination;
  o.resize(4, ' ');
  d.resize(4, ' ');
  return o + d;
}

// Builds a DAL42 record from KATL to KJFK and lets the row change it. The other defaults come from
// test::Record; the expectations show they give FL350, type B744 and heading 270.
test::Record With(std::function<void(test::Record&)> change) {
  test::Record r;
  r.id = "DAL42";
  r.origin = "KATL";
  r.destination = "KJFK";
  change(r);
  return r;
}

TEST(FlightTitle, LabelTextAndTitleFieldsForTheCasesThatShapeThem) {
  // Each row changes one thing about the default record. A missing route end shows as "-", a route
  // with neither end drops its line, and losing both altitude and type drops the second line.
  const std::vector<TitleCase> cases = {
      {"blank heading", With([](test::Record& r) { r.heading = ""; }), "DAL42\nFL350 B744\nKATL KJFK", "000", '-'},
      {"flight level", With([](test::Record&) {}), "DAL42\nFL350 B744\nKATL KJFK", "270", '-'},
      {"feet below five digits", With([](test::Record& r) { r.altitude = "9500"; r.vrate = "800"; }),
       "DAL42\n9500FT B744\nKATL KJFK", "270", '+'},
      {"no altitude, no type", With([](test::Record& r) { r.altitude = ""; r.type = ""; }), "DAL42\nKATL KJFK", "270",
       '-'},
      {"no route", With([](test::Record& r) { r.origin = ""; r.destination = ""; }), "DAL42\nFL350 B744", "270", '-'},
      {"destination only", With([](test::Record& r) { r.origin = ""; }), "DAL42\nFL350 B744\n- KJFK", "270", '-'},
      {"trend N/A", With([](test::Record& r) { r.vrate = "N/A"; r.heading = "5"; }), "DAL42\nFL350 B744\nKATL KJFK",
       "005", '0'},
  };
  for (const TitleCase& c : cases) {
    // A fresh store per row holds only this record, at line index 0.
    FlightStore store;
    store.MutableLines() = {c.record.Line()};
    EXPECT_EQ(FlightLabelText(store, 0), c.text) << c.name;
    const std::string title = FlightSymbolTitle(CreationTitle(7, 0), store, 0);
    const std::vector<std::string> lines = aviation::SplitLines(c.text);
    std::size_t longest = 0;
    for (const std::string& l : lines) longest = std::max(longest, l.size());
    // The first three characters are the line count and the longest line's width in two digits.
    // For "DAL42\nFL350 B744\nKATL KJFK" that is 3 lines with "FL350 B744" 10 long, so "310".
    EXPECT_EQ(title.substr(0, 3), std::to_string(lines.size()) + ZeroPad(static_cast<long long>(longest), 2)) << c.name;
    EXPECT_EQ(title.substr(3, 5), "70080") << c.name << ": code and distance carry over, no double bar";
    // The heading is zero-padded to three digits: a blank heading gives "000" and "5" gives "005".
    EXPECT_EQ(title.substr(8, 3), c.heading) << c.name;
    EXPECT_EQ(title[11], '0') << c.name << ": an airline call sign";
    EXPECT_EQ(title[12], c.trend) << c.name;
    // The flight id field is ten characters, padded with spaces.
    EXPECT_EQ(title.substr(13, 10), "DAL42     ") << c.name;
    EXPECT_EQ(title.substr(23, 8), FitCodes(c.record)) << c.name;
    // The line index field holds index 0 written as six digits.
    EXPECT_EQ(title.substr(31, 6), "000000") << c.name;
    // From position 37 to the end, the title carries the label text itself, newlines included.
    EXPECT_EQ(title.substr(37), c.text) << c.name;
    // The presenter reads the same record back.
    const TFlightLabelRecord rec = ParseFlightLabelRecord(title);
    EXPECT_EQ(rec.Code, 7) << c.name;
    EXPECT_EQ(rec.LineIndex, 0) << c.name;
  }
}


TEST(FlightTitle, FieldsAreCutToTheirWidthsSoThePresenterReadsEveryPositionRight) {
  FlightStore store;
  // A line index past six digits: the index field stays blank and the symbol stays hidden.
  store.MutableLines().resize(1000001);
  test::Record r;
  r.id = "N123AB";
  store.MutableLines()[1000000] = r.Line();
  // The old title here carries code 4 and distance 999, and the rebuilt title keeps both.
  const std::string title = FlightSymbolTitle("0004999", store, 1000000);
  EXPECT_EQ(title.substr(3, 4), "4999");
  EXPECT_EQ(title[11], '1') << "a general aviation registration";
  EXPECT_EQ(title.substr(31, 6), "      ");
  EXPECT_EQ(title.substr(37, 6), "N123AB");
  EXPECT_FALSE(ParseFlightLabelRecord(title).HasIndex);
  // An old title whose code and distance are no digits starts again from the creation values.
  EXPECT_EQ(FlightSymbolTitle("00?x12", store, 1000000).substr(3, 4), "0008");

  // The same seven-digit index runs through placement, on a layer set without a track layer.
  TDuded3 globe;
  TGlobeLayer& layer = *globe.AddLayer("LACF");
  CreatePresenter<TPointPresenter>(&layer, 1, "PACF");
  const FlightLayers layers{globe, layer, nullptr};
  AddFlightSymbol(layers, 1000000, 3);
  PlaceFlightSymbol(layers, store, 1000000, 0);
  // With no index to write, placing leaves the symbol hidden, and the layer reports -1 for its
  // line.
  EXPECT_TRUE(layer.GetObject(0)->Hidden());
  EXPECT_EQ(LineIndexOfSymbol(layer, 0), -1);
}

TEST(FlightSymbols, SymbolTrackAndBookEntryComeAndGoTogether) {
  TDuded3 globe;
  TGlobeLayer& tracks = *globe.AddLayer("LFRT");
  CreatePresenter<TPolylinePresenter>(&tracks, 1, "PFRT");
  TGlobeLayer& symbols = *globe.AddLayer("LACF");
  CreatePresenter<TPointPresenter>(&symbols, 1, "PACF");
  const FlightLayers layers{globe, symbols, &tracks};
  // Each AddFlightSymbol appends a symbol, a track and a label book entry at the same position,
  // here all with code 2.
  for (int line : {4, 7, 9}) AddFlightSymbol(layers, line, 2);
  TGlobeObject* first = symbols.GetObject(0);
  EXPECT_EQ(first->Title(), "0002008099900000" "04");
  EXPECT_TRUE(first->Hidden());
  // A new symbol holds two points, while its track holds none and stays hidden until
  // SetFlightTrack fills it.
  EXPECT_EQ(first->Count(), 2);
  EXPECT_EQ(tracks.GetObject(0)->Count(), 0);
  EXPECT_TRUE(tracks.GetObject(0)->Hidden());
  ASSERT_EQ(LabelBook(globe).Aircraft.size(), 3u);
  EXPECT_EQ(LabelBook(globe).Aircraft[2].LayerIndex, symbols.Index());

  // Entry 2 gets a track and a drawn flag, so that after entry 1 is removed both can be seen at
  // index 1.
  SetFlightTrack(layers, 2, {{1, 2, 0}, {3, 4, 0}});
  LabelBook(globe).Aircraft[2].Drawn = true;
  RemoveFlightSymbol(layers, 1);
  ASSERT_EQ(symbols.ObjectCount(), 2);
  ASSERT_EQ(tracks.ObjectCount(), 2);
  ASSERT_EQ(LabelBook(globe).Aircraft.size(), 2u);
  EXPECT_EQ(symbols.GetObject(1)->Title(), "0002008099900000" "09") << "the entries after the removed one move down together";
  EXPECT_EQ(LineIndexOfSymbol(symbols, 1), -1) << "the creation title has no line index where a placed one keeps it";
  EXPECT_TRUE(LabelBook(globe).Aircraft[1].Drawn);
  const std::vector<TrackPoint> track = FlightTrackPoints(layers, 1);
  ASSERT_EQ(track.size(), 2u);
  EXPECT_EQ(track[1].x, 3);
  EXPECT_FALSE(tracks.GetObject(1)->Hidden());

  RemoveFlightSymbol(layers, 5);  // no such symbol: nothing happens
  // Empties all three lists in one call.
  RemoveAllFlightSymbols(layers);
  EXPECT_EQ(symbols.ObjectCount(), 0);
  EXPECT_EQ(tracks.ObjectCount(), 0);
  EXPECT_TRUE(LabelBook(globe).Aircraft.empty());
}

// ---- moving a label by hand ----

TEST(FlightLabelMove, BearingPicksTheCodeAndTheAxisTheDistance) {
  struct Case {
    const char* name;
    int dx, dy;  // pointer minus symbol, screen pixels (y down)
    LabelMove expected;
  };
  // The bearing, clockwise from straight up, picks one of eight codes in 45-degree sectors centred
  // on the axes: up 5, up-right 6, right 3, down-right 9, down 8, down-left 7, left 2, up-left 4.
  // The distance is one axis offset minus 10, held between 0 and 999: |dy| for up and down, |dx|
  // otherwise. So (42, -100) gives 32 and (1500, 0) gives 999.
  const std::vector<Case> cases = {
      {"same pixel", 0, 0, {5, 0}},
      {"30 straight above", 0, -30, {5, 20}},
      {"5 to the right", 5, 0, {3, 0}},
      // 22.5 degrees lies between atan(41/99) = 22.49 and atan(42/100) = 22.78.
      {"just before 22.5", 41, -99, {5, 89}},
      {"just after 22.5", 42, -100, {6, 32}},
      {"45 exactly", 50, -50, {6, 40}},
      {"just before 67.5", 99, -42, {6, 89}},  // 67.22
      {"just after 67.5", 100, -41, {3, 90}},  // 67.71
      {"straight right", 40, 0, {3, 30}},
      {"just before 112.5", 100, 41, {3, 90}},  // 112.29
      {"just after 112.5", 100, 42, {9, 90}},   // 112.78
      {"just before 157.5", 42, 100, {9, 32}},  // 157.22
      {"just after 157.5", 41, 99, {8, 89}},    // 157.50, tan 22.5 being 0.41421 > 41/99
      {"straight below", 0, 40, {8, 30}},
      {"just before 202.5", -41, 100, {8, 90}},  // 202.30
      {"just after 202.5", -42, 100, {7, 32}},   // 202.78
      {"just before 247.5", -99, 42, {7, 89}},   // 247.01
      {"just after 247.5", -100, 41, {2, 90}},   // 247.71
      {"straight left", -40, 0, {2, 30}},
      {"just before 292.5", -100, -41, {2, 90}},  // 292.29
      {"just after 292.5", -100, -42, {4, 90}},   // 292.78
      {"just before 337.5", -42, -100, {4, 32}},  // 337.22
      {"just after 337.5", -41, -99, {5, 89}},    // 337.50
      {"1,500 px away", 1500, 0, {3, 999}},
      {"1,500 px above", 0, -1500, {5, 999}},
  };
  for (const Case& c : cases) {
    // The symbol sits at (400, 300). Each failure prints the bearing to show which side of a
    // sector boundary the case fell on.
    EXPECT_EQ(LabelMoveFor(400, 300, 400 + c.dx, 300 + c.dy), c.expected)
        << c.name << " (bearing " << ScreenBearing(400, 300, 400 + c.dx, 300 + c.dy) << ")";
  }
}

TEST(FlightLabelMove, WritesCodeAndDistanceAndKeepsTheRestOfTheTitle) {
  TDuded3 globe;
  TGlobeLayer& layer = *globe.AddLayer("LACF");
  // This title has two lines of width 06, code 9, distance 012, heading 270, an airline mark '0'
  // and trend '-', then the id, route, index 000012 and text.
  auto* o = TGlobeObject::CreateObject<TGeoDataObject>(&layer, nullptr, 0, "2069012027000-DAL42     KATLKJFK000012DAL42");
  // Only positions 3 to 6 change: code 5, and distance 20 written as "020".
  ApplyLabelMove(*o, {5, 20});
  EXPECT_EQ(o->Title(), "2065020027000-DAL42     KATLKJFK000012DAL42");
  // Distance 999 fills the three-digit field exactly.
  ApplyLabelMove(*o, {3, 999});
  EXPECT_EQ(o->Title(), "2063999027000-DAL42     KATLKJFK000012DAL42");
}

// ---- overlap test ----

TEST(LabelOverlap, TrueIntersectionWithInclusiveBounds) {
  struct Case {
    const char* name;
    TGlobeRect a, b;
    bool overlap;
  };
  // Both bounds are inclusive, so rectangles sharing an edge or a single corner pixel overlap,
  // while a one-pixel gap does not. An empty or inverted rectangle overlaps nothing, itself
  // included.
  const std::vector<Case> cases = {
      {"corner inside", {0, 0, 10, 10}, {8, 8, 20, 20}, true},
      {"other inside (centre inside)", {0, 0, 100, 100}, {40, 40, 60, 60}, true},
      {"touching edges", {0, 0, 10, 10}, {10, 0, 20, 10}, true},
      {"touching corners", {0, 0, 10, 10}, {10, 10, 20, 20}, true},
      {"one pixel apart", {0, 0, 10, 10}, {11, 0, 20, 10}, false},
      {"crossing bars", {0, 40, 100, 50}, {45, 0, 55, 100}, true},
      {"apart vertically", {0, 0, 10, 10}, {0, 20, 10, 30}, false},
      {"empty rectangle", NO_TITLE_RECT, {-5, -5, 5, 5}, false},
      {"empty against empty", NO_TITLE_RECT, NO_TITLE_RECT, false},
      {"inverted rectangle", {10, 10, 0, 0}, {0, 0, 20, 20}, false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(LabelRectsOverlap(c.a, c.b), c.overlap) << c.name;
    // Every case also runs with the arguments swapped, since the result must not depend on their
    // order.
    EXPECT_EQ(LabelRectsOverlap(c.b, c.a), c.overlap) << c.name << " (swapped)";
  }
  // A pixel on the bottom-right corner counts as inside.
  EXPECT_TRUE(PixelInLabelRect({0, 0, 10, 10}, 10, 10));
  EXPECT_FALSE(PixelInLabelRect(NO_TITLE_RECT, 0, 0));
}

// ---- label passes ----

class PassHost : public IFlightDrawHost {
 public:
  // Reports the shared layout flag and remembers whether it was asked while the flag was up. Tests
  // use this to see that the pass raised the flag before measuring.
  bool LayoutPass() const override {
    if (LayoutPassRunning()) sawLayout = true;
    return LayoutPassRunning();
  }
  // A fixed 7 pixels per character makes label sizes exact: six characters are 42 pixels wide.
  int LabelCharWidth() const override {
    // Throwing here lets a test check that the pass lowers its flag even when measuring fails.
    if (throwOnMeasure) throw std::runtime_error("measuring failed");
    return 7;
  }
  int MeasureLabelText(const std::string& text) const override {
    if (throwOnMeasure) throw std::runtime_error("measuring failed");
    return 7 * static_cast<int>(text.size());
  }
  // The field is mutable because LayoutPass is const.
  mutable bool sawLayout = false;
  bool throwOnMeasure = false;
};

class LabelPassTest : public ::testing::Test {
 protected:
  void SetUp() override {
    mapwintest::EnsureGuiApp();
    // A fixed view size and altitude make the screen-to-globe conversions in At repeatable from
    // run to run.
    globe.SetClientSize(800, 600);
    globe.SetAltitude(10000000);
    // The host answers the measuring and layout calls for this globe; TearDown detaches it again.
    SetFlightDrawHost(globe, &host);
    flights = globe.AddLayer("LACF");
    auto* pacf = CreatePresenter<TPointPresenter>(flights, 1, "PACF");
    // Every Flight symbol uses this presenter: ppacf points with 10-point titles aligned right.
    pacf->PointType = TPointPresenterType::ppacf;
    pacf->TitleFont().SetFontSize(10);
    pacf->SetTitleAlignment(TTitleAlignment::taRight);
  }
  void TearDown() override { SetFlightDrawHost(globe, nullptr); }

  TGlobePoint At(int x, int y) {
    TGlobePoint p;
    // The test fails if the pixel misses the globe.
    EXPECT_TRUE(globe.ScreenToLL(x, y, p));
    return p;
  }
  // Two label lines of six characters (42 x 20 pixels), leader 8.
  TGeoDataObject* Flight(int x, int y, int code, bool hidden = false) {
    // The line number is the count of symbols so far. It goes into the id, the index field and the
    // text, so each title differs.
    const int line = flights->ObjectCount();
    // The title is built by hand: 2 lines of width 06, the code, distance 008, zeros through
    // position 12, id TST plus three digits padded to ten, the route, a six-digit index, then the
    // text. The code must be one digit or every later field shifts.
    const std::string title = "206" + std::to_string(code) + "008000000TST" + ZeroPad(line, 3) + "    " + "KATLKJFK" +
                              ZeroPad(line, 6) + "TST" + ZeroPad(line, 3) + "\nFL350";
    auto* o = TGlobeObject::CreateObject<TGeoDataObject>(flights, flights->GetPresenter(0), 0, title);
    const TGlobePoint p = At(x, y);
    o->Add(p);
    o->Add(p);
    o->SetHidden(hidden);
    // Each symbol needs a label book entry at its own index, as AddFlightSymbol would add.
    LabelBook(globe).Aircraft.push_back({false, flights->Index(), false});
    return o;
  }
  // The code is a single digit, so subtracting '0' gives its value.
  static int Code(const TGlobeObject* o) { return o->Title()[TITLE_CODE_POS] - '0'; }

  PassHost host;
  TDuded3 globe;
  TGlobeLayer* flights = nullptr;
};

TEST_F(LabelPassTest, AHandfulOfFlightsEndsWithTheExpectedCodes) {
  // A's label south-east covers B's symbol; north-west it is free (D there is hidden and does not count).
  auto* a = Flight(300, 300, 9);
  auto* b = Flight(330, 320, 3);
  auto* c = Flight(600, 100, 0);
  auto* d = Flight(260, 275, 2, true);
  ArrangeFlightLabels(globe, *flights);
  // Code 4 puts A's label up-left, clear of B's symbol.
  EXPECT_EQ(Code(a), 4);
  EXPECT_EQ(Code(b), 3);
  EXPECT_EQ(Code(c), 9) << "a label without position gets the first of the cycle";
  EXPECT_EQ(Code(d), 2) << "hidden symbols are left alone";
  std::vector<bool> drawn;
  for (const TLabelBook::TAircraft& e : LabelBook(globe).Aircraft) drawn.push_back(e.Drawn);
  EXPECT_EQ(drawn, (std::vector<bool>{true, true, true, false}));
  // With 42 by 20 labels, the up-left label ends 18 pixels left of and 15 above the symbol point:
  // x from 240 to 282, y from 265 to 285.
  EXPECT_EQ(a->TitleRect, (TGlobeRect{300 - 60, 300 - 35, 300 - 18, 300 - 15}));
  // The host was queried while the flag was up, and the flag is down once the pass returns.
  EXPECT_TRUE(host.sawLayout);
  EXPECT_FALSE(LayoutPassRunning());
  EXPECT_TRUE(globe.Canvas().Image().isNull() || globe.Canvas().Image().pixel(330, 320) == globe.Canvas().Image().pixel(0, 0))
      << "a pass draws nothing on the picture";
}

TEST_F(LabelPassTest, AHundredSymbolsOnOnePixelLeaveAtMostEightLabelsAndNoTwoOverlapping) {
  // LabelCodeSource seeded with 1 supplies each stacked symbol's starting code.
  LabelCodeSource codes(1);
  std::vector<TGeoDataObject*> all;
  for (int i = 0; i < 100; ++i) all.push_back(Flight(400, 300, codes.Next()));
  ArrangeFlightLabels(globe, *flights);
  int shown = 0;
  for (std::size_t i = 0; i < all.size(); ++i) {
    EXPECT_TRUE(LabelBook(globe).Aircraft[i].Labelled);
    // Code 0 marks a label left unplaced. It must keep no rectangle, so it blocks no other label.
    if (Code(all[i]) == 0) {
      EXPECT_EQ(all[i]->TitleRect, NO_TITLE_RECT) << i;
      continue;
    }
    ++shown;
    // Comparing against every other rectangle, unplaced ones included, relies on NO_TITLE_RECT
    // overlapping nothing.
    for (std::size_t j = 0; j < all.size(); ++j)
      if (j != i) {
        EXPECT_FALSE(LabelRectsOverlap(all[i]->TitleRect, all[j]->TitleRect)) << i << " " << j;
      }
  }
  EXPECT_GE(shown, 1);
  EXPECT_LE(shown, 8) << "eight positions around one pixel";
}

TEST_F(LabelPassTest, TheLayoutFlagIsClearedEvenWhenTheHostThrows) {
  Flight(300, 300, 9);
  Flight(330, 320, 3);
  // From here on, every measurement throws.
  host.throwOnMeasure = true;
  // The pass must not let the host's exception escape.
  EXPECT_NO_THROW(ArrangeFlightLabels(globe, *flights));
  EXPECT_TRUE(host.sawLayout);
  EXPECT_FALSE(LayoutPassRunning());
  {
    // Holding a scope raises the flag before the pass starts.
    LayoutPassScope outer;
    EXPECT_NO_THROW(ArrangeFlightLabels(globe, *flights));
    EXPECT_TRUE(LayoutPassRunning()) << "a nested pass gives back the flag it found";
  }
  // Leaving the scope lowers the flag again.
  EXPECT_FALSE(LayoutPassRunning());
}

class ItemPassTest : public LabelPassTest {
 protected:
  // Airports layer whose presenters have these title alignments.
  TGlobeLayer* Airports(const std::vector<TTitleAlignment>& alignments) {
    TGlobeLayer* layer = globe.AddLayer("LAPT");
    for (std::size_t i = 0; i < alignments.size(); ++i) {
      // Presenter i is numbered i + 1 and takes alignment i. A title's placement is therefore read
      // back as its presenter's index in the layer.
      auto* p = CreatePresenter<TPointPresenter>(layer, static_cast<int>(i) + 1, "PAPT" + std::to_string(i));
      p->PointType = TPointPresenterType::ppapt;
      p->TitleFont().SetFontSize(10);
      p->SetTitleAlignment(alignments[i]);
    }
    return layer;
  }
  TGlobeObject* Airport(TGlobeLayer* layer, int x, int y, const std::string& title) {
    // Every airport starts on presenter 0.
    auto* o = TGlobeObject::CreateObject<TSinglePointObject>(layer, layer->GetPresenter(0), 0, title);
    o->Put(0, At(x, y));
    return o;
  }
  static int PresenterIndex(const TGlobeObject* o) { return o->Presenter()->Layer()->IndexOfPresenter(o->Presenter()); }
};

// Presenter 0 has no alignment and so no title rectangle. The tests below show that each step goes
// to the presenter after the one holding the current alignment in this list: taRight leads to 4
// and taLeft to 6.
const std::vector<TTitleAlignment> kCycle = {
    TTitleAlignment::taNone,        TTitleAlignment::taTop,      TTitleAlignment::taBottomRight,
    TTitleAlignment::taRight,       TTitleAlignment::taBottomLeft, TTitleAlignment::taLeft,
    TTitleAlignment::taTopLeft,     TTitleAlignment::taTopRight};

TEST_F(ItemPassTest, TitlesWalkThePresentersUntilTheyAreFree) {
  TGlobeLayer* layer = Airports(kCycle);
  auto* a = Airport(layer, 300, 300, "KAAA\nFirst Field");
  auto* b = Airport(layer, 310, 302, "KBBB\nSecond Field");
  auto* far = Airport(layer, 700, 500, "KCCC\nFar Field");
  // Measuring records one label book item per airport, and the arranging pass then reads those
  // items.
  MeasureItemLabels(globe, {layer});
  ASSERT_EQ(LabelBook(globe).Items.size(), 3u);
  ArrangeItemLabels(globe);
  for (TGlobeObject* o : {a, b, far}) EXPECT_GE(PresenterIndex(o), 1) << o->Title();
  EXPECT_EQ(PresenterIndex(far), 1) << "nothing near: the first placement stays";
  for (TGlobeObject* o : {a, b}) {
    if (PresenterIndex(o) == 0) continue;  // walked the whole cycle
    for (TGlobeObject* other : {a, b, far})
      if (other != o) {
        EXPECT_FALSE(LabelRectsOverlap(o->TitleRect, other->SymbolRect) || LabelRectsOverlap(o->TitleRect, other->TitleRect))
            << o->Title() << " over " << other->Title();
      }
  }
  EXPECT_EQ(PresenterIndex(a), 1) << "the second title was not placed yet when the first was checked";
  EXPECT_NE(PresenterIndex(b), 1) << "the second title was on the first";
  EXPECT_FALSE(LayoutPassRunning());
}

TEST_F(ItemPassTest, ForeignPresentersEndTheWalkInsteadOfHangingIt) {
  // Every presenter points at presenter 6 again: without the move limit the pass would never end.
  TGlobeLayer* loop = Airports(std::vector<TTitleAlignment>(8, TTitleAlignment::taLeft));
  // Each pair sits five pixels apart, so their titles meet.
  auto* a = Airport(loop, 300, 300, "KAAA\nFirst Field");
  Airport(loop, 305, 300, "KBBB\nSecond Field");
  // Too few presenters: taRight leads to presenter 4, which this layer lacks.
  TGlobeLayer* few = Airports({TTitleAlignment::taNone, TTitleAlignment::taRight});
  auto* c = Airport(few, 500, 300, "KCCC\nThird Field");
  Airport(few, 505, 300, "KDDD\nFourth Field");
  MeasureItemLabels(globe, {loop, few});
  ArrangeItemLabels(globe);
  // A ends on presenter 6, the one every taLeft step leads to.
  EXPECT_EQ(PresenterIndex(a), 6);
  // C stays on presenter 1, because its next step names a presenter this layer lacks.
  EXPECT_EQ(PresenterIndex(c), 1);
}

TEST_F(ItemPassTest, AnItemWithoutTitleKeepsNoRectangleFromAnEarlierDraw) {
  TGlobeLayer* layer = Airports(kCycle);
  auto* a = Airport(layer, 300, 300, "KAAA\nFirst Field");
  auto* b = Airport(layer, 300, 340, "KBBB\nSecond Field");
  // Presenter 1 has taTop, so this measurement gives A a title rectangle.
  a->SetPresenter(layer->GetPresenter(1));
  MeasureItemLabels(globe, {layer});
  ASSERT_NE(a->TitleRect, NO_TITLE_RECT);
  // Back on presenter 0 (taNone), the next measurement must replace that rectangle with
  // NO_TITLE_RECT.
  a->SetPresenter(layer->GetPresenter(0));
  MeasureItemLabels(globe, {layer});
  EXPECT_EQ(a->TitleRect, NO_TITLE_RECT) << "a title drawn at no alignment covers nothing";
  // B never left presenter 0.
  EXPECT_EQ(b->TitleRect, NO_TITLE_RECT);
}

TEST_F(ItemPassTest, HighAboveTheTitlesStayWhereTheyAre) {
  TGlobeLayer* layer = Airports(kCycle);
  auto* a = Airport(layer, 300, 300, "KAAA\nFirst Field");
  auto* b = Airport(layer, 310, 302, "KBBB\nSecond Field");
  // These are the same two airports that forced a move in the walk test, measured at the fixture's
  // altitude.
  MeasureItemLabels(globe, {layer});
  // At this altitude the arranging pass moves no title, leaving both on presenter 0 where Airport
  // put them.
  globe.SetAltitude(30000001);
  ArrangeItemLabels(globe);
  EXPECT_EQ(PresenterIndex(a), 0);
  EXPECT_EQ(PresenterIndex(b), 0);
}

// ---- the map window set ----

class FlightLayerWindowsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The window set opens its map windows inside this MDI area of a shown main window.
    mdi = new QMdiArea(&main);
    main.setCentralWidget(mdi);
    main.resize(1000, 700);
    main.show();
    // The set gets the module and its selection, and the module gets a link back to the set,
    // through which loads reach the open windows.
    maps = std::make_unique<MapWindowSet>(fligmodu, fligmodu.Selection, home.home(), mdi);
    fligmodu.SetMapLink(maps.get());
  }
  void TearDown() override {
    // The link is cleared before the set is destroyed, so the module never points at a freed set.
    fligmodu.SetMapLink(nullptr);
    maps.reset();
  }

  // In-flight records spread over the USA (one without a position) and one on the ground.
  void Load(int inFlight) {
    std::vector<std::string> lines;
    for (int i = 0; i < inFlight; ++i) {
      test::Record r;
      r.id = "AAL" + std::to_string(100 + i);
      // Record 1 sits at 0, 0, the no-position case ExpectParallel expects hidden. The rest spread
      // over longitudes -100 to -81 and latitudes 30 to 39; for example, record 25 lands at -95,
      // 35.
      r.lon = i == 1 ? "0.0000" : std::to_string(-100 + i % 20);
      r.lat = i == 1 ? "0.0000" : std::to_string(30 + i % 10);
      lines.push_back(r.Line());
      // One planned UAL9 record follows the first. It gets no symbol, since the counts checked are
      // only the in-flight records.
      if (i == 0) lines.push_back(test::Planned("UAL9").Line());
    }
    std::unique_ptr<Stream> stream = OpenFlightDataFile(test::FlightText("20261213120000", lines));
    Loadfromfile(fligmodu, loadHost, stream.get());
  }
  // Each call opens another window on the same USA map.
  TglobForm* Open() { return maps->OpenMapWindow(home.home() + "map/USA.ml3"); }

  // Symbols, tracks and label book entries must line up by index. Each store line in state "A"
  // must map to a symbol that names its line and flight id.
  void ExpectParallel(TglobForm* form, int inFlight) {
    TDuded3& globe = form->View().Globe();
    TGlobeLayer& symbols = *globe.GetLayer(LAYER_FLIGHTS);
    TGlobeLayer& tracks = *globe.GetLayer(LAYER_ROUTES);
    ASSERT_EQ(symbols.ObjectCount(), inFlight);
    EXPECT_EQ(tracks.ObjectCount(), inFlight);
    EXPECT_EQ(LabelBook(globe).Aircraft.size(), static_cast<std::size_t>(inFlight));
    const FlightStore& store = fligmodu.Store;
    for (int i = 0; i < store.Count(); ++i) {
      if (store.State(i) != "A") continue;
      const int k = store.MapIndex(i);
      ASSERT_GE(k, 0);
      EXPECT_EQ(LineIndexOfSymbol(symbols, k), i);
      EXPECT_EQ(symbols.GetObject(k)->Title().substr(37, store.FlightId(i).size()), store.FlightId(i));
      // A symbol is hidden exactly when its record has no position, with longitude and latitude
      // both zero.
      EXPECT_EQ(symbols.GetObject(k)->Hidden(), store.Longitude(i) == 0 && store.Latitude(i) == 0);
      EXPECT_TRUE(tracks.GetObject(k)->State & FLIGHT_TRACK_FLAG);
    }
  }

  mapwintest::HomeFolder home;
  QMainWindow main;
  QMdiArea* mdi = nullptr;
  Tfligmodu fligmodu;
  LoadHost loadHost;
  std::unique_ptr<MapWindowSet> maps;
};

TEST_F(FlightLayerWindowsTest, TwoWindowsAcrossAReloadKeepSymbolTrackAndListsParallel) {
  // Both windows exist before the first load, so each load must update every open window.
  TglobForm* first = Open();
  TglobForm* second = Open();
  Load(30);
  ExpectParallel(first, 30);
  ExpectParallel(second, 30);
  // Twelve after thirty shrinks every list in both windows.
  Load(12);
  ExpectParallel(first, 12);
  ExpectParallel(second, 12);
  // A window opened now builds the same symbols.
  ExpectParallel(Open(), 12);
}

// A reload reuses the objects of the last one: nothing a symbol or track took on before (a moved label, drawn
// rectangles, a selection, a track) may show through, whether the flights became fewer or more.
TEST_F(FlightLayerWindowsTest, ReusedSymbolsAndTracksCarryNothingFromTheLastLoad) {
  TglobForm* first = Open();
  TglobForm* second = Open();
  // The counts shrink, grow, fall to zero and grow again from zero.
  for (int inFlight : {30, 12, 40, 0, 6}) {
    for (TglobForm* form : {first, second}) {
      TDuded3& globe = form->View().Globe();
      TGlobeLayer& symbols = *globe.GetLayer(LAYER_FLIGHTS);
      for (int k = 0; k < symbols.ObjectCount(); ++k) {
        TGlobeObject* symbol = symbols.GetObject(k);
        // Each symbol is given a moved label: code 5 and distance 020 at positions 3 to 6.
        std::string moved = symbol->Title();
        moved.replace(3, 4, "5020");
        symbol->SetTitle(moved);
        symbol->TitleRect = {10, 10, 60, 30};
        symbol->SymbolRect = {1, 1, 9, 9};
        symbol->SetSelected(k % 3 == 0);
        // The track is set through the window set, by window index.
        maps->SetTrack(maps->IndexOf(form), k, {{k, k, 0}, {2 * k, k, 0}});
        // Every book entry is marked with both flags true and another layer index, 3.
        LabelBook(globe).Aircraft[static_cast<std::size_t>(k)] = {true, 3, true};
      }
    }
    Load(inFlight);
    for (TglobForm* form : {first, second}) {
      SCOPED_TRACE(testing::Message() << inFlight << " flights, window " << maps->IndexOf(form));
      ExpectParallel(form, inFlight);
      TDuded3& globe = form->View().Globe();
      TGlobeLayer& symbols = *globe.GetLayer(LAYER_FLIGHTS);
      TGlobeLayer& tracks = *globe.GetLayer(LAYER_ROUTES);
      EXPECT_EQ(symbols.KeptObjectCount() + tracks.KeptObjectCount(), 0) << "what the load did not reuse is freed";
      EXPECT_TRUE(globe.SelectionList().empty());
      const FlightStore& store = fligmodu.Store;
      for (int i = 0; i < store.Count(); ++i) {
        const int k = store.MapIndex(i);
        if (k < 0) continue;
        const TGlobeObject* symbol = symbols.GetObject(k);
        ASSERT_EQ(symbol->Count(), 2);
        // The first point comes from the record's position in globe units; the second is all zero.
        EXPECT_EQ(symbol->Get(0), (TGlobePoint{DegreesToGU(store.Longitude(i)), DegreesToGU(store.Latitude(i)), 0}));
        EXPECT_EQ(symbol->Get(1), TGlobePoint{});
        EXPECT_EQ(symbol->Title().substr(4, 3), "008") << "a new symbol's label distance, not the moved one";
        // The code may be any of 2 to 9; only the distance has a fixed fresh value.
        EXPECT_TRUE(symbol->Title()[3] >= '2' && symbol->Title()[3] <= '9');
        EXPECT_EQ(symbol->TitleRect, TGlobeRect{});
        EXPECT_EQ(symbol->SymbolRect, TGlobeRect{});
        EXPECT_FALSE(symbol->Selected());
        EXPECT_EQ(symbol->Presenter(), symbols.GetPresenter(0));
        const TGlobeObject* track = tracks.GetObject(k);
        EXPECT_EQ(track->Count(), 0);
        EXPECT_TRUE(track->Hidden());
        EXPECT_EQ(track->Title(), "");
        const TLabelBook::TAircraft entry = LabelBook(globe).Aircraft[static_cast<std::size_t>(k)];
        EXPECT_FALSE(entry.Drawn || entry.Labelled);
        EXPECT_EQ(entry.LayerIndex, symbols.Index());
      }
    }
  }
}

TEST_F(FlightLayerWindowsTest, ReloadingWhileAFlightIsHoveredForgetsTheHoveredSymbol) {
  TglobForm* form = Open();
  Load(10);
  MapView& view = form->View();
  // Symbol 3 is an index still present after the smaller load of five.
  view.hoveredObject = view.Globe().GetLayer(LAYER_FLIGHTS)->GetObject(3);
  view.hoveredFlightSymbol = 3;
  Load(5);
  EXPECT_EQ(view.hoveredObject, nullptr);
  EXPECT_EQ(view.hoveredFlightSymbol, -1);
  // The pointer and the panels find nothing stale afterwards.
  maps->PointerMoved(*form, ssShift, 100, 100);
  maps->ShowSymbolInfo(2);
  EXPECT_EQ(view.hoveredObject, view.Globe().GetLayer(LAYER_FLIGHTS)->GetObject(2));
}

TEST_F(FlightLayerWindowsTest, SwitchingAirportsOffThenZoomingBeforeAPaintReadsNoFreedObject) {
  TglobForm* form = Open();
  MapView& view = form->View();
  view.SetAviationLayer(LAYER_AIRPORTS, true);
  TDuded3& globe = view.Globe();
  TGlobeLayer& airports = *globe.GetLayer(LAYER_AIRPORTS);
  ASSERT_GT(airports.ObjectCount(), 0);
  form->Globe->grab();  // a paint records the airports' titles
  view.hoveredObject = airports.GetObject(0);
  // Switching the layer off frees its objects, so the hovered pointer must be cleared with them.
  view.SetAviationLayer(LAYER_AIRPORTS, false);
  EXPECT_EQ(view.hoveredObject, nullptr);
  // Zooming arranges labels at once, before any new paint.
  view.ZoomIn();
  EXPECT_TRUE(view.labelsArranged);
  EXPECT_TRUE(LabelBook(globe).Items.empty()) << "the pass measured the current view, not the last paint";
}

TEST_F(FlightLayerWindowsTest, ShiftMovesTheHoveredLabelAndHoveringSelectsTheFlight) {
  TglobForm* form = Open();
  Load(10);
  MapView& view = form->View();
  TDuded3& globe = view.Globe();
  // The paint draws the symbols and records their rectangles and drawn flags.
  form->Globe->grab();
  TGlobeLayer& symbols = *globe.GetLayer(LAYER_FLIGHTS);
  // The first symbol drawn in that paint, found under the pointer.
  int k = 0;
  const std::vector<TLabelBook::TAircraft>& book = LabelBook(globe).Aircraft;
  while (k < static_cast<int>(book.size()) && !book[static_cast<std::size_t>(k)].Drawn) ++k;
  // At least one symbol must have been drawn in that paint.
  ASSERT_LT(k, symbols.ObjectCount());
  const TGlobeRect r = symbols.GetObject(k)->SymbolRect;
  // Four pixels in from the symbol rectangle's top-left corner lies inside it.
  EXPECT_EQ(FlightSymbolAt(globe, symbols, r.Left + 4, r.Top + 4), k);
  maps->Activate(0);
  // A plain move hovers the symbol and selects the store line it shows.
  maps->PointerMoved(*form, 0, r.Left + 4, r.Top + 4);
  ASSERT_EQ(view.hoveredFlightSymbol, k);
  EXPECT_EQ(fligmodu.Selection.Selected(), LineIndexOfSymbol(symbols, k));
  // Shift held: 30 pixels straight above the symbol's point.
  maps->PointerMoved(*form, ssShift, r.Left + 4, r.Top + 4 - 30);
  // Thirty pixels straight up gives code 5 and distance 30 - 10 = 20, as in the bearing table.
  EXPECT_EQ(symbols.GetObject(k)->Title().substr(3, 4), "5020");
  // A left double click 5 pixels to its right.
  maps->PointerDown(*form, TGlobeMouseButton::mzbLeft, ssDouble, r.Left + 4 + 5, r.Top + 4);
  // Five pixels to the right gives code 3 and distance 0, since 5 - 10 is held at 0.
  EXPECT_EQ(symbols.GetObject(k)->Title().substr(3, 4), "3000");
}

}  // namespace
}  // namespace skyloom
