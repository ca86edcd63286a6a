// The followed flight off-screen: following and cancelling, the flight plan and weather replies as they arrive
// from the background requests, and loads that keep or lose the followed flight.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QElapsedTimer>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <algorithm>
#include <condition_variable>
#include <mutex>

#include "ListsTestSupport.h"
#include "tests/refdata/RefDataFixture.h"
#include "flightdata/FlightLoader.h"
#include "flightdata/ServerInterface.h"
#include "lists/FlightGridModel.h"
#include "lists/FlightGridView.h"
#include "lists/FlightListsPanel.h"
#include "lists/FlightPlanRequest.h"
#include "lists/FollowedFlightPage.h"
#include "platform/AsyncFetch.h"
#include "platform/HttpFetch.h"
#include "platform/Stream.h"
#include "refdata/ReferenceData.h"

using namespace skyloom;
using namespace skyloom::test;

namespace {

// Replies by a part of the address; every request is recorded. While held, requests wait for Release().
class CannedServer : public HttpFetcher {
 public:
  // The address is recorded before waiting, so Asked() shows a request even while it is held. The
  // first registered part found in the address wins. SetUp therefore registers the KJFK weather
  // reply before the general weather one, so every other station gets "Not Found". An address that
  // matches nothing gets an empty reply.
  std::string FetchText(const std::string& address) override {
    std::unique_lock<std::mutex> lock(mutex_);
    asked_.push_back(address);
    // While the server is held, the calling thread blocks here. The tests rely on the page's calls
    // returning meanwhile, so they can check the waiting texts. The predicate form also absorbs
    // spurious wake-ups.
    open_.wait(lock, [this] { return !held_; });
    for (const auto& [part, reply] : replies_)
      if (address.find(part) != std::string::npos) return reply;
    return {};
  }
  // Streams are never served; every stream fetch fails.
  bool FetchStream(const std::string&, Stream&, std::string*) override { return false; }

  void Reply(const std::string& part, const std::string& reply) {
    std::lock_guard<std::mutex> lock(mutex_);
    replies_.emplace_back(part, reply);
  }
  void Hold() {
    std::lock_guard<std::mutex> lock(mutex_);
    held_ = true;
  }
  // The flag is cleared under the lock, and the notify comes after unlocking, so woken requests
  // can take the mutex straight away and re-check held_.
  void Release() {
    {
      std::lock_guard<std::mutex> lock(mutex_);
      held_ = false;
    }
    open_.notify_all();
  }
  // A copy is returned under the lock because background requests may still be appending.
  std::vector<std::string> Asked() {
    std::lock_guard<std::mutex> lock(mutex_);
    return asked_;
  }

 private:
  std::mutex mutex_;
  std::condition_variable open_;
  bool held_ = false;
  std::vector<std::pair<std::string, std::string>> replies_;
  std::vector<std::string> asked_;
};

// Two map windows that record what the page asks of them.
class RecordingMaps : public FakeMaps {
 public:
  // Two windows are reported while the inherited open flag is set, and none otherwise. Tracks and
  // centring are checked for windows 0 and 1.
  int MapWindowCount() const override { return open ? 2 : 0; }
  void SetTrack(int window, int mapIndex, const std::vector<TrackPoint>& points) override {
    tracks.push_back({window, mapIndex, points});
  }
  void CenterOnFlightSymbol(int window, int mapIndex) override { windowCentred.push_back({window, mapIndex}); }
  void RepaintMapWindows() override { ++repaints; }
  struct Track {
    int window, mapIndex;
    std::vector<TrackPoint> points;
  };
  std::vector<Track> tracks;
  std::vector<std::pair<int, int>> windowCentred;
  int repaints = 0;
};

// The page's side of a load, as the main window wires it.
class PageLoadHost : public LoadHost {
 public:
  // The loader's two callbacks are forwarded to the page, so Loadfromfile drives the page's
  // end-of-load handling as it would in the application.
  explicit PageLoadHost(FollowedFlightPage& page) : page_(page) {}
  bool CenterMapWithFollowedFlight() override { return page_.CenterMapWithFollowedFlight(); }
  void ClearFollowedFlightInfo() override { page_.LoadFinished(); }

 private:
  FollowedFlightPage& page_;
};

// The last of the eight items becomes the plan memo. The test expects its CR LF to be shown as a
// single line break.
const std::string kPlan =
    "BAW117,EGLL-KJFK,EGLL 5130N02000W 4530N07345W KJFK,B744,F350,N0480,BAW117 EGLL-KJFK,(FPL-BAW117-IS\r\n-B744/H)";
// The surrounding spaces and blank lines are there so the expected memo shows them trimmed and
// dropped.
const std::string kWeather =
    "John F Kennedy Intl, New York (KJFK)\n  Wind: from 240 degrees at 12 knots  \n\n\nob: KJFK 131051Z 24012KT\n";

// Only in-flight legs get a longitude. The track test expects its point's x from this default.
Record Leg(char state, const std::string& id, const std::string& origin, const std::string& destination,
           const std::string& lon = "-40.1234") {
  Record r = state == 'A' ? Flight('A', id) : Planned(id);
  r.origin = origin;
  r.destination = destination;
  if (state == 'A') r.lon = lon;
  return r;
}

class FollowedFlightTest : public ::testing::Test {
 protected:
  // Each test gets a shown panel whose page shares mod, the recording maps and the status sink.
  // The page gets reference data for airport positions and AsyncFetch for requests, and the server
  // replies are canned.
  void SetUp() override {
    App();
    reference.OpenReferenceTable(4);
    mod.SetMapLink(&maps);
    mod.SetStatusSink(&status);
    mod.Store.SetMapWindowOpen(true);
    mod.Server = ServerRequests("http://server.test/script", "me@example.org");
    panel = std::make_unique<FlightListsPanel>(mod, nullptr, &host);
    page = panel->Followed();
    page->SetSources(&reference, &background);
    panel->resize(600, 700);
    panel->show();
    server.Reply("usgetflightplan", EncodeReply(kPlan));
    server.Reply("usweather=metardecoded&value=KJFK", kWeather);
    server.Reply("usweather=metardecoded", "Not Found");
  }
  // A test may end while the server is held, so releasing here lets any blocked background request
  // finish.
  void TearDown() override { server.Release(); }

  // Line 0 AAL1 in flight, line 1 BAW117 in flight (the flight the tests follow), line 2 planned.
  void Load(std::vector<Record> records = {Leg('A', "AAL1", "KJFK", "KLAX"), Leg('A', "BAW117", "EGLL", "KJFK"),
                                           Leg('P', "DLH400", "EDDF", "KJFK")}) {
    // The records are loaded through the same file loader as a real load, with a fixed timestamp
    // and a PageLoadHost wired to the page.
    std::vector<std::string> lines;
    for (const auto& r : records) lines.push_back(r.Line());
    MemoryStream stream(FlightText("20261213120000", lines));
    PageLoadHost loadHost(*page);
    Loadfromfile(mod, loadHost, &stream);
  }

  // Qt events are processed in 20 ms slices so replies queued from background requests reach the
  // page, for up to five seconds. The final check is returned, so a timeout fails the caller's
  // ASSERT.
  bool ServeUntil(const std::function<bool()>& done) {
    QElapsedTimer t;
    t.start();
    while (!done() && t.elapsed() < 5000) QApplication::processEvents(QEventLoop::AllEvents, 20);
    return done();
  }
  std::string PlanMemo() const { return page->FlightPlanMemo()->toPlainText().toStdString(); }
  std::string WeatherMemo() const { return page->WeatherMemo()->toPlainText().toStdString(); }
  // Row 1 of this grid holds the followed flight's record, or -1 when the grid shows one empty
  // row.
  int StringGrid2Record() const {
    FlightGridView* grid = panel->Grid(FlightGridId::StringGrid2);
    return grid->GridModel()->RecordForGridRow(1);
  }

  // The members are destroyed in reverse order. The panel goes before the model and the maps it
  // reaches through mod, and AsyncFetch goes before the server it wraps.
  skyloom::testing::DataFolder folder;
  ReferenceData reference{folder.Dir()};
  CannedServer server;
  AsyncFetch background{server};
  Tfligmodu mod;
  RecordingMaps maps;
  RecordingStatus status;
  FakeHost host;
  std::unique_ptr<FlightListsPanel> panel;
  FollowedFlightPage* page = nullptr;
};

TEST_F(FollowedFlightTest, FollowFillsThePageAndCancelEmptiesIt) {
  Load();
  mod.Selection.Select(1);
  int planReplies = 0, weatherReplies = 0;
  QObject::connect(page, &FollowedFlightPage::FlightPlanApplied, [&] { ++planReplies; });
  QObject::connect(page, &FollowedFlightPage::WeatherApplied, [&] { ++weatherReplies; });
  // Holding the server before following keeps both requests waiting, so the waiting texts can be
  // checked before any reply lands.
  server.Hold();
  page->FollowThisFlight();

  EXPECT_EQ(mod.Selection.Followed(), 1);
  EXPECT_EQ(mod.Selection.Selected(), 1);
  EXPECT_EQ(panel->InspectorBar1()->currentIndex(), 2);
  EXPECT_TRUE(page->CheckBox7()->isChecked());
  EXPECT_EQ(StringGrid2Record(), 1);
  // The track of every window starts again at the flight's position; every window is centred on it.
  const int mapIndex = mod.Store.MapIndex(1);
  ASSERT_EQ(maps.tracks.size(), 2u);
  for (int w = 0; w < 2; ++w) {
    EXPECT_EQ(maps.tracks[w].window, w);
    EXPECT_EQ(maps.tracks[w].mapIndex, mapIndex);
    ASSERT_EQ(maps.tracks[w].points.size(), 1u);
    EXPECT_EQ(maps.tracks[w].points[0].x, DecimalDegreesToGU(-40.1234));
    EXPECT_EQ(maps.tracks[w].points[0].y, DecimalDegreesToGU(51.5));
  }
  EXPECT_EQ(maps.windowCentred, (std::vector<std::pair<int, int>>{{0, mapIndex}, {1, mapIndex}}));
  EXPECT_EQ(maps.centred, std::vector<int>{mapIndex});
  // Until the replies come the memos say so; the GUI thread is not held by the requests.
  EXPECT_EQ(PlanMemo(), "Downloading from server...");
  EXPECT_EQ(WeatherMemo(), "Getting...");

  server.Release();
  // The test waits on the applied signals rather than the memo texts, so a reply that leaves a
  // memo unchanged still ends the wait.
  ASSERT_TRUE(ServeUntil([&] { return planReplies == 1 && weatherReplies == 1; }));
  EXPECT_EQ(PlanMemo(), "(FPL-BAW117-IS\n-B744/H)") << PlanMemo();
  EXPECT_EQ(WeatherMemo(),
            "John F Kennedy Intl, New York (KJFK)\nWind: from 240 degrees at 12 knots\nob: KJFK 131051Z 24012KT");
  // The two requests run side by side, in either order.
  auto asked = server.Asked();
  std::sort(asked.begin(), asked.end());
  EXPECT_EQ(asked, (std::vector<std::string>{
                       "http://server.test/script?usgetflightplan=0&usemail=me@example.org&fnumber=BAW117&forg=EGLL"
                       "&ProgVers=QVTR810",
                       "http://server.test/script?usweather=metardecoded&value=KJFK"}));
  ASSERT_EQ(mod.Routes.Entries().size(), 1u);
  EXPECT_EQ(mod.Routes.Entries()[0].flightId, "BAW117");
  EXPECT_EQ(status.Texts().back(), "");
  EXPECT_EQ(status.messages.back().kind, StatusKind::FlightPlanAvailable);
  EXPECT_EQ(maps.shown.back(), mapIndex);

  // Ending following clears the memos and empties the grid row, but leaves the centre check box
  // and the collected routes alone.
  page->Button3()->click();
  EXPECT_FALSE(mod.Selection.IsFollowing());
  EXPECT_EQ(PlanMemo(), "");
  EXPECT_EQ(WeatherMemo(), "");
  EXPECT_EQ(StringGrid2Record(), -1);  // one empty row
  // The check box and the routes stay as they are.
  EXPECT_TRUE(page->CheckBox7()->isChecked());
  EXPECT_EQ(mod.Routes.Entries().size(), 1u);
}

// A planned record has no map index, so no track or centring happens. The grid still shows it and
// both requests are still made.
TEST_F(FollowedFlightTest, FollowingAFlightWithoutPositionStillFillsThePageButCentresNothing) {
  Load();
  mod.Selection.Select(2);  // planned: no map index
  page->FollowThisFlight();
  EXPECT_EQ(mod.Selection.Followed(), 2);
  EXPECT_TRUE(maps.tracks.empty());
  EXPECT_TRUE(maps.centred.empty());
  EXPECT_TRUE(maps.windowCentred.empty());
  EXPECT_EQ(StringGrid2Record(), 2);
  // The test waits for both requests and for the weather reply to replace "Getting...".
  ASSERT_TRUE(ServeUntil([&] { return server.Asked().size() == 2 && WeatherMemo() != "Getting..."; }));
  // The two requests run side by side: either may reach the server first.
  const auto asked = server.Asked();
  EXPECT_TRUE(asked[0].find("fnumber=DLH400&forg=EDDF") != std::string::npos ||
              asked[1].find("fnumber=DLH400&forg=EDDF") != std::string::npos);
}

// Index 7 is past the three loaded records, and -1 is no selection. Both leave following off, no
// request is made, and the inspector tab does not switch.
TEST_F(FollowedFlightTest, NoValidSelectionFollowsNothing) {
  Load();
  mod.Selection.Select(7);
  page->FollowThisFlight();
  EXPECT_FALSE(mod.Selection.IsFollowing());
  mod.Selection.Select(-1);
  page->FollowThisFlight();
  EXPECT_FALSE(mod.Selection.IsFollowing());
  // Any queued work is let run first, so a late request would show up in Asked().
  QApplication::processEvents();
  EXPECT_TRUE(server.Asked().empty());
  EXPECT_NE(panel->InspectorBar1()->currentIndex(), 2);
}

// The followed flight is found again by identifier and origin. The same identifier from LFPG
// counts as another flight. Comparing exact memo texts shows nothing was fetched again.
TEST_F(FollowedFlightTest, ReloadKeepsTheFollowedFlightAtItsNewIndexOrEndsFollowingWhenItIsGone) {
  Load();
  mod.Selection.Select(1);
  page->FollowThisFlight();
  // The test waits for both replies so the reloads start with filled memos.
  ASSERT_TRUE(ServeUntil([&] { return PlanMemo().find("FPL") != std::string::npos && WeatherMemo() != "Getting..."; }));
  const std::string plan = PlanMemo(), weather = WeatherMemo();

  // Still there, one line further down: followed at its new index, the texts are not fetched again.
  Load({Leg('P', "UAL9", "KSFO", "KJFK"), Leg('A', "AAL1", "KJFK", "KLAX"), Leg('A', "BAW117", "EGLL", "KJFK")});
  EXPECT_EQ(mod.Selection.Followed(), 2);
  EXPECT_EQ(PlanMemo(), plan);
  EXPECT_EQ(WeatherMemo(), weather);
  EXPECT_EQ(StringGrid2Record(), 2);

  // Gone: following ends and the page empties.
  Load({Leg('A', "AAL1", "KJFK", "KLAX"), Leg('A', "BAW117", "LFPG", "KJFK")});  // another origin: another flight
  EXPECT_FALSE(mod.Selection.IsFollowing());
  EXPECT_EQ(PlanMemo(), "");
  EXPECT_EQ(WeatherMemo(), "");
  EXPECT_EQ(StringGrid2Record(), -1);
}

// The load puts BAW117 at index 2 and the selection is then moved to 0. The reply still selects
// the flight where it is now, index 2.
TEST_F(FollowedFlightTest, RepliesAreAppliedToTheFlightFoundAgainAfterALoad) {
  Load();
  mod.Selection.Select(1);
  int planReplies = 0, weatherReplies = 0;
  QObject::connect(page, &FollowedFlightPage::FlightPlanApplied, [&] { ++planReplies; });
  QObject::connect(page, &FollowedFlightPage::WeatherApplied, [&] { ++weatherReplies; });
  server.Hold();
  page->FollowThisFlight();
  // A load moves the flight before the replies arrive.
  Load({Leg('P', "UAL9", "KSFO", "KJFK"), Leg('A', "AAL1", "KJFK", "KLAX"), Leg('A', "BAW117", "EGLL", "KJFK")});
  ASSERT_EQ(mod.Selection.Followed(), 2);
  mod.Selection.Select(0);
  server.Release();
  ASSERT_TRUE(ServeUntil([&] { return planReplies == 1 && weatherReplies == 1; }));
  EXPECT_EQ(mod.Selection.Selected(), 2);  // the flight asked about, where it is now
  EXPECT_NE(PlanMemo().find("FPL-BAW117"), std::string::npos);
  EXPECT_NE(WeatherMemo().find("KJFK"), std::string::npos);

  // Following ended before the replies: they change no memo, the route still joins the maps.
  server.Hold();
  page->RequestFlightPlan(2);
  page->RefreshWeather();
  page->EndFollowing();
  server.Release();
  ASSERT_TRUE(ServeUntil([&] { return planReplies == 2 && weatherReplies == 2; }));
  EXPECT_EQ(PlanMemo(), "");
  EXPECT_EQ(WeatherMemo(), "");
  EXPECT_EQ(mod.Routes.Entries().size(), 2u);
}

// A blank destination makes no weather request, so only the plan request reaches the server. The
// second processEvents makes sure no late weather request follows. An unknown destination is asked
// with an empty code and gets "Not Found".
TEST_F(FollowedFlightTest, RefreshNeedsAFollowedFlightWithDestinationAndShowsNotAvailable) {
  Load({Leg('A', "AAL1", "KJFK", "    "), Leg('A', "BAW117", "EGLL", "ZZZZ")});
  page->RefreshWeather();  // nobody followed
  mod.Selection.Select(0);
  page->FollowThisFlight();  // no destination: no weather request
  ASSERT_TRUE(ServeUntil([&] { return server.Asked().size() == 1; }));
  QApplication::processEvents();
  EXPECT_EQ(server.Asked().size(), 1u);
  EXPECT_EQ(WeatherMemo(), "Downloading from server...");

  page->EndFollowing();
  mod.Selection.Select(1);
  page->FollowThisFlight();  // unknown destination: asked with an empty code, answered "Not Found"
  ASSERT_TRUE(ServeUntil([&] { return WeatherMemo() == "Not available"; }));
  const auto asked = server.Asked();
  EXPECT_NE(std::find(asked.begin(), asked.end(), "http://server.test/script?usweather=metardecoded&value="),
            asked.end());
}

// A BLOCKED identifier reports FlightPlanMissing at once without asking the server. An index past
// the store asks nothing at all.
TEST_F(FollowedFlightTest, BlockedFlightsAreNeverAskedForAPlan) {
  Load({Leg('A', "BLOCKED", "EGLL", "KJFK")});
  page->RequestFlightPlan(0);
  ASSERT_FALSE(status.messages.empty());
  EXPECT_EQ(status.messages.back().kind, StatusKind::FlightPlanMissing);
  QApplication::processEvents();
  EXPECT_TRUE(server.Asked().empty());
  page->RequestFlightPlan(5);  // no such record
  EXPECT_TRUE(server.Asked().empty());
}

// With nobody followed, Button5 changes nothing and triggers no update. After following, it puts
// the identifier into the airline box. Together with Button8, the two clicks trigger two updates
// through Toolbutton48.
TEST_F(FollowedFlightTest, HideOtherFlightsPutsTheFollowedIdentifierIntoTheAirlineFilter) {
  Load();
  int updates = 0;
  QObject::connect(panel->Toolbutton48(), &QPushButton::clicked, [&] { ++updates; });
  page->Button5()->click();  // nobody followed: nothing
  EXPECT_EQ(updates, 0);
  mod.Selection.Select(1);
  page->FollowThisFlight();
  page->Button5()->click();
  EXPECT_EQ(panel->ComboBox10()->currentText().toStdString(), "BAW117");
  page->Button8()->click();
  EXPECT_EQ(updates, 2);
}

// Unticking the box makes the loader's centring callback return false. Ticking it centres both
// windows at once and makes the callback return true.
TEST_F(FollowedFlightTest, TickingTheCentreBoxCentresEveryWindowAndTheLoaderKeepsItCentred) {
  Load();
  mod.Selection.Select(1);
  page->FollowThisFlight();
  page->CheckBox7()->setChecked(false);
  maps.windowCentred.clear();
  PageLoadHost loadHost(*page);
  EXPECT_FALSE(loadHost.CenterMapWithFollowedFlight());
  page->CheckBox7()->setChecked(true);
  EXPECT_EQ(maps.windowCentred.size(), 2u);
  EXPECT_TRUE(loadHost.CenterMapWithFollowedFlight());
}

// What applying a reply changes, by itself.
class RecordingView : public FlightPlanView {
 public:
  // These overrides record each call ApplyFlightPlanReply makes on its view, in order.
  void SetFlightPlanMemo(const std::string& text) override { memos.push_back(text); }
  void SelectFlight(int record) override { selected.push_back(record); }
  void RouteAppended(const FlightPlanRoute& route) override { routes.push_back(route.flightId); }
  std::vector<std::string> memos, routes;
  std::vector<int> selected;
};

// The store holds another BAW117 at index 1, a landed leg from KJFK, while the target is record 3
// from EGLL. A memo is written only when followed. Selection, route and status happen either way.
// Not-available replies select nothing and add no route. An empty route still selects the flight.
// Two empty last items give "Flight Plan Not Available" with an available status.
TEST(ApplyFlightPlanReplyTest, WhatEachReplyChanges) {
  App();
  skyloom::testing::DataFolder folder;
  ReferenceData reference(folder.Dir());
  reference.OpenReferenceTable(4);
  struct Case {
    const char* name;
    std::string reply;
    bool followed;
    std::vector<std::string> memos;
    std::vector<std::string> routes;
    std::vector<int> selected;
    std::vector<StatusKind> kinds;
  } cases[] = {
      {"followed", "BAW117,x,EGLL KJFK,summary,plan", true, {"plan"}, {"BAW117"}, {3}, {StatusKind::FlightPlanAvailable}},
      {"another flight", "BAW117,x,EGLL KJFK,summary,plan", false, {}, {"BAW117"}, {3}, {StatusKind::FlightPlanAvailable}},
      {"not available, followed", "Flight plan not available", true, {"Not available"}, {}, {},
       {StatusKind::FlightPlanMissing}},
      {"not available, another flight", "Flight plan not available", false, {}, {}, {},
       {StatusKind::FlightPlanMissing}},
      {"empty reply", "", true, {"Not available"}, {}, {}, {StatusKind::FlightPlanMissing}},
      {"two items", "BAW117,x", true, {"Not available"}, {}, {}, {StatusKind::FlightPlanMissing}},
      {"empty last item", "BAW117,x,EGLL KJFK,summary,", true, {"summary"}, {"BAW117"}, {3},
       {StatusKind::FlightPlanAvailable}},
      {"no text at all", "BAW117,x,EGLL KJFK,,", true, {"Flight Plan Not Available"}, {"BAW117"}, {3},
       {StatusKind::FlightPlanAvailable}},
      {"empty route", "BAW117,x,,summary,plan", true, {"plan"}, {}, {3}, {StatusKind::FlightPlanAvailable}},
      // Item 0 names the first leg with this identifier; the flight asked about is still the one selected.
      {"another leg named", "BAW117,x,EGLL KJFK,plan", true, {"plan"}, {"BAW117"}, {3},
       {StatusKind::FlightPlanAvailable}},
  };
  for (const auto& c : cases) {
    // A fresh model for every case keeps route counts and status messages from carrying over.
    Tfligmodu mod;
    RecordingMaps maps;
    RecordingStatus status;
    mod.SetMapLink(&maps);
    mod.SetStatusSink(&status);
    Fill(mod, {Leg('A', "AAL1", "KJFK", "KLAX"), Leg('L', "BAW117", "KJFK", "EGLL"), Leg('A', "X", "A", "B"),
               Leg('A', "BAW117", "EGLL", "KJFK")});
    RecordingView view;
    FlightPlanTarget target{"BAW117", "EGLL", 3, c.followed};
    ApplyFlightPlanReply(mod, target, c.reply, &reference, view);
    EXPECT_EQ(view.memos, c.memos) << c.name;
    EXPECT_EQ(view.routes, c.routes) << c.name;
    EXPECT_EQ(view.selected, c.selected) << c.name;
    std::vector<StatusKind> kinds;
    for (const auto& m : status.messages) kinds.push_back(m.kind);
    EXPECT_EQ(kinds, c.kinds) << c.name;
    EXPECT_EQ(mod.Routes.Entries().size(), c.routes.size()) << c.name;
  }
}

// Record -1 and an empty store still let the route be built. Airports are placed from the
// reference table and coordinates are parsed. 9959N99959E and DCT are kept as unplaced waypoints.
TEST(ApplyFlightPlanReplyTest, RouteTokensArePlacedByCoordinateOrAirportAndOthersSkipped) {
  App();
  skyloom::testing::DataFolder folder;
  ReferenceData reference(folder.Dir());
  reference.OpenReferenceTable(4);
  Tfligmodu mod;
  RecordingView view;
  ApplyFlightPlanReply(mod, FlightPlanTarget{"N123456789", "KJFK", -1, false},
                       "N123456789,x,KJFK 4530N07345W 9959N99959E DCT EGLL,plan", &reference, view);
  ASSERT_EQ(mod.Routes.Entries().size(), 1u);
  const FlightPlanRoute& route = mod.Routes.Entries()[0];
  EXPECT_EQ(route.flightId, "N123456789");
  std::vector<std::string> texts;
  std::vector<bool> placed;
  for (const auto& w : route.waypoints) {
    texts.push_back(w.text);
    placed.push_back(w.position.has_value());
  }
  EXPECT_EQ(texts, (std::vector<std::string>{"KJFK", "4530N07345W", "9959N99959E", "DCT", "EGLL"}));
  EXPECT_EQ(placed, (std::vector<bool>{true, true, false, false, true}));
  EXPECT_EQ(*route.waypoints[0].position, reference.AirportPosition("KJFK"));
  EXPECT_TRUE(view.selected.empty());  // the flight is gone from the store: nothing to select
}

// A reply containing "Not Found", as the station reply here does, becomes "Not available".
// Otherwise lines are trimmed, CR and blank lines are dropped, and the rest is joined with single
// line breaks. An empty reply stays empty.
TEST(WeatherMemoTextTest, NotFoundOrTrimmedNonEmptyLines) {
  EXPECT_EQ(WeatherMemoText("Station Not Found"), "Not available");
  EXPECT_EQ(WeatherMemoText(" a \r\n\n  b\n\n"), "a\nb");
  EXPECT_EQ(WeatherMemoText(""), "");
  EXPECT_EQ(WeatherMemoText("one line"), "one line");
}

}  // namespace
