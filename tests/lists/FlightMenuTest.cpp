// The flight context menu: its enable rules as a table over the pure function, and off-screen the entries
// working on the side panel, the filters and the map link (search presets, "Go to", "Center Flight on Map"
// with its question, Fleet Watch, the followed-flight commands), the menu's flight kept across a load, and
// the grids' right button.
#include <gtest/gtest.h>

#include <QAction>
#include <algorithm>
#include <functional>
#include <QCheckBox>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QCoreApplication>
#include <QLabel>
#include <QMenu>
#include <QTabWidget>

#include "ListsTestSupport.h"
#include "flightdata/FlightStore.h"
#include "lists/FlightFilters.h"
#include "lists/FlightGridModel.h"
#include "lists/FlightGridView.h"
#include "lists/FlightListsPanel.h"
#include "lists/FlightMenu.h"
#include "lists/FlightMenuEnables.h"
#include "lists/SearchPage.h"
#include "lists/TAdvaForm.h"
#include "lists/Tfleeform.h"
#include "platform/GeoUnits.h"
#include "refdata/ReferenceData.h"
#include "tests/refdata/RefDataFixture.h"

using namespace skyloom;
using namespace skyloom::test;

namespace {

// ------------------------------------------------------------------------------------------ enable rules

FlightMenuInput Input(bool maps, bool valid, std::string id, std::string origin, std::string destination,
                      std::string type, std::string state, bool following) {
  // Builds a FlightMenuInput from positional arguments, so each table row fits on one line. The
  // order is maps open, valid, id, origin, destination, type, state, following.
  FlightMenuInput in;
  in.anyMapWindowOpen = maps;
  in.validFlight = valid;
  in.flightId = std::move(id);
  in.origin = std::move(origin);
  in.destination = std::move(destination);
  in.aircraftType = std::move(type);
  in.state = std::move(state);
  in.following = following;
  return in;
}

// Fields of FlightMenuState in declaration order, as a string of 0/1 so a table row reads at a glance:
// find, sameOrigin, sameDest, sameAirline, sameType, goTo, goToOrigin, goToDest, center, fleet, plan, follow,
// cancel.
std::string Bits(const FlightMenuState& s) {
  std::string b;
  // This order must match the bit strings in the table; a new FlightMenuState field needs a
  // position in both places.
  for (bool v : {s.findFlights, s.sameOrigin, s.sameDestination, s.sameAirline, s.sameAircraftType, s.goTo,
                 s.goToOrigin, s.goToDestination, s.centerFlight, s.addToFleetWatch, s.showFlightPlan, s.followFlight,
                 s.cancelFollowing})
    b += v ? '1' : '0';
  return b;
}

TEST(FlightMenuEnables, Table) {
  // Each case pairs one input with its 13 expected bits. For example, "no origin" clears only
  // sameOrigin (the second bit) and goToOrigin (the seventh bit).
  struct Case {
    const char* what;
    FlightMenuInput in;
    const char* bits;
  } cases[] = {
      {"no map window: nothing, even with a followed flight",
       Input(false, true, "AAL1", "KJFK", "KLAX", "B738", "A", true), "0000000000000"},
      {"a flight in the air with every field", Input(true, true, "AAL1", "KJFK", "KLAX", "B738", "A", false),
       "1111111111110"},
      {"and a followed flight", Input(true, true, "AAL1", "KJFK", "KLAX", "B738", "A", true), "1111111111111"},
      {"no origin", Input(true, true, "AAL1", "", "KLAX", "B738", "A", false), "1011110111110"},
      {"blank origin", Input(true, true, "AAL1", "   ", "KLAX", "B738", "A", false), "1011110111110"},
      {"no destination", Input(true, true, "AAL1", "KJFK", "", "B738", "A", false), "1101111011110"},
      {"no aircraft type", Input(true, true, "AAL1", "KJFK", "KLAX", "", "A", false), "1111011111110"},
      {"planned: not centred", Input(true, true, "AAL1", "KJFK", "KLAX", "B738", "P", false), "1111111101110"},
      {"landed: not centred", Input(true, true, "AAL1", "KJFK", "KLAX", "B738", "L", false), "1111111101110"},
      {"a general aviation flight still finds its airline (nothing)",
       Input(true, true, "N123AB", "KJFK", "KLAX", "C172", "A", false), "1111111111110"},
      {"a blocked flight is never added to Fleet Watch",
       Input(true, true, "BLOCKED", "KJFK", "KLAX", "B738", "A", false), "1111111110110"},
      {"no flight: only ending the following", Input(true, false, "", "", "", "", "", true), "0000000000001"},
      {"no flight, nothing followed", Input(true, false, "", "", "", "", "", false), "0000000000000"},
  };
  // In the table, a closed map window turns every entry off. cancelFollowing is the only entry
  // that needs no valid flight, and an origin of blanks counts as none.
  for (const Case& c : cases) EXPECT_EQ(Bits(FlightMenuEnables(c.in)), c.bits) << c.what;
}

TEST(FlightMenuEnables, InputsComeFromTheRecordAndAnIndexOutsideTheStoreIsNoFlight) {
  Tfligmodu mod;
  Record r = Flight('A', "AAL1");
  r.origin = "KJFK";
  r.destination = "";
  r.type = "B738";
  Fill(mod, {r});
  // The record at store index 0 supplies the fields. The last argument is passed through as
  // following.
  const FlightMenuInput in = FlightMenuInputOf(mod.Store, 0, true, false);
  EXPECT_TRUE(in.validFlight);
  EXPECT_EQ(in.flightId, "AAL1");
  EXPECT_EQ(in.origin, "KJFK");
  EXPECT_EQ(in.destination, "");
  EXPECT_EQ(in.aircraftType, "B738");
  EXPECT_EQ(in.state, "A");
  // -1 and 1 (the Count() of this one-record store) both lie outside the store. Each gives an
  // invalid input with an empty id, but following is still passed through.
  for (int outside : {-1, 1}) {
    const FlightMenuInput none = FlightMenuInputOf(mod.Store, outside, true, true);
    EXPECT_FALSE(none.validFlight) << outside;
    EXPECT_TRUE(none.flightId.empty());
    EXPECT_TRUE(none.following);
  }
}

TEST(FlightMenuEnables, MenuFlightIsTheFollowedOneOnlyFromTheFollowedGrid) {
  struct Case {
    bool followedGrid;
    int followed, selected, expected;
  } cases[] = {{false, 3, 5, 5}, {true, 3, 5, 3}, {true, -1, 5, -1}, {false, -1, 0, 0}};
  // From the followed grid, the menu's flight is the followed one, and -1 when nothing is
  // followed. From any other grid, it is the selected flight.
  for (const Case& c : cases)
    EXPECT_EQ(MenuFlight(c.followedGrid, c.followed, c.selected), c.expected)
        << c.followedGrid << " " << c.followed << " " << c.selected;
}

// ------------------------------------------------------------------------------------------ the menu at work

Record Leg(char state, const char* id, const char* origin, const char* destination, const char* type) {
  Record r = Flight(state, id);
  r.origin = origin;
  r.destination = destination;
  r.type = type;
  // The registration is a copy of the flight id.
  r.registration = id;
  return r;
}

std::vector<Record> Traffic() {
  // Store indices 0 to 4 are AAL1, UAL2, N123AB (no destination), AAL3 (planned) and DLH4
  // (landed). The tests name flights by these indices.
  return {Leg('A', "AAL1", "KJFK", "KLAX", "B738"), Leg('A', "UAL2", "KLAX", "EGLL", "A320"),
          Leg('A', "N123AB", "KJFK", "", "C172"), Leg('P', "AAL3", "KJFK", "KLAX", "B738"),
          Leg('L', "DLH4", "EDDF", "KJFK", "A320")};
}

class MenuTest : public ::testing::Test {
 protected:
  void SetUp() override {
    App();
    mod.SetMapLink(&maps);
    mod.SetStatusSink(&status);
    // Reference data is created and the store filled before the panel is built. FlightFilters
    // takes the panel and both forms, and FlightMenu takes the filters, so each is built after
    // what it is given.
    ref.DataModuleCreate();
    Fill(mod, Traffic());
    panel = std::make_unique<FlightListsPanel>(mod, nullptr, nullptr);
    panel->resize(800, 600);
    panel->show();
    panel->SetAllFlightsRowCount(mod.Store.Count() + 1);
    adva = std::make_unique<TAdvaForm>();
    fleetForm = std::make_unique<Tfleeform>();
    // The filters' data file lies in this test's temporary directory.
    filters = std::make_unique<FlightFilters>(mod, *panel, *adva, *fleetForm, &ref, nullptr,
                                              dir.path().toStdString() + "/D006.dat");
    // Fleet Watch questions are recorded apart from the menu's own questions and are always
    // answered yes.
    filters->SetQuestionDialog([this](const QString& q) {
      fleetQuestions.push_back(q);
      return true;
    });
    filters->SetWarningDialog([](const QString&) {});
    menu = std::make_unique<FlightMenu>(mod, *panel, filters.get(), &ref);
    // The menu's question returns answer, which a test sets to false to take the No path.
    menu->SetQuestionDialog([this](const QString& q) {
      questions.push_back(q);
      return answer;
    });
    // The map fake's lists are cleared so each test sees only the calls it causes.
    maps.centred.clear();
    maps.shown.clear();
  }
  void TearDown() override {
    // The menu is released before the filters because it was given a pointer to them.
    menu.reset();
    filters.reset();
  }
  // Entries are looked up by object name, since some share or change their text.
  QAction* Entry(const char* name) const { return menu->Menu()->findChild<QAction*>(name); }
  // The found identifiers in alphabetical order (the search's own order is not the menu's business).
  std::vector<std::string> SearchResultIds() const {
    std::vector<std::string> ids;
    for (int r : panel->Lists().SearchResults) ids.push_back(mod.Store.FlightId(r));
    std::sort(ids.begin(), ids.end());
    return ids;
  }

  QTemporaryDir dir;
  // Members are constructed in declaration order, so data exists before ref is built from
  // data.Dir().
  skyloom::testing::DataFolder data;
  ReferenceData ref{data.Dir()};
  Tfligmodu mod;
  FakeMaps maps;
  RecordingStatus status;
  std::unique_ptr<FlightListsPanel> panel;
  std::unique_ptr<TAdvaForm> adva;
  std::unique_ptr<Tfleeform> fleetForm;
  std::unique_ptr<FlightFilters> filters;
  std::unique_ptr<FlightMenu> menu;
  std::vector<QString> questions, fleetQuestions;
  bool answer = true;
};

using Ids = std::vector<std::string>;

TEST_F(MenuTest, OpeningShowsTheIdentifierAndEnablesByTheRulesAndTheMapWindows) {
  menu->Prepare(3);  // AAL3, planned
  EXPECT_EQ(Entry("FlightMenuTitle")->text(), "AAL3");
  EXPECT_TRUE(Entry("SameOrigin1")->isEnabled());
  EXPECT_FALSE(Entry("CenterFlightonMap1")->isEnabled());
  EXPECT_TRUE(Entry("AddtoFleetWatch1")->isEnabled());
  // The followed-flight page's commands are off until connected.
  EXPECT_FALSE(Entry("ShowFlightPlan1")->isEnabled());
  EXPECT_FALSE(Entry("FollowthisFlight1")->isEnabled());

  menu->Prepare(2);  // N123AB has no destination
  EXPECT_EQ(Entry("FlightMenuTitle")->text(), "N123AB");
  EXPECT_FALSE(Entry("SameDestination1")->isEnabled());
  EXPECT_FALSE(Entry("GotoDestination1")->isEnabled());
  EXPECT_TRUE(Entry("CenterFlightonMap1")->isEnabled());

  // With no map window open, every entry, submenus included, must be off. expectAllOff recurses
  // into submenus and counts the entries, so none is skipped.
  maps.open = false;
  menu->Prepare(0);
  int entries = 0;
  std::function<void(QMenu*)> expectAllOff = [&](QMenu* m) {
    for (QAction* a : m->actions()) {
      if (a->isSeparator()) continue;
      ++entries;
      EXPECT_FALSE(a->isEnabled()) << a->text().toStdString();
      if (a->menu()) expectAllOff(a->menu());
    }
  };
  expectAllOff(menu->Menu());
  EXPECT_EQ(entries, 14);  // the title, "Find Flights" and its four, "Go to" and its two, five more
}

TEST_F(MenuTest, SearchPresetsClearTheCriteriaSearchAndShowTheSearchPage) {
  SearchPage* search = panel->Search();
  search->ComboBox43()->setEditText("A320");  // a criterion left from before is cleared
  menu->Prepare(0);
  menu->FindFlights(FlightMenu::SearchPreset::SameOrigin);
  // SameOrigin for AAL1 fills the origin box with KJFK, clears the other criteria, runs the search
  // and switches to page 1.
  EXPECT_EQ(search->ComboBox41()->currentText(), "KJFK");
  EXPECT_TRUE(search->ComboBox43()->currentText().isEmpty());
  EXPECT_EQ(SearchResultIds(), (Ids{"AAL1", "AAL3", "N123AB"}));
  EXPECT_EQ(panel->InspectorBar1()->currentIndex(), 1);

  // Page 3 is made current first, to show that the preset brings the search page back.
  panel->InspectorBar1()->setCurrentIndex(3);
  menu->FindFlights(FlightMenu::SearchPreset::SameDestination);
  EXPECT_EQ(search->ComboBox42()->currentText(), "KLAX");
  EXPECT_TRUE(search->ComboBox41()->currentText().isEmpty());
  EXPECT_EQ(SearchResultIds(), (Ids{"AAL1", "AAL3"}));
  EXPECT_EQ(panel->InspectorBar1()->currentIndex(), 1);

  menu->FindFlights(FlightMenu::SearchPreset::SameAirline);
  EXPECT_EQ(search->ComboBox40()->currentText(), "AAL");
  EXPECT_EQ(SearchResultIds(), (Ids{"AAL1", "AAL3"}));

  menu->Prepare(1);
  menu->FindFlights(FlightMenu::SearchPreset::SameAircraftType);
  EXPECT_EQ(search->ComboBox43()->currentText(), "A320");
  EXPECT_EQ(SearchResultIds(), (Ids{"DLH4", "UAL2"}));

  // A registration names no airline: empty criteria, nothing found.
  menu->Prepare(2);
  menu->FindFlights(FlightMenu::SearchPreset::SameAirline);
  EXPECT_TRUE(search->Criteria().BoxesEmpty());
  EXPECT_TRUE(panel->Lists().SearchResults.empty());
  // The count bar still reports zero results.
  EXPECT_EQ(search->CountBar()->text(), "0 Flights found.");
}

TEST_F(MenuTest, GoToCentresTheActiveMapOnAKnownAirportOnly) {
  menu->Prepare(1);  // KLAX -> EGLL
  Entry("GotoOrigin1")->trigger();
  Entry("GotoDestination1")->trigger();
  ASSERT_EQ(maps.centredOn.size(), 2u);
  // Each target is the airport's longitude and latitude in degrees, converted by
  // AirportDegreesToGU, with longitude first.
  EXPECT_EQ(maps.centredOn[0], (std::pair<int, int>{AirportDegreesToGU(-118.408075), AirportDegreesToGU(33.942536)}));
  EXPECT_EQ(maps.centredOn[1], (std::pair<int, int>{AirportDegreesToGU(-0.461389), AirportDegreesToGU(51.4775)}));

  Fill(mod, {Leg('A', "AAL1", "KXXX", "LAX", "B738")});  // unknown, and a three-letter code (not searched)
  menu->Prepare(0);
  menu->GoToOrigin();
  menu->GoToDestination();
  // Neither call centres anything, so the count stays at two.
  EXPECT_EQ(maps.centredOn.size(), 2u);
}

TEST_F(MenuTest, CenterFlightOnMapAsksOnlyWhenTheFlightWouldNotBeDrawn) {
  // Drawn: no question; the menu's flight is centred and presented, not the selected one.
  mod.Selection.Select(0);
  menu->Prepare(1);
  menu->CenterFlightOnMap();
  EXPECT_TRUE(questions.empty());
  EXPECT_EQ(maps.centred, std::vector<int>{1});
  EXPECT_EQ(maps.shown, std::vector<int>{1});

  // Hidden by the airline filter; No keeps the filter and still centres.
  panel->ComboBox10()->setEditText("UAL");
  // Toolbutton48Click applies the typed airline filter; after it, record 0 (AAL1) is not drawn.
  filters->Toolbutton48Click();
  ASSERT_FALSE(filters->FlightDrawn(0));
  answer = false;
  menu->Prepare(0);
  menu->CenterFlightOnMap();
  ASSERT_EQ(questions.size(), 1u);
  EXPECT_EQ(questions[0].toStdString(),
            "Due to the current activated filters the flight is not currently visible.\n"
            "Do you want to reset all the filters and see the flight?");
  EXPECT_EQ(panel->ComboBox10()->currentText(), "UAL");
  // The menu's flight is centred even though the answer was No.
  EXPECT_EQ(maps.centred.back(), 0);

  // Yes resets the filters.
  answer = true;
  menu->CenterFlightOnMap();
  EXPECT_EQ(questions.size(), 2u);
  EXPECT_TRUE(panel->ComboBox10()->currentText().isEmpty());
  EXPECT_TRUE(filters->FlightDrawn(0));

  // The followed flight is always drawn, whatever the filters: no question.
  panel->ComboBox10()->setEditText("UAL");
  filters->Toolbutton48Click();
  // Record 0 is still filtered out here, yet following it makes it drawn, so no question is asked.
  mod.Selection.Follow(0);
  menu->CenterFlightOnMap();
  EXPECT_EQ(questions.size(), 2u);
  mod.Selection.StopFollowing();
}

TEST_F(MenuTest, YesAlsoUnticksFleetWatchAndShowsAHiddenFlightClass) {
  // A compiled Fleet Watch holding only UAL2, once ticked, hides record 0.
  mod.FleetEntries = {"UAL2"};
  filters->CompileFleetWatch();
  panel->CheckBox9()->setChecked(true);
  ASSERT_FALSE(filters->FlightDrawn(0));
  menu->Prepare(0);
  menu->CenterFlightOnMap();
  EXPECT_EQ(questions.size(), 1u);
  EXPECT_FALSE(panel->CheckBox9()->isChecked());
  EXPECT_TRUE(filters->FlightDrawn(0));

  // General aviation hidden: the filters pass the flight, but the maps do not draw it.
  adva->CheckBox2()->setChecked(false);
  // The two checks differ here: the flight passes the filters, but the class switch still keeps it
  // off the maps.
  ASSERT_TRUE(filters->FlightPassesFilters(2));
  ASSERT_FALSE(filters->FlightDrawn(2));
  menu->Prepare(2);
  menu->CenterFlightOnMap();
  EXPECT_EQ(questions.size(), 2u);
  EXPECT_TRUE(adva->CheckBox2()->isChecked());
  EXPECT_TRUE(filters->FlightDrawn(2));
  // Both answers were yes, so records 0 and 2 were centred in turn.
  EXPECT_EQ(maps.centred, (std::vector<int>{0, 2}));
}

TEST_F(MenuTest, AddToFleetWatchAndTheFollowedFlightCommandsActOnTheMenusFlight) {
  // The selection (0) differs from the menu's flight (1), which shows that the entry acts on the
  // menu's flight.
  mod.Selection.Select(0);
  menu->Prepare(1);
  Entry("AddtoFleetWatch1")->trigger();
  // Adding UAL2 also asks one Fleet Watch question and ticks the Fleet Watch box.
  EXPECT_EQ(mod.FleetEntries, Ids{"UAL2"});
  EXPECT_EQ(fleetQuestions.size(), 1u);
  EXPECT_TRUE(panel->CheckBox9()->isChecked());

  std::vector<std::string> calls;
  FlightMenuActions actions;
  actions.showFlightPlan = [&](int r) { calls.push_back("plan " + mod.Store.FlightId(r)); };
  // Besides the followed flight, this also records the selected id at call time. The expected
  // "selected AAL3" shows the menu's flight was selected before the action ran.
  actions.followFlight = [&](int r) {
    calls.push_back("follow " + mod.Store.FlightId(r) + " selected " + mod.Store.FlightId(mod.Selection.Selected()));
    mod.Selection.Follow(r);
  };
  actions.cancelFollowing = [&] {
    calls.push_back("cancel");
    mod.Selection.StopFollowing();
  };
  menu->SetActions(actions);
  menu->Prepare(3);
  EXPECT_TRUE(Entry("ShowFlightPlan1")->isEnabled());
  EXPECT_TRUE(Entry("FollowthisFlight1")->isEnabled());
  // Cancel is off while nothing is followed.
  EXPECT_FALSE(Entry("CancelFlightFollowing1")->isEnabled());
  Entry("ShowFlightPlan1")->trigger();
  Entry("FollowthisFlight1")->trigger();
  menu->Prepare(1);
  // Once AAL3 is followed, cancel is enabled even with UAL2 as the menu's flight.
  EXPECT_TRUE(Entry("CancelFlightFollowing1")->isEnabled());
  Entry("CancelFlightFollowing1")->trigger();
  EXPECT_EQ(calls, (Ids{"plan AAL3", "follow AAL3 selected AAL3", "cancel"}));
  EXPECT_FALSE(mod.Selection.IsFollowing());
}

TEST_F(MenuTest, TheMenusFlightIsFoundAgainAfterALoadOrNotAtAll) {
  menu->Prepare(1);  // UAL2
  // A load while the menu is open: UAL2 moves to line 0 (map index 0) and a new flight takes line 1.
  Fill(mod, {Leg('A', "UAL2", "KLAX", "EGLL", "A320"), Leg('A', "SWA9", "KLAX", "KJFK", "B737")});
  // The menu finds UAL2 again at its new index 0, so centring passes 0, not its old index 1.
  menu->CenterFlightOnMap();
  EXPECT_EQ(maps.centred, std::vector<int>{0});
  menu->FindFlights(FlightMenu::SearchPreset::SameAircraftType);
  EXPECT_EQ(panel->Search()->ComboBox43()->currentText(), "A320");

  // The same identifier from another origin is another flight: gone, so nothing happens.
  Fill(mod, {Leg('A', "SWA9", "KLAX", "KJFK", "B737"), Leg('A', "UAL2", "KSFO", "EGLL", "A320")});
  menu->CenterFlightOnMap();
  menu->GoToOrigin();
  menu->AddToFleetWatch();
  // Only the earlier centring remains: no airport was centred and no fleet entry was added.
  EXPECT_EQ(maps.centred, std::vector<int>{0});
  EXPECT_TRUE(maps.centredOn.empty());
  EXPECT_TRUE(mod.FleetEntries.empty());
}

TEST_F(MenuTest, TheGridsRightButtonSelectsTheRowAndOpensTheMenuOnItsFlight) {
  panel->InspectorBar1()->setCurrentIndex(3);
  FlightGridView* grid = panel->Grid(FlightGridId::StringGrid1);
  // Events are processed so the grid has laid out its rows before their positions are taken.
  QCoreApplication::processEvents();
  auto rightClick = [](FlightGridView* g, int gridRow) {
    // gridRow counts the header as row 0, so the model row is gridRow - 1. The click lands in the
    // middle of column 1.
    const QPoint at = g->visualRect(g->GridModel()->index(gridRow - 1, 1)).center();
    QContextMenuEvent event(QContextMenuEvent::Mouse, at, g->viewport()->mapToGlobal(at));
    QCoreApplication::sendEvent(g->viewport(), &event);
  };
  rightClick(grid, 3);  // record 2
  EXPECT_EQ(mod.Selection.Selected(), 2);
  EXPECT_EQ(menu->Flight(), 2);
  EXPECT_TRUE(menu->Menu()->isVisible());
  // The first action is the title, which shows the flight id.
  EXPECT_EQ(menu->Menu()->actions().value(0)->text(), "N123AB");
  menu->Menu()->hide();

  // Below the last row: no menu.
  const QPoint empty(5, grid->viewport()->height() - 2);
  // The point must really miss every row, or the check below would prove nothing.
  ASSERT_FALSE(grid->indexAt(empty).isValid());
  QContextMenuEvent outside(QContextMenuEvent::Mouse, empty, grid->viewport()->mapToGlobal(empty));
  QCoreApplication::sendEvent(grid->viewport(), &outside);
  EXPECT_FALSE(menu->Menu()->isVisible());

  // The followed-flight grid stands for the followed flight.
  mod.Selection.Follow(4);
  panel->InspectorBar1()->setCurrentIndex(2);
  // Two rows are the header plus the one row for the followed flight, which grid row 1 hits.
  panel->SetListRowCount(FlightGridId::StringGrid2, 2);
  QCoreApplication::processEvents();
  rightClick(panel->Grid(FlightGridId::StringGrid2), 1);
  // DLH4 is record 4, the followed flight, whatever is currently selected.
  EXPECT_EQ(menu->Flight(), 4);
  EXPECT_EQ(menu->Menu()->actions().value(0)->text(), "DLH4");
  menu->Menu()->hide();
}

}  // namespace
