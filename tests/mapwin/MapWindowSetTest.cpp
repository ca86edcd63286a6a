// The map window set and the main window's map commands, off-screen: what opening and closing windows means
// for the store and the menus, Close All, full screen, layer items without data, the wheel, the zoom history
// buttons, Map Colors and the home location request.
#include <gtest/gtest.h>

#include <QAction>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QMainWindow>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QStatusBar>
#include <QTimer>
#include <QToolBar>
#include <QWheelEvent>

#include <future>
#include <stdexcept>

#include "flightdata/FlightSelection.h"
#include "tests/flightdata/RecordBuilder.h"
#include "flightdata/Tfligmodu.h"
#include "globe/aviation/AviationPainter.h"
#include "globe/aviation/FlightDrawHost.h"
#include "globe/engine/GlobeLayer.h"
#include "globe/engine/GlobeObject.h"
#include "globe/engine/GlobeUnits.h"
#include "platform/Text.h"
#include "mapwin/MapCommands.h"
#include "mapwin/MapLayers.h"
#include "mapwin/MapListsSide.h"
#include "mapwin/MapWindowSet.h"
#include "platform/AsyncFetch.h"
#include "MapwinTestSupport.h"
#include "mapwin/TglobForm.h"
#include "platform/HttpFetch.h"

namespace skyloom {
namespace {

using mapwintest::HomeFolder;

// Gives each test a shown main window with a side panel, an MDI area, a status bar and a tool bar,
// then builds the window set and the commands over them and captures their message hooks for
// checking.
class MapWindowSetTest : public ::testing::Test {
 protected:
  // Files are written before any map window opens; Europe.ml3 is a copy of the USA set-up so that
  // a second window has a map to load.
  void SetUp() override {
    // An empty layer file beside the missing ones: both mean "no data".
    mapwintest::WriteLayer(home.Data() + "L021.dat", "LRRL", mapwintest::Kind::Polylines, {});
    mapwintest::WriteText(home.home() + "map/Europe.ml3", mapwintest::UsaSetup());
    auto* central = new QWidget(&main);
    auto* row = new QHBoxLayout(central);
    side = new QWidget(central);
    // Named Panel1 and 100 pixels wide; full screen must hide it and then show it again.
    side->setObjectName("Panel1");
    side->setFixedWidth(100);
    row->addWidget(side);
    mdi = new QMdiArea(central);
    // The MDI area takes the rest of the width, so a maximised map window gets the size of its
    // viewport.
    row->addWidget(mdi, 1);
    main.setCentralWidget(central);
    main.statusBar()->showMessage("ready");
    main.addToolBar("Main")->setObjectName("AdvToolBar1");
    main.resize(1200, 800);
    main.show();
    // Created only after main and mdi exist, since the set is given mdi and the commands are given
    // main.
    maps = std::make_unique<MapWindowSet>(fligmodu, selection, home.home(), mdi);
    commands = std::make_unique<MapCommands>(*maps, main);
    // Messages and status lines are collected instead of shown, so tests can count them.
    commands->Inform = [this](const QString& text) { informed.push_back(text); };
    commands->ShowStatus = [this](const std::string& text) { status.push_back(text); };
  }
  // The commands were built over *maps, so they are released first, and both go before the widgets
  // they were given.
  void TearDown() override {
    commands.reset();
    maps.reset();
  }

  // Opens a set-up from the home map folder and returns its form.
  TglobForm* Open(const std::string& file = "USA.ml3") { return maps->OpenMapWindow(home.home() + "map/" + file); }
  // Closes the MDI subwindow around the form, then runs queued deferred deletions so that any
  // deleteLater queued by the close has run before the next check.
  static void Close(TglobForm* form) {
    form->parentWidget()->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }
  // Looks up a command by object name and records a failure that names it when it is missing.
  QAction* A(const char* name) {
    QAction* a = commands->Action(name);
    EXPECT_NE(a, nullptr) << name;
    return a;
  }
  // Captions of the window-list menu items, in menu order.
  std::vector<std::string> ItemCaptions() {
    std::vector<std::string> captions;
    for (QAction* a : commands->WindowItems()) captions.push_back(a->text().toStdString());
    return captions;
  }

  HomeFolder home;
  QMainWindow main;
  QWidget* side = nullptr;
  QMdiArea* mdi = nullptr;
  Tfligmodu fligmodu;
  FlightSelection selection;
  std::unique_ptr<MapWindowSet> maps;
  std::unique_ptr<MapCommands> commands;
  std::vector<QString> informed;
  std::vector<std::string> status;
};

TEST_F(MapWindowSetTest, StoreMenusAndToolBarFollowTheOpenWindows) {
  // With no window yet the store reports none and the window-bound commands are off.
  EXPECT_FALSE(fligmodu.Store.MapWindowOpen());
  EXPECT_FALSE(A("AdvToolBarButton12")->isEnabled());
  EXPECT_FALSE(A("Action35")->isEnabled());
  // Map Colors changes the shared scheme whether or not a window is open.
  EXPECT_TRUE(A("AdvToolBarButton2")->isEnabled());

  TglobForm* usa = Open();
  EXPECT_TRUE(fligmodu.Store.MapWindowOpen());
  TglobForm* europe = Open("Europe.ml3");
  EXPECT_EQ(maps->Count(), 2);
  // The window list shows file names in opening order.
  EXPECT_EQ(ItemCaptions(), (std::vector<std::string>{"USA.ml3", "Europe.ml3"}));
  for (const char* name : {"AdvToolBarButton12", "AdvToolBarButton6", "Action19", "Action35", "actZoomIn", "mi12"})
    EXPECT_TRUE(A(name)->isEnabled()) << name;

  // Triggering a window item makes its form the active one.
  commands->WindowItems()[0]->trigger();
  EXPECT_EQ(maps->ActiveForm(), usa);
  commands->WindowItems()[1]->trigger();
  EXPECT_EQ(maps->ActiveForm(), europe);

  // Closing one of two windows keeps the store's flag on; closing the last turns it off, disables
  // the commands and empties the list.
  Close(usa);
  EXPECT_EQ(maps->Count(), 1);
  EXPECT_TRUE(fligmodu.Store.MapWindowOpen());
  EXPECT_EQ(ItemCaptions(), (std::vector<std::string>{"Europe.ml3"}));
  Close(europe);
  EXPECT_EQ(maps->Count(), 0);
  EXPECT_FALSE(fligmodu.Store.MapWindowOpen());
  EXPECT_TRUE(ItemCaptions().empty());
  for (const char* name : {"AdvToolBarButton12", "AdvToolBarButton11", "Action35", "actZoomIn", "mi24"})
    EXPECT_FALSE(A(name)->isEnabled()) << name;
}

TEST_F(MapWindowSetTest, CloseAllGoesLastToFirstAndStillClosesTheOthersWhenOneFails) {
  // The USA set-up is opened twice, so two forms come from one file and only their indices tell
  // them apart.
  TglobForm* forms[3] = {Open(), Open("Europe.ml3"), Open()};
  std::vector<int> order;
  // Called for each form before it closes; it records the form's index and throws for the middle
  // form, which must stay open while the others close.
  maps->BeforeCloseAll = [&](TglobForm& form) {
    order.push_back(maps->IndexOf(&form));
    if (&form == forms[1]) throw std::runtime_error("cannot close");
  };
  A("Action35")->trigger();
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  // Indices 2, 1, 0: the last opened is closed first.
  EXPECT_EQ(order, (std::vector<int>{2, 1, 0}));
  ASSERT_EQ(maps->Count(), 1);
  EXPECT_EQ(maps->Form(0), forms[1]);
  EXPECT_TRUE(fligmodu.Store.MapWindowOpen());

  // Without the hook, the second Close All closes the remaining form and clears the store's flag.
  maps->BeforeCloseAll = nullptr;
  A("Action35")->trigger();
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_EQ(maps->Count(), 0);
  EXPECT_FALSE(fligmodu.Store.MapWindowOpen());
}

TEST_F(MapWindowSetTest, EscOnlyLeavesFullScreenAndPanelsComeBackAsTheyWere) {
  // A bar the user hid before full screen must still be hidden after leaving it.
  QToolBar* hiddenByUser = main.addToolBar("Extra");
  hiddenByUser->hide();
  TglobForm* form = Open();
  // Lets pending layout run, then checks that the subwindow fills the MDI viewport exactly.
  auto fitsTheArea = [&] {
    QCoreApplication::processEvents();
    return form->parentWidget()->geometry() == mdi->viewport()->rect();
  };
  ASSERT_TRUE(fitsTheArea());
  QAction* esc = A("FullScreen1");
  EXPECT_EQ(esc->shortcut(), QKeySequence(Qt::Key_Escape));
  EXPECT_EQ(A("Action30")->shortcut(), QKeySequence(Qt::Key_F4));

  // Outside full screen Esc is not taken: it belongs to whatever control has the focus.
  EXPECT_FALSE(esc->isEnabled());
  esc->trigger();
  EXPECT_FALSE(commands->FullScreen());
  EXPECT_TRUE(informed.empty());

  ASSERT_TRUE(commands->MapToolBar()->isVisible());
  // Entering full screen hides the status bar, the side panel and the map tool bar, enables Esc
  // and shows the way back once.
  A("Action30")->trigger();
  ASSERT_TRUE(commands->FullScreen());
  EXPECT_TRUE(esc->isEnabled());
  EXPECT_FALSE(main.statusBar()->isVisible());
  EXPECT_FALSE(side->isVisible());
  EXPECT_FALSE(commands->MapToolBar()->isVisible());
  EXPECT_EQ(informed, (std::vector<QString>{"To return to normal screen click Esc."}));

  // Leaving full screen restores exactly the bars that were visible before.
  esc->trigger();
  EXPECT_FALSE(commands->FullScreen());
  EXPECT_TRUE(main.statusBar()->isVisible());
  EXPECT_TRUE(side->isVisible());
  EXPECT_TRUE(commands->MapToolBar()->isVisible());
  EXPECT_FALSE(hiddenByUser->isVisible());
  // The maximised map window fills the area again, not the width it had in full screen.
  EXPECT_TRUE(fitsTheArea()) << form->parentWidget()->width() << " " << mdi->viewport()->width();
  // A second Esc does not go back into full screen.
  EXPECT_FALSE(esc->isEnabled());
  esc->trigger();
  EXPECT_FALSE(commands->FullScreen());
  // The refused Esc also shows no second hint.
  EXPECT_EQ(informed.size(), 1u);
}

TEST_F(MapWindowSetTest, LayerItemsWithoutDataAreDisabledAndSaySo) {
  struct Row {
    const char* item;
    int layer;
    bool hasData;
  };
  // Each menu or tool item with its layer; items whose layer has no data must be disabled and
  // carry the tooltip checked below.
  const Row rows[] = {
      {"mi23", LAYER_STATES, true},          {"mi24", LAYER_COUNTRIES, true},
      {"mi16", LAYER_AIRPORTS, true},        {"mi17", LAYER_VORS, true},
      {"toolbutton31", LAYER_ATC_BOUNDARIES, true},
      {"mi20", LAYER_INTERSTATES, false},    // file missing
      {"mi29", LAYER_RAILROADS, false},      // file holds no objects
      {"toolbutton32", LAYER_AIRWAYS, false},
  };
  TglobForm* form = Open();
  for (const Row& r : rows) {
    QAction* a = A(r.item);
    EXPECT_EQ(a->isEnabled(), r.hasData) << r.item;
    if (!r.hasData) {
      EXPECT_EQ(a->toolTip(), "The data for this layer is not available") << r.item;
    }
  }
  // An item with data switches its layer and its check mark follows what the layer holds.
  TGlobeLayer& states = *form->View().Globe().GetLayer(LAYER_STATES);
  const bool before = states.ObjectCount() > 0;
  A("mi23")->trigger();
  // Each trigger flips whether the states layer holds data and the check mark follows, so two
  // triggers return to where it started.
  EXPECT_NE(states.ObjectCount() > 0, before);
  EXPECT_EQ(A("mi23")->isChecked(), states.ObjectCount() > 0);
  A("mi23")->trigger();
  EXPECT_EQ(states.ObjectCount() > 0, before);
  EXPECT_EQ(A("mi23")->isChecked(), before);
  // "Airport" brings the runways with it.
  TGlobeLayer& runways = *form->View().Globe().GetLayer(LAYER_RUNWAYS);
  TGlobeLayer& airports = *form->View().Globe().GetLayer(LAYER_AIRPORTS);
  // Two triggers switch airports one way and back; runways fill and empty with them, and
  // visibility follows the check mark.
  for (int i = 0; i < 2; ++i) {
    A("mi16")->trigger();
    const bool on = A("mi16")->isChecked();
    EXPECT_EQ(airports.ObjectCount() > 0, on);
    EXPECT_EQ(runways.ObjectCount() > 0, on);
    EXPECT_EQ(airports.Visible(), on);
  }
}

TEST_F(MapWindowSetTest, WheelOverTheGlobeZoomsByWholeNotchesAndIgnoresZero) {
  TglobForm* form = Open();
  TDuded3& globe = form->View().Globe();
  // Sends a wheel event with the given angle delta, x sideways and y vertical, straight to the
  // globe widget.
  auto wheel = [&](QPoint angle) {
    QWheelEvent e(QPointF(50, 50), QPointF(50, 50), QPoint(), angle, Qt::NoButton, Qt::NoModifier,
                  Qt::NoScrollPhase, false);
    QCoreApplication::sendEvent(form->Globe, &e);
  };
  struct Row {
    std::vector<QPoint> deltas;
    double factor;  // altitude after / before
  };
  // The rows run in order on the same globe, each measured against the altitude it finds. A notch
  // up zooms in by 0.75, a notch down zooms out by 1.75, zero and sideways deltas do nothing, and
  // two half notches make one step.
  const Row rows[] = {
      {{QPoint(0, 0)}, 1.0},
      {{QPoint(120, 0)}, 1.0},  // a sideways touchpad swipe
      {{QPoint(0, 120)}, 0.75},
      {{QPoint(0, -120)}, 1.75},
      {{QPoint(0, 60), QPoint(0, 60)}, 0.75},
  };
  for (const Row& r : rows) {
    const std::int32_t before = globe.Altitude();
    const int entries = form->View().History().Count();
    for (QPoint d : r.deltas) wheel(d);
    EXPECT_NEAR(globe.Altitude(), before * r.factor, 1.0) << r.deltas.size() << " " << r.factor;
    // Where nothing zoomed, nothing may be recorded either.
    if (r.factor == 1.0) {
      EXPECT_EQ(form->View().History().Count(), entries);
    }
  }
}

TEST_F(MapWindowSetTest, ZoomBackAndForwardFollowTheActiveWindowsHistory) {
  TglobForm* form = Open();
  // With only the opening entry both history buttons are off.
  EXPECT_FALSE(A("AdvToolBarButton11")->isEnabled());
  EXPECT_FALSE(A("AdvToolBarButton21")->isEnabled());
  const std::int32_t start = form->View().Globe().Altitude();
  A("actZoomIn")->trigger();
  // ZoomIn takes 0.75 of the altitude, rounded, but never less than 100000.
  EXPECT_EQ(form->View().Globe().Altitude(), std::max(100000, static_cast<int>(std::lround(start * 0.75))));
  EXPECT_TRUE(A("AdvToolBarButton11")->isEnabled());
  EXPECT_FALSE(A("AdvToolBarButton21")->isEnabled());
  // Button 11 steps back to the opening altitude, which turns itself off and button 21 on; 21 then
  // goes forward to the zoomed view.
  A("AdvToolBarButton11")->trigger();
  EXPECT_EQ(form->View().Globe().Altitude(), start);
  EXPECT_FALSE(A("AdvToolBarButton11")->isEnabled());
  EXPECT_TRUE(A("AdvToolBarButton21")->isEnabled());
  A("AdvToolBarButton21")->trigger();
  EXPECT_LT(form->View().Globe().Altitude(), start);
}

TEST_F(MapWindowSetTest, MapColorsRecoloursEveryWindow) {
  TglobForm* a = Open();
  TglobForm* b = Open("Europe.ml3");
  // The check is set first and triggered(true) is emitted directly, so the button reads down
  // without trigger() toggling it; the later trigger() flips it back up, and every open window
  // takes the scheme each time.
  A("AdvToolBarButton2")->setChecked(true);
  A("AdvToolBarButton2")->triggered(true);
  EXPECT_EQ(a->View().Globe().GlobeColor(), RGB(80, 80, 255));
  EXPECT_EQ(b->View().Globe().GlobeColor(), RGB(80, 80, 255));
  A("AdvToolBarButton2")->trigger();  // up again
  EXPECT_EQ(a->View().Globe().GlobeColor(), TColor(0x420000));
  EXPECT_EQ(b->View().Globe().GlobeColor(), TColor(0x420000));
}

TEST_F(MapWindowSetTest, AutoRotateTurnsOnlyTheWindowsWhoseSwitchIsOnAndFollowsActivation) {
  TglobForm* a = Open();
  TglobForm* b = Open("Europe.ml3");
  // The button switches auto-rotation for the active window only.
  maps->Activate(maps->IndexOf(b));
  A("AdvToolBarButton18")->trigger();
  EXPECT_TRUE(b->View().autoRotate);
  EXPECT_FALSE(a->View().autoRotate);
  // Activating a window brings the button in line with that window's switch.
  maps->Activate(maps->IndexOf(a));
  EXPECT_FALSE(A("AdvToolBarButton18")->isChecked());
  maps->Activate(maps->IndexOf(b));
  EXPECT_TRUE(A("AdvToolBarButton18")->isChecked());

  // A 1 ms timer connected through the commands ticks every window whose switch is on; the loop
  // waits up to 2 s for b to turn.
  QTimer timer;
  timer.setInterval(1);
  commands->ConnectAutoRotateTimer(timer);
  const std::int32_t aBefore = a->View().Globe().YRotationInDegs();
  const std::int32_t bBefore = b->View().Globe().YRotationInDegs();
  timer.start();
  QElapsedTimer waited;
  waited.start();
  while (b->View().Globe().YRotationInDegs() == bBefore && waited.elapsed() < 2000)
    QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
  timer.stop();
  EXPECT_NE(b->View().Globe().YRotationInDegs(), bBefore);
  // Window a's switch is off, so it has not turned.
  EXPECT_EQ(a->View().Globe().YRotationInDegs(), aBefore);
}

TEST_F(MapWindowSetTest, LoaderStepsRebuildTheSymbolsOfOneWindowAndNewWindowsGetThemAtCreation) {
  TglobForm* first = Open();
  TGlobeLayer& symbols = *first->View().Globe().GetLayer(LAYER_FLIGHTS);
  EXPECT_EQ(symbols.ObjectCount(), 0);

  // Two flights in the air and one on the ground; in-flight lines end with their map index.
  test::Record a, parked, b;
  // Comma expressions set state and id on one line; 'A' is in flight and 'S' is on the ground.
  a.state = 'A', a.id = "AAL1";
  parked.state = 'S', parked.id = "AAL2";
  b.state = 'A', b.id = "AAL3";
  a.lon = "-95.0000", a.lat = "39.0000";
  b.lon = "-80.0000", b.lat = "35.0000";
  std::vector<std::string> lines;
  int mapIndex = 0;
  // In-flight lines get their map index as six zero-padded digits, 0 for AAL1 and 1 for AAL3; the
  // parked line gets none.
  for (const test::Record& r : {a, parked, b}) lines.push_back(r.Line() + (r.state == 'A' ? ZeroPad(mapIndex++, 6) : ""));
  fligmodu.Store.MutableLines() = lines;

  maps->RemoveAllFlightSymbols(0);
  for (int line : {0, 2}) maps->CreateFlightSymbol(0, line);
  maps->UpdateFlightSymbols(0);
  EXPECT_EQ(symbols.ObjectCount(), 2);
  EXPECT_EQ(LabelBook(first->View().Globe()).Aircraft.size(), 2u);

  // A window opened later builds its symbols at creation from the same store.
  TglobForm* second = Open("Europe.ml3");
  TGlobeLayer& secondSymbols = *second->View().Globe().GetLayer(LAYER_FLIGHTS);
  EXPECT_EQ(secondSymbols.ObjectCount(), 2);

  // Centring on map index 1 puts flight AAL3 in the middle of the first window.
  maps->CenterOnFlightSymbol(0, 1);
  TDuded3& globe = first->View().Globe();
  TGlobePoint centre;
  // Map index 1 is the second in-flight line, AAL3 at -80, 35, so the centre falls within half a
  // degree of it.
  ASSERT_TRUE(globe.ScreenToLL(globe.ClientWidth() / 2, globe.ClientHeight() / 2, centre));
  EXPECT_NEAR(GUToDegrees(centre.Long), -80.0, 0.5);
  EXPECT_NEAR(GUToDegrees(centre.Lat), 35.0, 0.5);

  // A step for one window leaves the other alone.
  maps->RemoveAllFlightSymbols(0);
  EXPECT_EQ(symbols.ObjectCount(), 0);
  EXPECT_TRUE(LabelBook(globe).Aircraft.empty());
  EXPECT_EQ(secondSymbols.ObjectCount(), 2);
}

TEST_F(MapWindowSetTest, FilterRequestsCentreAndRedrawTheActiveWindowOnly) {
  TglobForm* first = Open();
  TglobForm* second = Open("Europe.ml3");
  // The first window is made active, and the second must not move.
  maps->Activate(0);
  TDuded3& globe = first->View().Globe();
  TDuded3& other = second->View().Globe();
  TGlobePoint otherBefore;
  ASSERT_TRUE(other.ScreenToLL(other.ClientWidth() / 2, other.ClientHeight() / 2, otherBefore));

  // Centring acts on the active window only, so the other window's centre must stay exactly as it
  // was.
  maps->CenterOnPosition(AirportDegreesToGU(-73.78), AirportDegreesToGU(40.64));
  TGlobePoint centre;
  ASSERT_TRUE(globe.ScreenToLL(globe.ClientWidth() / 2, globe.ClientHeight() / 2, centre));
  EXPECT_NEAR(GUToDegrees(centre.Long), -73.78, 0.5);
  EXPECT_NEAR(GUToDegrees(centre.Lat), 40.64, 0.5);
  TGlobePoint otherAfter;
  ASSERT_TRUE(other.ScreenToLL(other.ClientWidth() / 2, other.ClientHeight() / 2, otherAfter));
  EXPECT_EQ(otherAfter, otherBefore);

  // The filters' redraw: the active window's labels are arranged anew, the other window keeps its flag.
  first->View().labelsArranged = true;
  second->View().labelsArranged = true;
  // Only the active window's label flag is cleared, so only that window arranges its labels again.
  maps->RefreshActiveFlightSymbols();
  EXPECT_FALSE(first->View().labelsArranged);
  EXPECT_TRUE(second->View().labelsArranged);
}

TEST_F(MapWindowSetTest, StartMapIsUsaOrAWorldViewWhenTheFileIsMissing) {
  // With USA.ml3 present, the start map is that file, maximised.
  TglobForm* usa = maps->OpenStartMap();
  EXPECT_EQ(usa->windowTitle(), "USA.ml3");
  EXPECT_TRUE(usa->parentWidget()->isMaximized());
  Close(usa);

  // With the file gone the start map is a window titled World, with the world and country layers
  // shown and loaded.
  QFile::remove(QString::fromStdString(home.home() + "map/USA.ml3"));
  TglobForm* world = maps->OpenStartMap();
  EXPECT_EQ(world->windowTitle(), "World");
  EXPECT_TRUE(world->parentWidget()->isMaximized());
  TDuded3& globe = world->View().Globe();
  for (int layer : {LAYER_WORLD, LAYER_COUNTRIES}) {
    EXPECT_TRUE(globe.GetLayer(layer)->Visible()) << layer;
    EXPECT_GT(globe.GetLayer(layer)->ObjectCount(), 0) << layer;
  }
  // The whole globe fits the window.
  TGlobePoint p;
  // The corner pixel misses the globe, so the whole globe lies inside the window.
  EXPECT_FALSE(globe.ScreenToLL(1, 1, p));
}

TEST_F(MapWindowSetTest, BottomBarShowsStatusLineAndScaleBarAsTheWidthAllows) {
  Open();
  TglobForm* form = Open("Europe.ml3");  // the second window is not maximised
  struct Row {
    int width;
    bool statusLine, scaleBar;
  };
  // Widths sit on either side of 1050 and 700, and the last row widens again to show that both
  // parts come back.
  for (const Row& r : {Row{1100, true, true}, Row{1050, true, true}, Row{1049, false, true}, Row{700, false, true},
                       Row{699, false, false}, Row{1200, true, true}}) {
    form->resize(r.width, 400);
    // Panel6 is the status line; Label7, Label44 and Bevel1 together make up the scale bar.
    EXPECT_EQ(!form->Panel6->isHidden(), r.statusLine) << r.width;
    for (QWidget* part : {static_cast<QWidget*>(form->Label7), static_cast<QWidget*>(form->Label44),
                          static_cast<QWidget*>(form->Bevel1)})
      EXPECT_EQ(!part->isHidden(), r.scaleBar) << r.width;
  }
}

TEST_F(MapWindowSetTest, HideSmallAirportsReachesTheSymbolsAndBringsBackBothFlightClasses) {
  // A lists side whose flight-class switches the test sets itself; showing all classes turns both
  // on.
  struct Side : MapListsSide {
    bool ShowAirlineFlights() const override { return airline; }
    bool ShowGeneralAviationFlights() const override { return general; }
    void ShowAllFlightClasses() override { airline = general = true; }
    bool airline = false, general = false;
  } side;
  // The set keeps this pointer to a local object, so it is cleared again at the end of the test.
  maps->SetListsSide(&side);
  TDuded3& globe = Open()->View().Globe();
  // With both flight classes hidden, turning small airports off also shows both classes and
  // explains why, once.
  A("HideSmallAirports1")->trigger();
  EXPECT_TRUE(FlightDrawHost(globe).HideSmallAirports());
  EXPECT_TRUE(side.airline && side.general);
  ASSERT_EQ(informed.size(), 1u);
  EXPECT_TRUE(informed[0].startsWith("You selected not to view Commercial and General Aviation flights\n"));
  // With a class shown there is nothing to warn about.
  side.general = false;
  // The second trigger turns the hiding off, and with airline flights shown there is no message.
  A("HideSmallAirports1")->trigger();
  EXPECT_FALSE(FlightDrawHost(globe).HideSmallAirports());
  EXPECT_EQ(informed.size(), 1u);
  maps->SetListsSide(nullptr);
}

// A fetch that answers only when the test lets it.
class HeldFetcher : public HttpFetcher {
 public:
  // Remembers the address, then blocks on the promise until the test sets a reply; a promise takes
  // only one value, so each row uses a new fetcher.
  std::string FetchText(const std::string& address) override {
    asked = address;
    return reply.get_future().get();
  }
  // Stream fetches fail here.
  bool FetchStream(const std::string&, Stream&, std::string*) override { return false; }
  std::promise<std::string> reply;
  std::string asked;
};

TEST_F(MapWindowSetTest, HomeAsksTheServerOffTheGuiThreadAndChecksTheReply) {
  struct Row {
    std::string reply;
    bool centred;
  };
  // A valid reply centres at home altitude and adds one status line; an out-of-range latitude or
  // an error reply leaves the view where it was.
  const Row rows[] = {
      {"OK;1;2;3;4;5;51.5;-0.25", true},
      {"OK;1;2;3;4;5;95.0;-0.25", false},  // latitude out of range
      {"ERROR", false},
  };
  TglobForm* form = Open();
  for (const Row& r : rows) {
    form->View().Globe().SetAltitude(20000000);
    status.clear();
    HeldFetcher fetcher;
    // Declared after the fetcher, so it is destroyed first at the end of each row while the
    // fetcher it runs still exists.
    AsyncFetch background(fetcher);
    commands->SetLocationSource(&background, "http://server/script?usgetipinfo=0");
    // The command returns while the server has not answered yet.
    A("AdvToolBarButton6")->trigger();
    // Had the command waited for the fetch, trigger would not have returned, since the reply is
    // only set below.
    EXPECT_EQ(form->View().Globe().Altitude(), 20000000);
    fetcher.reply.set_value(r.reply);
    QElapsedTimer waited;
    waited.start();
    // Events are processed until the request ends so that its result can reach the view on the GUI
    // thread; the wait is capped at 5 s.
    while (commands->HomeRequestRunning() && waited.elapsed() < 5000)
      QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    EXPECT_EQ(fetcher.asked, "http://server/script?usgetipinfo=0");
    EXPECT_EQ(form->View().Globe().Altitude() == HOME_ALTITUDE, r.centred) << r.reply;
    EXPECT_EQ(status.size(), r.centred ? 1u : 0u) << r.reply;
  }
}

}  // namespace
}  // namespace skyloom
