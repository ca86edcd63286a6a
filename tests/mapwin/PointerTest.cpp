// The pointer over a map window, off-screen: the status line, hovering flights and airports, the information
// panels with their placement and time-outs, the context menus, and what a reload does to the hovered object.
#include <gtest/gtest.h>

#include <QLabel>
#include <QMainWindow>
#include <QMdiArea>

#include "flightdata/FlightDataFile.h"
#include "flightdata/FlightLoader.h"
#include "flightdata/FlightSelection.h"
#include "flightdata/LoadHost.h"
#include "flightdata/Tfligmodu.h"
#include "tests/flightdata/RecordBuilder.h"
#include "globe/aviation/AviationPainter.h"
#include "globe/aviation/AviationSymbols.h"
#include "globe/engine/GlobeLayer.h"
#include "globe/engine/GlobeObject.h"
#include "globe/engine/GlobeUnits.h"
#include "globe/engine/PointPresenter.h"
#include "mapwin/FlightSymbols.h"
#include "mapwin/InfoPanelWidgets.h"
#include "mapwin/MapClock.h"
#include "mapwin/MapLayers.h"
#include "mapwin/MapListsSide.h"
#include "mapwin/MapWindowSet.h"
#include "mapwin/PointerPanels.h"
#include "mapwin/PointerTexts.h"
#include "mapwin/ReferenceGlobeLookup.h"
#include "refdata/LocalTime.h"
#include "refdata/ReferenceData.h"
#include "mapwin/TglobForm.h"
#include "MapwinTestSupport.h"

namespace skyloom {
namespace {

// ---- placement and texts ----

TEST(KeepPanelInside, MovesAwayFromTheRightAndBottomEdgesAndHidesWhatWouldLeaveTheWindow) {
  struct Case {
    int left, top, width, height;
    PanelPlacement expected;
  };
  const int w = 800, h = 600;
  const Case cases[] = {
      {100, 100, 200, 60, {100, 100, true}},     // well inside
      {550, 100, 200, 60, {550, 100, true}},     // right edge exactly 50 from the window's width
      {551, 100, 200, 60, {291, 100, true}},     // one more: left by width + 60
      {100, 491, 200, 60, {100, 371, true}},     // bottom edge: up by height + 60
      {700, 560, 300, 46, {340, 454, true}},     // the corner: both
      {200, 90, 300, 60, {200, 90, true}},
      {150, 500, 200, 460, {150, -20, false}},  // a tall panel pushed above the top is not shown
      {0, 100, 200, 60, {0, 100, false}},        // left edge on 0 is not "above 0"
  };
  for (const Case& c : cases)
    EXPECT_EQ(KeepPanelInside(c.left, c.top, c.width, c.height, w, h), c.expected)
        << c.left << "," << c.top << " " << c.width << "x" << c.height;
}

TEST(FlightBar, RowsFollowTheRecordAndTheBarAvoidsTheSymbol) {
  FlightStore store;
  test::Record good;
  good.heading = "27X";  // malformed: its row is left out
  good.altitude = "2500A";  // cut before the letter
  test::Record bare;
  bare.id = "N123AB", bare.origin = "", bare.destination = "ZZZZ", bare.speed = "", bare.heading = "";
  bare.schedDep = bare.actualDep = bare.schedArr = bare.estArr = "";
  store.MutableLines() = {good.Line(), bare.Line()};

  PointerTextHooks hooks;
  hooks.LocalActualDeparture = [](int) { return std::string("10:12"); };
  const InfoPanel bar = FlightBarFor(store, nullptr, 0, 400, 900, 600, hooks);
  ASSERT_EQ(bar.kind, InfoPanelKind::FlightBar);
  ASSERT_GE(bar.rows.size(), 4u);
  EXPECT_EQ(bar.rows[0], (PanelRow{"Flight  ", "BAW117"}));
  EXPECT_EQ(bar.rows[1].caption, "Source  ");
  EXPECT_EQ(bar.rows[2], (PanelRow{"Origin  ", "EGLL. Scheduled at 09:00 UTC. Actual at 09:12 UTC (10:12 Local)"}));
  EXPECT_EQ(bar.rows[3].caption, "Destination  ");
  EXPECT_EQ(bar.rows[3].value.rfind("KJFK. Estimated at ", 0), 0u) << bar.rows[3].value;
  EXPECT_EQ(bar.rows[3].value.find("Local"), std::string::npos) << "no local time without the look-up";
  std::vector<std::string> captions2;
  for (const PanelRow& r : bar.rows2) captions2.push_back(r.caption);
  EXPECT_EQ(captions2, (std::vector<std::string>{"Altitude ", "Speed ", "From Origin ", "To Dest "}));
  EXPECT_EQ(bar.rows2[0].value, "2500 Ft");
  // Height from the right-hand rows; the symbol low on the map keeps the bar at the top.
  EXPECT_EQ(bar.height, 15 * 4 + 15);
  EXPECT_EQ(bar.width, 900);
  EXPECT_EQ(bar.top, 0);
  // A symbol near the top sends the bar to the bottom.
  EXPECT_EQ(FlightBarFor(store, nullptr, 0, 200, 900, 600, hooks).top, 600 - bar.height);

  // An unknown destination: a "To Dest " row without a distance; only the fixed rows above.
  const InfoPanel other = FlightBarFor(store, nullptr, 1, 400, 900, 600, {});
  ASSERT_FALSE(other.rows2.empty());
  EXPECT_EQ(other.rows2.back(), (PanelRow{"To Dest ", ""}));
  EXPECT_EQ(other.rows2[0], (PanelRow{"Altitude ", "35000 Ft"}));
  EXPECT_EQ(other.rows[0], (PanelRow{"Flight  ", "N123AB"}));
}

TEST(FlightBar, TheEstimateKeepsCountingHoursPastADay) {
  EXPECT_EQ(TotalHoursMinutes(0), "00:00");
  EXPECT_EQ(TotalHoursMinutes(26 * 3600 + 5 * 60 + 59), "26:05");
  EXPECT_EQ(TimeOfDayText(26 * 3600 + 5 * 60), "02:05");
  EXPECT_EQ(TimeOfDayText(-600), "23:50");
}

// ---- the window set ----

class RecordingSide : public MapListsSide {
 public:
  void OpenFlightMenu(int lineIndex, const QPoint&) override { flightMenus.push_back(lineIndex); }
  std::vector<int> flightMenus;
};

// Airports drawn as airports (ident, line break, name in the title).
void WriteAirports(const std::string& path) {
  TDuded3 globe;
  TGlobeLayer& layer = *globe.AddLayer("LAPT");
  auto* presenter = CreatePresenter<TPointPresenter>(&layer);
  presenter->PointType = TPointPresenterType::ppapt;
  const struct {
    const char* title;
    double lon, lat;
  } airports[] = {{"KMCI\nKansas City Intl", -94.7, 39.3}, {"KJFK\nJohn F Kennedy Intl", -73.8, 40.6}};
  int id = 0;
  for (const auto& a : airports) {
    auto* o = TGlobeObject::CreateObject<TGeoDataObject>(&layer, presenter, ++id, a.title);
    o->Add({DegreesToGU(a.lon), DegreesToGU(a.lat), 0});
  }
  layer.SaveToFile(path);
}

class PointerWindowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // States as areas on the reference globe.
    mapwintest::WriteLayer(home.Data() + "L002.dat", "LSTA", mapwintest::Kind::Polygons, {{"Kansas", -98, 38, 4}});
    WriteAirports(home.Data() + "L010.dat");
    mdi = new QMdiArea(&main);
    main.setCentralWidget(mdi);
    main.resize(1000, 700);
    main.show();
    maps = std::make_unique<MapWindowSet>(fligmodu, fligmodu.Selection, home.home(), mdi);
    maps->Shared().clock = &clock;
    maps->SetListsSide(&side);
    maps->OpenMapMenu = [this](TglobForm&, const QPoint&) { ++mapMenus; };
    fligmodu.SetMapLink(maps.get());
    token = fligmodu.Selection.Subscribe([this](FlightSelection::Change c) {
      if (c == FlightSelection::Change::Selected) ++selections;
    });
  }
  void TearDown() override {
    fligmodu.Selection.Unsubscribe(token);
    fligmodu.SetMapLink(nullptr);
    maps.reset();
  }
  void Load(int inFlight) {
    std::vector<std::string> lines;
    for (int i = 0; i < inFlight; ++i) {
      test::Record r;
      r.id = "AAL" + std::to_string(100 + i);
      r.lon = std::to_string(-100 + i % 20);
      r.lat = std::to_string(30 + i % 10);
      lines.push_back(r.Line());
    }
    std::unique_ptr<Stream> stream = OpenFlightDataFile(test::FlightText("20261213120000", lines));
    Loadfromfile(fligmodu, loadHost, stream.get());
  }
  TglobForm* Open() {
    TglobForm* form = maps->OpenMapWindow(home.home() + "map/USA.ml3");
    form->Globe->grab();  // a paint records what is drawn where
    return form;
  }
  // The middle of the symbol of the first flight drawn in the last paint; its index in `k`.
  QPoint FlightPixel(TglobForm* form, int& k) {
    TDuded3& globe = form->View().Globe();
    const auto& book = LabelBook(globe).Aircraft;
    for (k = 0; k < static_cast<int>(book.size()); ++k)
      if (book[static_cast<std::size_t>(k)].Drawn) {
        const TGlobeRect r = globe.GetLayer(LAYER_FLIGHTS)->GetObject(k)->SymbolRect;
        return {(r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2};
      }
    ADD_FAILURE() << "no flight drawn";
    return {};
  }
  QPoint PixelOf(TglobForm* form, double lon, double lat) {
    return form->View().Globe().LLToScreen(DegreesToGU(lon), DegreesToGU(lat));
  }
  std::string Status(TglobForm* form) { return form->Label3->text().toStdString(); }

  mapwintest::HomeFolder home;
  QMainWindow main;
  QMdiArea* mdi = nullptr;
  Tfligmodu fligmodu;
  LoadHost loadHost;
  ManualMapClock clock;
  RecordingSide side;
  std::unique_ptr<MapWindowSet> maps;
  int token = 0;
  int selections = 0;
  int mapMenus = 0;
  ReferenceData reference{home.Data()};
};

TEST_F(PointerWindowTest, HundredMovesOverOneFlightSelectItOnceAndShowItsBar) {
  Load(10);
  TglobForm* form = Open();
  int k = -1;
  const QPoint p = FlightPixel(form, k);
  const int line = LineIndexOfSymbol(*form->View().Globe().GetLayer(LAYER_FLIGHTS), k);
  fligmodu.Selection.Select(line == 0 ? 1 : 0);
  selections = 0;
  for (int i = 0; i < 100; ++i) maps->PointerMoved(*form, 0, p.x() + i % 2, p.y());
  EXPECT_EQ(selections, 1);
  EXPECT_EQ(fligmodu.Selection.Selected(), line);
  EXPECT_EQ(form->View().hoveredFlightSymbol, k);
  EXPECT_EQ(ShownInfoPanel(*form), InfoPanelKind::FlightBar);
  EXPECT_EQ(MemoText(*form, "Memo3").rfind(fligmodu.Store.FlightId(line), 0), 0u) << MemoText(*form, "Memo3");
  EXPECT_EQ(form->Panel2->property("tag").toInt(), line);
  EXPECT_EQ(form->Panel2->width(), form->Globe->ClientWidth());

  // Off the flight onto empty map: the panels go.
  const QPoint sea = PixelOf(form, -65, 25);
  maps->PointerMoved(*form, 0, sea.x(), sea.y());
  EXPECT_EQ(ShownInfoPanel(*form), InfoPanelKind::None);
  EXPECT_EQ(form->View().hoveredObject, nullptr);
}

TEST_F(PointerWindowTest, HoverThenReloadLeavesNoStaleHoveredObject) {
  Load(10);
  TglobForm* form = Open();
  int k = -1;
  const QPoint p = FlightPixel(form, k);
  maps->PointerMoved(*form, 0, p.x(), p.y());
  ASSERT_NE(form->View().hoveredObject, nullptr);
  Load(3);
  EXPECT_EQ(form->View().hoveredObject, nullptr);
  // Every pointer action after the reload reads only live objects.
  maps->PointerMoved(*form, 0, p.x(), p.y());
  maps->PointerDown(*form, TGlobeMouseButton::mzbRight, 0, p.x(), p.y());
  maps->PointerUp(*form, TGlobeMouseButton::mzbRight, 0, p.x(), p.y());
  maps->Pointer().Timer1Timer(form->View());
  if (TGlobeObject* o = form->View().hoveredObject) {
    TGlobeLayer& symbols = *form->View().Globe().GetLayer(LAYER_FLIGHTS);
    ASSERT_LT(form->View().hoveredFlightSymbol, symbols.ObjectCount());
    EXPECT_EQ(o, symbols.GetObject(form->View().hoveredFlightSymbol));
  }
}

TEST_F(PointerWindowTest, StatusLineTellsCountryStateElevationAndCoordinates) {
  TglobForm* form = Open();
  std::vector<double> asked;
  maps->Pointer().hooks.LatitudeText = [&](double lat) { asked.push_back(lat); return std::string("LAT"); };
  maps->Pointer().hooks.LongitudeText = [&](double lon) { asked.push_back(lon); return std::string("LON"); };
  std::optional<int> elevation;
  maps->OnElevationClass = [&](std::optional<int> c) { elevation = c; };
  form->View().ToggleLayer(LAYER_ELEVATION);
  form->Globe->grab();

  // Open sea: no country, no elevation object.
  const QPoint sea = PixelOf(form, -65, 25);
  maps->PointerMoved(*form, 0, sea.x(), sea.y());
  EXPECT_EQ(Status(form), "   - 0 FT LAT LON     ");
  EXPECT_EQ(elevation, 0);
  ASSERT_EQ(asked.size(), 2u);
  EXPECT_NEAR(asked[0], 25, 0.5);
  EXPECT_NEAR(asked[1], -65, 0.5);

  // Inside the USA and Kansas, over the 1000 ft class.
  const QPoint land = PixelOf(form, -95.5, 37.5);
  maps->PointerMoved(*form, 0, land.x(), land.y());
  EXPECT_EQ(Status(form), "USA   - 1000 FT LAT LON     ");
  EXPECT_EQ(elevation, 1000);
  const QPoint kansas = PixelOf(form, -98, 38);
  maps->PointerMoved(*form, 0, kansas.x(), kansas.y());
  EXPECT_EQ(Status(form), "USA   -  Kansas  - 0 FT LAT LON     ");
}

TEST_F(PointerWindowTest, OffTheGlobeTheStatusLineIsEmpty) {
  TglobForm* form = Open();
  WirePointerTexts(maps->Pointer(), reference, maps->ReferenceLookup().LocalTime());
  TDuded3& globe = form->View().Globe();
  // A whole sphere far away: the window's corner shows space.
  globe.SetProjection(TGlobeProjection::gpSpherical);
  globe.SetAltitude(globe.Altitude() * 8);
  form->Globe->grab();
  const QPoint land = PixelOf(form, -98, 38);
  maps->PointerMoved(*form, 0, land.x(), land.y());
  EXPECT_NE(Status(form).find("N3"), std::string::npos) << Status(form);
  TGlobePoint p;
  ASSERT_FALSE(globe.ScreenToLL(1, 1, p)) << "the corner should be off the globe";
  maps->PointerMoved(*form, 0, 1, 1);
  EXPECT_EQ(Status(form), "");
}

TEST_F(PointerWindowTest, AirportBoxAndFlightBarTimeOutOnTheirOwnClocks) {
  Load(10);
  TglobForm* form = Open();
  MapView& view = form->View();
  TDuded3& globe = view.Globe();
  int k = -1;
  const QPoint p = FlightPixel(form, k);
  maps->PointerMoved(*form, 0, p.x(), p.y());
  ASSERT_EQ(ShownInfoPanel(*form), InfoPanelKind::FlightBar);
  clock.Advance(9000);
  // Moving over the same flight starts its time-out again.
  maps->PointerMoved(*form, 0, p.x(), p.y());
  clock.Advance(6000);
  EXPECT_FALSE(maps->Pointer().Timer1Timer(view));
  EXPECT_EQ(ShownInfoPanel(*form), InfoPanelKind::FlightBar);
  clock.Advance(4001);
  EXPECT_TRUE(maps->Pointer().Timer1Timer(view));
  EXPECT_EQ(ShownInfoPanel(*form), InfoPanelKind::None);

  view.SetAviationLayer(LAYER_AIRPORTS, true);
  // Close enough for airport labels, around Kansas City.
  globe.CenterOnLL(DegreesToGU(-94.7), DegreesToGU(39.3));
  globe.SetAltitude(LOD_DETAIL / 2);
  form->Globe->grab();  // the label passes run
  form->Globe->grab();  // and the picture drawn with them records the labelled items
  // The labelled airport KMCI, as the last paint left it.
  TGlobeObject* airport = nullptr;
  for (const TLabelBook::TItem& item : LabelBook(globe).Items)
    if (item.LayerIndex == LAYER_AIRPORTS) airport = globe.GetLayer(LAYER_AIRPORTS)->GetObject(item.ObjectIndex);
  ASSERT_NE(airport, nullptr);
  const TGlobeRect r = airport->SymbolRect;
  maps->PointerMoved(*form, 0, r.Left, r.Bottom);  // bounds inclusive
  ASSERT_EQ(view.hoveredObject, airport);
  ASSERT_EQ(ShownInfoPanel(*form), InfoPanelKind::NavaidBox);
  EXPECT_EQ(MemoText(*form, "Memo1"), "\nAIRPORT\nKMCI\nKansas City Intl") << "no coordinate texts yet";
  EXPECT_EQ(form->Panel1->width(), 300);
  clock.Advance(5000);
  EXPECT_FALSE(maps->Pointer().Timer1Timer(view));
  clock.Advance(1);
  EXPECT_TRUE(maps->Pointer().Timer1Timer(view));
  EXPECT_EQ(ShownInfoPanel(*form), InfoPanelKind::None);

}

TEST_F(PointerWindowTest, RightClickOpensTheMapMenuOverNothingAndTheFlightMenuOverAFlight) {
  Load(10);
  TglobForm* form = Open();
  const QPoint sea = PixelOf(form, -65, 25);
  maps->PointerMoved(*form, 0, sea.x(), sea.y());
  maps->PointerDown(*form, TGlobeMouseButton::mzbRight, 0, sea.x(), sea.y());
  maps->PointerUp(*form, TGlobeMouseButton::mzbRight, 0, sea.x() + 3, sea.y());
  EXPECT_EQ(mapMenus, 0) << "released elsewhere: no menu";
  maps->PointerDown(*form, TGlobeMouseButton::mzbRight, 0, sea.x(), sea.y());
  maps->PointerUp(*form, TGlobeMouseButton::mzbRight, 0, sea.x(), sea.y());
  EXPECT_EQ(mapMenus, 1);
  EXPECT_TRUE(side.flightMenus.empty());

  int k = -1;
  const QPoint p = FlightPixel(form, k);
  const int line = LineIndexOfSymbol(*form->View().Globe().GetLayer(LAYER_FLIGHTS), k);
  maps->PointerMoved(*form, 0, p.x(), p.y());
  maps->PointerDown(*form, TGlobeMouseButton::mzbRight, 0, p.x(), p.y());
  maps->PointerUp(*form, TGlobeMouseButton::mzbRight, 0, p.x(), p.y());
  EXPECT_EQ(side.flightMenus, std::vector<int>{line});
  EXPECT_EQ(ShownInfoPanel(*form), InfoPanelKind::None);
  // A right double click on the flight opens its menu at once.
  maps->PointerDown(*form, TGlobeMouseButton::mzbRight, ssDouble, p.x(), p.y());
  EXPECT_EQ(side.flightMenus, (std::vector<int>{line, line}));
  EXPECT_EQ(mapMenus, 1);
}

}  // namespace
}  // namespace skyloom
