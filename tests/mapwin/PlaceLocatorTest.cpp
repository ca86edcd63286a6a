// Locate and its picker: one hit centres the active map, several go through the picker, nothing happens
// without a map window, and the map stays on the place found.
#include <gtest/gtest.h>

#include <QKeyEvent>
#include <QPushButton>
#include <QTableWidget>
#include <map>

#include "MapwinTestSupport.h"
#include "globe/engine/Duded3.h"
#include "mapwin/MapClock.h"
#include "mapwin/MapView.h"
#include "mapwin/PlaceLocator.h"
#include "mapwin/TLocaform.h"

namespace skyloom {
namespace {

using mapwintest::HomeFolder;

// A point in globe units at height 0 from degrees.
GUPoint Position(double lon, double lat) { return GUPoint{DegreesToGU(lon), DegreesToGU(lat), 0}; }

// Fixed lists: airports as code, newline, name; cities as name;country;population. Any other kind
// gets an empty list, since map::operator[] inserts one on first access.
class FakePlaces : public PlaceLayers {
 public:
  FakePlaces() {
    objects[PlaceKind::Airport] = {{"EGLL\nLondon Heathrow", Position(-0.46, 51.48)},
                                   {"KJFK\nJohn F Kennedy Intl", Position(-73.78, 40.64)}};
    objects[PlaceKind::City] = {{"London;GB;8900000", Position(-0.12, 51.5)},
                                {"Londrina;BR;500000", Position(-51.16, -23.31)}};
  }
  const std::vector<PlaceObject>& Objects(PlaceKind kind) override { return objects[kind]; }
  std::map<PlaceKind, std::vector<PlaceObject>> objects;
};

class PlaceLocatorTest : public ::testing::Test {
 protected:
  // `home` is the first member, so its constructor has already started the Qt application before
  // `view` is built from it.
  PlaceLocatorTest() : view(globe, home.home(), shared, nullptr) {
    mapwintest::EnsureGuiApp();
    // An 800x600 client makes (400, 300) the screen centre that Centre reads.
    globe.SetClientSize(800, 600);
    shared.clock = &clock;
    // With recording on, each successful locate must add one history entry.
    shared.historyRecording = true;
    view.CreateLayers();
    EXPECT_TRUE(view.Open(home.home() + "map/USA.ml3").ok());
  }
  PlaceLocatorHooks Hooks() {
    PlaceLocatorHooks h;
    // Returning null when windowOpen is false models having no map window.
    h.activeView = [this] { return windowOpen ? &view : nullptr; };
    h.refreshMaps = [this] { ++refreshes; };
    h.status = [this](const std::string& s) { statuses.push_back(s); };
    h.warn = [this](const std::string& s) { warnings.push_back(s); };
    // Records how many hits were offered and returns `choice`; nullopt acts as a closed picker.
    h.pick = [this](const std::vector<PlaceHit>& hits) {
      offered = hits.size();
      return choice;
    };
    return h;
  }
  TGlobePoint Centre() {
    TGlobePoint p;
    globe.ScreenToLL(400, 300, p);
    return p;
  }
  void ExpectCentreNear(double lon, double lat) {
    const TGlobePoint c = Centre();
    EXPECT_NEAR(GUToDegrees(c.Long), lon, 0.05);
    EXPECT_NEAR(GUToDegrees(c.Lat), lat, 0.05);
  }

  HomeFolder home;
  ManualMapClock clock;
  MapViewShared shared;
  TDuded3 globe;
  MapView view;
  FakePlaces places;
  bool windowOpen = true;
  int refreshes = 0;
  std::size_t offered = 0;
  std::optional<std::size_t> choice;
  std::vector<std::string> statuses, warnings;
};

TEST_F(PlaceLocatorTest, OneHitCentresRefreshesAndRecordsTheView) {
  PlaceLocator locator(places, Hooks());
  const int entries = view.History().Count();
  // "JFK" matches only KJFK, a single hit, so the picker is skipped and the status names the
  // airport with " Airport" appended.
  locator.Locate("JFK");
  ExpectCentreNear(-73.78, 40.64);
  EXPECT_EQ(refreshes, 1);
  EXPECT_EQ(statuses, (std::vector<std::string>{"Searching. Please wait...",
                                                "Location found. Map Center: John F Kennedy Intl Airport"}));
  EXPECT_EQ(view.History().Count(), entries + 1);
  EXPECT_EQ(offered, 0u);
}

TEST_F(PlaceLocatorTest, SeveralHitsGoThroughThePickerNoneAndBlankAndNoWindow) {
  PlaceLocator locator(places, Hooks());
  const TGlobePoint before = Centre();
  // Three hits match, and with no choice made the centre stays put and no refresh happens.
  locator.Locate("LOND*");  // picker closed
  EXPECT_EQ(offered, 3u);
  EXPECT_EQ(statuses.back(), "3 Locations found");
  EXPECT_EQ(Centre(), before);
  EXPECT_EQ(refreshes, 0);

  // Index 1 of the offered list is the city, listed after the airport.
  choice = 1;  // the city London, after the airport
  locator.Locate("LOND*");
  ExpectCentreNear(-0.12, 51.5);
  EXPECT_EQ(statuses.back(), "Location found. Map Center: London City");
  EXPECT_EQ(refreshes, 1);

  statuses.clear();
  locator.Locate("NOWHERE");
  EXPECT_EQ(statuses, (std::vector<std::string>{"Searching. Please wait...", "No Locations found"}));

  statuses.clear();
  // A blank query warns and sets no status at all.
  locator.Locate("  ");
  EXPECT_EQ(warnings, (std::vector<std::string>{"Please specify a city or navaid. Wildcards accepted."}));
  EXPECT_TRUE(statuses.empty());

  windowOpen = false;
  // With no map window the locate does nothing: no status and no new warning.
  locator.Locate("JFK");
  EXPECT_TRUE(statuses.empty());
  EXPECT_EQ(warnings.size(), 1u);
}

TEST(TLocaformTest, RowsOkDoubleClickCloseAndEnter) {
  mapwintest::EnsureGuiApp();
  const std::vector<PlaceHit> hits = {{"London", "", PlaceKind::City, Position(-0.125, 51.5)},
                                      {"London Heathrow", "EGLL", PlaceKind::Airport, Position(-0.5, 51.25)}};
  {
    TLocaform form;
    form.SetHits(hits);
    QTableWidget* grid = form.StringGrid5();
    ASSERT_EQ(grid->rowCount(), 2);
    EXPECT_EQ(grid->item(1, 0)->text(), "London Heathrow");
    EXPECT_EQ(grid->item(1, 1)->text(), "EGLL");
    EXPECT_EQ(grid->item(1, 2)->text(), "Airport");
    // Latitude 51.25 becomes N51 15.0 and longitude -0.5 becomes W000 30.0: hemisphere, whole
    // degrees, decimal minutes.
    EXPECT_EQ(grid->item(1, 3)->text(), "N51 15.0");
    EXPECT_EQ(grid->item(1, 4)->text(), "W000 30.0");
    grid->setCurrentCell(1, 0);
    // SpeedButton2 accepts the current row, here row 1.
    form.SpeedButton2()->click();
    EXPECT_EQ(form.Chosen(), 1u);
    EXPECT_EQ(form.result(), QDialog::Accepted);
  }
  {
    TLocaform form;
    form.SetHits(hits);
    // A double-click chooses its row directly.
    emit form.StringGrid5()->cellDoubleClicked(0, 0);
    EXPECT_EQ(form.Chosen(), 0u);
  }
  {
    TLocaform form;
    form.SetHits(hits);
    // SpeedButton1 closes with no choice.
    form.SpeedButton1()->click();
    EXPECT_EQ(form.Chosen(), std::nullopt);
  }
  {
    TLocaform form;
    form.SetHits(hits);
    // Tag follows the current row: 0 at first, 1 after Down.
    EXPECT_EQ(form.Tag(), 0);
    QKeyEvent down(QEvent::KeyPress, Qt::Key_Down, Qt::NoModifier);
    QCoreApplication::sendEvent(form.StringGrid5(), &down);
    EXPECT_EQ(form.Tag(), 1);
    QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
    QCoreApplication::sendEvent(form.StringGrid5(), &enter);
    EXPECT_EQ(form.Chosen(), std::nullopt);  // Enter closes without centring
    EXPECT_EQ(form.result(), QDialog::Rejected);
  }
  {
    TLocaform form;
    // A single hit still gets a second, empty row.
    form.SetHits({hits[0]});
    EXPECT_EQ(form.StringGrid5()->rowCount(), 2);  // at least two rows
    form.StringGrid5()->setCurrentCell(1, 0);
    form.SpeedButton2()->click();  // the empty row picks nothing
    EXPECT_EQ(form.Chosen(), std::nullopt);
  }
}

}  // namespace
}  // namespace skyloom
