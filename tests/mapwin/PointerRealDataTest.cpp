// The pointer over a map of the generated reference data (SKYLOOM_HOME; skipped without it): hovering a flight
// near New York fills the flight bar from the reference tables, hovering JFK opens its navaid box. With
// SKYLOOM_PICTURE_DIR set, the window with both panels open is written there as pointer-map-panels.png.
#include <gtest/gtest.h>

#include <QDir>
#include <QMainWindow>
#include <QMdiArea>
#include <QMdiSubWindow>

#include <cstdlib>
#include <filesystem>

#include "flightdata/FlightDataFile.h"
#include "flightdata/FlightLoader.h"
#include "flightdata/LoadHost.h"
#include "flightdata/Tfligmodu.h"
#include "tests/flightdata/RecordBuilder.h"
#include "globe/aviation/AviationPainter.h"
#include "globe/aviation/AviationSymbols.h"
#include "globe/engine/GlobeGeometry.h"
#include "globe/engine/GlobeLayer.h"
#include "globe/engine/GlobeObject.h"
#include "globe/engine/GlobeUnits.h"
#include "mapwin/FlightSymbols.h"
#include "mapwin/InfoPanelWidgets.h"
#include "mapwin/MapLayers.h"
#include "mapwin/MapWindowSet.h"
#include "mapwin/TglobForm.h"
#include "refdata/ReferenceData.h"
#include "MapwinTestSupport.h"

namespace skyloom {
namespace {

std::string GeneratedHome() {
  const char* env = std::getenv("SKYLOOM_HOME");
  std::string home = env ? env : "";
  if (home.empty()) return {};
  if (home.back() != '/') home += '/';
  return std::filesystem::exists(home + "map/USA.ml3") && std::filesystem::exists(home + "data/D003.dat") ? home
                                                                                                          : std::string{};
}

TEST(PointerRealData, FlightBarAndNavaidBoxNearNewYork) {
  const std::string home = GeneratedHome();
  if (home.empty()) GTEST_SKIP() << "SKYLOOM_HOME with generated data is not set";
  mapwintest::EnsureGuiApp();
  QMainWindow main;
  auto* mdi = new QMdiArea(&main);
  main.setCentralWidget(mdi);
  main.resize(1100, 760);
  main.show();
  Tfligmodu fligmodu;
  ReferenceData ref(home + "data");
  ref.DataModuleCreate();
  MapWindowSet maps(fligmodu, fligmodu.Selection, home, mdi);
  maps.Pointer().referenceData = &ref;
  fligmodu.SetMapLink(&maps);

  // A few flights around New York.
  std::vector<std::string> lines;
  const struct {
    const char *id, *origin, *destination, *lon, *lat;
  } flights[] = {{"DAL402", "KATL", "KBOS", "-73.8500", "40.7600"},
                 {"UAL915", "KORD", "KJFK", "-73.6000", "40.5500"},
                 {"JBU122", "KJFK", "KMIA", "-74.0500", "40.4800"}};
  for (const auto& f : flights) {
    test::Record r;
    r.id = f.id, r.origin = f.origin, r.destination = f.destination, r.lon = f.lon, r.lat = f.lat;
    r.type = "B738";
    lines.push_back(r.Line());
  }
  LoadHost loadHost;
  std::unique_ptr<Stream> stream = OpenFlightDataFile(test::FlightText("20261213120000", lines));
  Loadfromfile(fligmodu, loadHost, stream.get());

  TglobForm* form = maps.OpenMapWindow(home + "map/USA.ml3");
  MapView& view = form->View();
  TDuded3& globe = view.Globe();
  view.SetAviationLayer(LAYER_AIRPORTS, true);
  globe.CenterOnLL(DegreesToGU(-73.9), DegreesToGU(40.5));
  globe.SetAltitude(LOD_DETAIL / 3);
  // Paints until one has drawn with arranged labels (the window's resize may ask for another pass).
  for (int i = 0; i < 3; ++i) form->Globe->grab();

  // The first flight drawn, its symbol as drawn.
  TGlobeLayer& symbols = *globe.GetLayer(LAYER_FLIGHTS);
  const auto& book = LabelBook(globe).Aircraft;
  int k = 0;
  while (k < static_cast<int>(book.size()) && !book[static_cast<std::size_t>(k)].Drawn) ++k;
  ASSERT_LT(k, symbols.ObjectCount());
  const int line = LineIndexOfSymbol(symbols, k);
  const TGlobeRect s = symbols.GetObject(k)->SymbolRect;
  maps.PointerMoved(*form, 0, (s.Left + s.Right) / 2, (s.Top + s.Bottom) / 2);
  ASSERT_EQ(ShownInfoPanel(*form), InfoPanelKind::FlightBar);
  EXPECT_EQ(fligmodu.Selection.Selected(), line);
  const std::string bar = MemoText(*form, "Memo3");
  const std::string airline = ref.AirlineNameOfFlight(fligmodu.Store.FlightId(line));
  ASSERT_FALSE(airline.empty());
  EXPECT_NE(bar.find("\n" + airline + "\n"), std::string::npos) << bar;
  EXPECT_NE(bar.find(fligmodu.Store.Origin(line) + " - "), std::string::npos) << bar;
  EXPECT_NE(MemoText(*form, "Memo6").find(" NM)"), std::string::npos) << MemoText(*form, "Memo6");
  const InfoPanel flightBar = maps.Pointer().InfoPanelOf(view);

  // JFK among the labelled airports of the last paint.
  TGlobeObject* jfk = nullptr;
  for (const TLabelBook::TItem& item : LabelBook(globe).Items) {
    TGlobeObject* o = globe.GetLayer(item.LayerIndex)->GetObject(item.ObjectIndex);
    if (item.LayerIndex == LAYER_AIRPORTS && o->Title().rfind("KJFK", 0) == 0) jfk = o;
  }
  ASSERT_NE(jfk, nullptr);
  const TGlobeRect a = jfk->SymbolRect;
  maps.PointerMoved(*form, 0, (a.Left + a.Right) / 2, (a.Top + a.Bottom) / 2);
  ASSERT_EQ(ShownInfoPanel(*form), InfoPanelKind::NavaidBox);
  EXPECT_NE(MemoText(*form, "Memo1").find("AIRPORT\nKJFK\n"), std::string::npos) << MemoText(*form, "Memo1");

  if (const char* dir = std::getenv("SKYLOOM_PICTURE_DIR")) {
    // The picture shows both panels at once: the bar as it was a moment ago.
    ApplyInfoPanel(*form, flightBar);
    QDir().mkpath(dir);
    EXPECT_TRUE(main.grab().save(QString(dir) + "/pointer-map-panels.png"));
  }
  fligmodu.SetMapLink(nullptr);
}

}  // namespace
}  // namespace skyloom
