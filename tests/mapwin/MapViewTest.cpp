/*
 * Tests MapView, which drives one map window's globe: its zoom history, zoom steps and floor,
 * scale bar, centring, home reply, auto-rotation, wheel handling, label passes, layer switches and
 * panel timers. The fixture sizes a globe to 800 by 600, switches recording on in the shared
 * state, and has the view report label passes and pans to a CountingHost. Mouse clicks, drags and
 * direct altitude changes on the globe reach the view, so tests drive either the globe or the
 * view's own commands and then count history entries. Time comes from a ManualMapClock, so panel
 * timers move only when Advance is called.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "globe/engine/Duded3.h"
#include "globe/engine/GlobeLayer.h"
#include "mapwin/MapLayers.h"
#include "mapwin/MapView.h"
#include "MapwinTestSupport.h"

namespace skyloom {
namespace {

using mapwintest::HomeFolder;

// Records what MapView asks of its host: how many label passes ran, the item-pass count of the
// last one, and how many pans were handled.
struct CountingHost : MapViewHost {
  void RunLabelPasses(MapView&, int itemPassRuns) override {
    ++passRuns;
    lastItemPassRuns = itemPassRuns;
  }
  void PanHandled(MapView&) override { ++pans; }
  int passRuns = 0;
  int lastItemPassRuns = 0;
  int pans = 0;
};

// An open map window without its widget, as start-up leaves it (recording on).
class MapViewTest : public ::testing::Test {
 protected:
  // Initialisers run in declaration order: home, clock, then shared pointing at the clock, then
  // host and globe, all before view takes them. The size is set before the layers are created.
  MapViewTest() : view(globe, home.home(), shared, &host) {
    globe.SetClientSize(800, 600);
    shared.historyRecording = true;
    view.CreateLayers();
  }
  // Opening records the first history entry, so tests that count entries open first.
  void Open(const std::string& file = "map/USA.ml3") { ASSERT_TRUE(view.Open(home.home() + file).ok()); }
  TGlobePoint Centre() {
    TGlobePoint p;
    globe.ScreenToLL(400, 300, p);
    return p;
  }
  // A left-button drag from the centre by dx, dy pixels, which pans the map and records one entry
  // when the button is released.
  void Drag(int dx, int dy) {
    globe.MouseDown(TGlobeMouseButton::mzbLeft, 0, 400, 300);
    globe.MouseMove(0, 400 + dx, 300 + dy);
    globe.MouseUp(TGlobeMouseButton::mzbLeft, 0, 400 + dx, 300 + dy);
  }
  int Entries() const { return view.History().Count(); }

  // Shared state with its clock pointer already set, so the member initialiser can build it in one
  // expression.
  static MapViewShared SharedOn(const MapClock& clock) {
    MapViewShared s;
    s.clock = &clock;
    return s;
  }

  HomeFolder home;
  ManualMapClock clock;
  MapViewShared shared = SharedOn(clock);
  CountingHost host;
  TDuded3 globe;
  MapView view;
};

TEST_F(MapViewTest, OpeningRecordsOneEntryAndBothButtonsAreOff) {
  Open();
  EXPECT_EQ(Entries(), 1);
  EXPECT_EQ(view.History().Position(), 0);
  EXPECT_FALSE(view.CanZoomBack());
  EXPECT_FALSE(view.CanZoomForward());
  EXPECT_FALSE(view.viewHistoryModified);
}

TEST_F(MapViewTest, BackAndForwardOnAnEmptyHistoryDoNothing) {
  // A fixed altitude is set and then the history is cleared, so Back and Forward meet zero entries
  // and must leave the scale factor alone.
  globe.SetAltitude(40000000);
  view.ClearViewHistory();
  const TGlobeView before = globe.SaveView();
  view.ZoomBack();
  view.ZoomForward();
  EXPECT_EQ(globe.SaveView().ScaleFactor, before.ScaleFactor);
  EXPECT_EQ(Entries(), 0);
  EXPECT_FALSE(view.CanZoomBack());
  EXPECT_FALSE(view.CanZoomForward());
}

TEST_F(MapViewTest, StepsBackThenANewViewIsAppendedAtTheEnd) {
  Open();
  const std::int32_t a0 = globe.Altitude();
  // Open, two zoom-ins and a zoom-out give four entries at positions 0 to 3; two steps back land
  // on position 1, the view after the first zoom-in, within 2 of its altitude.
  view.ZoomIn();
  const std::int32_t a1 = globe.Altitude();
  view.ZoomIn();
  view.ZoomOut();
  ASSERT_EQ(Entries(), 4);
  EXPECT_TRUE(view.viewHistoryModified);
  view.ZoomBack();
  view.ZoomBack();
  EXPECT_EQ(view.History().Position(), 1);
  EXPECT_NEAR(globe.Altitude(), a1, 2);
  EXPECT_TRUE(view.CanZoomBack());
  EXPECT_TRUE(view.CanZoomForward());
  EXPECT_EQ(Entries(), 4);  // applying an entry records nothing
  // Nor does a click on the restored view (the mouse-up records the view it finds).
  globe.MouseDown(TGlobeMouseButton::mzbRight, 0, 100, 100);
  globe.MouseUp(TGlobeMouseButton::mzbRight, 0, 100, 100);
  EXPECT_EQ(Entries(), 4);
  EXPECT_EQ(view.History().Position(), 1);
  // A new view recorded while at position 1 is appended after entry 3 instead of replacing entries
  // 2 and 3, so the count becomes five and the position moves to the last index, 4.
  Drag(40, 0);
  EXPECT_EQ(Entries(), 5);
  EXPECT_EQ(view.History().Position(), 4);
  EXPECT_FALSE(view.CanZoomForward());
  EXPECT_TRUE(view.CanZoomBack());
  // Back to the start and no further.
  for (int i = 0; i < 6; ++i) view.ZoomBack();
  // Six steps back from position 4 stop at 0; the extra calls do nothing.
  EXPECT_EQ(view.History().Position(), 0);
  EXPECT_NEAR(globe.Altitude(), a0, 2);
  EXPECT_FALSE(view.CanZoomBack());
}

TEST_F(MapViewTest, NothingIsRecordedWhileRecordingIsOffOrAButtonIsDown) {
  Open();
  // With recording off, or with a mouse button held, the zoom still changes the view but adds no
  // entry.
  shared.historyRecording = false;
  view.ZoomIn();
  shared.historyRecording = true;
  shared.mouseButtonDown = true;
  view.ZoomIn();
  shared.mouseButtonDown = false;
  EXPECT_EQ(Entries(), 1);
  // An unchanged view is not recorded twice.
  view.PushViewHistory();
  // The push before this one stored the view left by the two unrecorded zooms, which differs from
  // the opening entry and raises the count to two; this push and the next find the same view and
  // add nothing.
  view.PushViewHistory();
  EXPECT_EQ(Entries(), 2);
  view.PushViewHistory();
  EXPECT_EQ(Entries(), 2);
}

TEST_F(MapViewTest, TheWindowThatRaisedTheEventRecordsIt) {
  Open();
  TDuded3 otherGlobe;
  otherGlobe.SetClientSize(640, 480);
  // A second view uses the same shared state but has no host; its zooms fill its own history with
  // three entries, while this fixture's view keeps its one.
  MapView other(otherGlobe, home.home(), shared);
  other.CreateLayers();
  ASSERT_TRUE(other.Open(home.home() + "map/USA.ml3").ok());
  other.ZoomIn();
  other.ZoomIn();
  EXPECT_EQ(other.History().Count(), 3);
  EXPECT_EQ(Entries(), 1);
}

TEST_F(MapViewTest, HistoryOfAWindowFromAnOldFileKeepsItsLayers) {
  // Old codes: world, lakes, rivers, airports, VORs.
  std::string text = mapwintest::UsaSetup();
  // Cuts the text where the ML3 layer list starts and appends old codes, one per line; the
  // uppercase .MLV name still selects the old numbering.
  text.erase(text.find("\r\n1\r\n4\r\n5"));
  text += "\r\n0\r\n1\r\n3\r\n10\r\n8";
  mapwintest::WriteText(home.home() + "map/old.MLV", text);
  Open("map/old.MLV");
  ASSERT_GT(globe.GetLayer(LAYER_VORS)->ObjectCount(), 0);
  // Zooming in and then back applies the recorded entry, and the layers must still be the ones the
  // old codes named, with runways following airports.
  view.ZoomIn();
  view.ZoomBack();
  for (int i : {LAYER_WORLD, LAYER_LAKES, LAYER_RIVERS, LAYER_AIRPORTS, LAYER_RUNWAYS, LAYER_VORS})
    EXPECT_TRUE(globe.GetLayer(i)->Visible() && globe.GetLayer(i)->ObjectCount() > 0) << i;
}

TEST_F(MapViewTest, ZoomingBelowTheFloorIsClampedWithinTheSameStep) {
  Open();
  const int entries = Entries();
  const int passes = host.passRuns;
  // Set on the globe, not through the view: the view still clamps to the floor within the same
  // change, records one entry and runs one label pass.
  globe.SetAltitude(50000);  // a zoom the engine itself makes (zoom rectangle, wheel of another host)
  EXPECT_NEAR(globe.Altitude(), MIN_MAP_ALTITUDE, 1);
  EXPECT_EQ(Entries(), entries + 1);
  EXPECT_EQ(host.passRuns, passes + 1);
  EXPECT_TRUE(view.labelsArranged);
  // The command stops at the floor too, and a zoom that changes nothing records nothing.
  view.ZoomIn();
  EXPECT_NEAR(globe.Altitude(), MIN_MAP_ALTITUDE, 1);
  EXPECT_EQ(Entries(), entries + 1);
}

TEST_F(MapViewTest, ZoomStepsAndGraticuleStep) {
  Open();
  globe.SetAltitude(40000000);
  // Each zoom-in multiplies the altitude by 0.75: 40000000, 30000000, 22500000, 16875000. A
  // zoom-out multiplies by 1.75, so 16875000 becomes 29531250.
  for (std::int32_t expected : {30000000, 22500000, 16875000}) {
    view.ZoomIn();
    EXPECT_NEAR(globe.Altitude(), expected, 2);
  }
  view.ZoomOut();
  EXPECT_NEAR(globe.Altitude(), 29531250, 2);
  view.ZoomMax();
  EXPECT_NEAR(globe.Altitude(), ZOOM_MAX_ALTITUDE, 2);
  // At this altitude the grid lines are 10 degrees apart and at 55000000 they are 1 degree apart;
  // GraticuleStep goes from 1 to 2 between 111999999 and 112000000.
  globe.SetAltitude(565309074);
  EXPECT_EQ(globe.LatitudeStep(), 10);
  EXPECT_EQ(globe.LongitudeStep(), 10);
  globe.SetAltitude(55000000);
  EXPECT_EQ(globe.LatitudeStep(), 1);
  EXPECT_EQ(GraticuleStep(56000000), 1);
  EXPECT_EQ(GraticuleStep(111999999), 1);
  EXPECT_EQ(GraticuleStep(112000000), 2);
}

TEST_F(MapViewTest, ScaleBarCoversTheDistanceOf250Pixels) {
  // At one nautical mile per pixel the bar's 250 pixels read 250 NM; ten times the zoom gives 25
  // NM.
  globe.SetZoom(1.0L / 90000);  // 96 NM to the inch at 96 pixels per inch
  EXPECT_EQ(view.ScaleBarText(), "250 NM");
  globe.SetZoom(1.0L / 9000);
  EXPECT_EQ(view.ScaleBarText(), "25 NM");
}

TEST_F(MapViewTest, CenterHereOffTheGlobeDoesNothing) {
  Open();
  view.SetProjection(TGlobeProjection::gpSpherical);
  // Spherical and zoomed far out, so the corner pixel (2, 2) misses the globe; CenterHere then
  // returns false and changes neither the rotation nor the history.
  globe.SetAltitude(900000000);  // the whole globe with space around it
  const int entries = Entries();
  const TGlobeView before = globe.SaveView();
  globe.MouseDown(TGlobeMouseButton::mzbRight, 0, 2, 2);
  globe.MouseUp(TGlobeMouseButton::mzbRight, 0, 2, 2);
  EXPECT_FALSE(view.CenterHere());
  const TGlobeView after = globe.SaveView();
  EXPECT_EQ(after.XRotation, before.XRotation);
  EXPECT_EQ(after.YRotation, before.YRotation);
  EXPECT_EQ(Entries(), entries);
  // On the globe the clicked point comes to the centre, as one step.
  TGlobePoint target;
  // The target is read before the click so it can be compared with the centre afterwards.
  ASSERT_TRUE(globe.ScreenToLL(450, 330, target));
  globe.MouseDown(TGlobeMouseButton::mzbRight, 0, 450, 330);
  globe.MouseUp(TGlobeMouseButton::mzbRight, 0, 450, 330);
  EXPECT_TRUE(view.CenterHere());
  EXPECT_NEAR(Centre().Long, target.Long, GU_MINUTE);
  EXPECT_NEAR(Centre().Lat, target.Lat, GU_MINUTE);
  EXPECT_EQ(Entries(), entries + 1);
}

TEST(MapViewRules, HomeReply) {
  struct Row {
    const char* reply;
    bool ok;
    double lat, lon;
  };
  // Fields are split on semicolons: the first must be OK, the seventh and eighth are latitude and
  // longitude, and fields after the eighth are ignored. Latitude must lie in -90 to 90 and
  // longitude in -180 to 180, ends included; empty, comma-decimal and nan values are refused.
  const Row rows[] = {
      {"OK;1.2.3.4;US;Kansas;Wichita;67202;37.69;-97.34", true, 37.69, -97.34},
      {"OK;a;b;c;d;e;-90;180;extra", true, -90, 180},
      {"OK;a;b;c;d;e;37.69", false, 0, 0},          // 7 fields
      {"ERR;a;b;c;d;e;37.69;-97.34", false, 0, 0},  // not OK
      {"OK;a;b;c;d;e;;-97.34", false, 0, 0},        // empty latitude
      {"OK;a;b;c;d;e;37,69;-97.34", false, 0, 0},   // not a number
      {"OK;a;b;c;d;e;90.5;0", false, 0, 0},
      {"OK;a;b;c;d;e;0;-180.01", false, 0, 0},
      {"OK;a;b;c;d;e;nan;0", false, 0, 0},
      {"", false, 0, 0},
  };
  for (const Row& r : rows) {
    const auto home = ParseHomeReply(r.reply);
    ASSERT_EQ(home.has_value(), r.ok) << r.reply;
    if (!home) continue;
    EXPECT_DOUBLE_EQ(home->latitude, r.lat) << r.reply;
    EXPECT_DOUBLE_EQ(home->longitude, r.lon) << r.reply;
  }
}

TEST_F(MapViewTest, HomeReplyMovesTheViewOnlyWhenValid) {
  Open();
  const TGlobeView before = globe.SaveView();
  // Latitude 95 is out of range, so the reply is refused and neither the rotation nor the scale
  // changes.
  EXPECT_FALSE(view.ApplyHomeReply("OK;a;b;c;d;e;95;10"));
  EXPECT_EQ(globe.SaveView().XRotation, before.XRotation);
  EXPECT_EQ(globe.SaveView().ScaleFactor, before.ScaleFactor);
  const int entries = Entries();
  // A valid reply zooms to HOME_ALTITUDE, centres on the point and records exactly one entry.
  EXPECT_TRUE(view.ApplyHomeReply("OK;a;b;c;d;e;37.69;-97.34"));
  EXPECT_NEAR(globe.Altitude(), HOME_ALTITUDE, 2);
  EXPECT_NEAR(Centre().Lat, DegreesToGU(37.69), GU_MINUTE);
  EXPECT_NEAR(Centre().Long, DegreesToGU(-97.34), GU_MINUTE);
  EXPECT_EQ(Entries(), entries + 1);
}

TEST(MapViewRules, BottomBarByWidth) {
  struct Row {
    int width;
    bool statusLine, scaleBar;
  };
  // The scale bar appears from 700 pixels and the status line from 1050; the rows sit on either
  // side of each threshold.
  for (const Row& r : {Row{600, false, false}, Row{699, false, false}, Row{700, false, true}, Row{1049, false, true},
                       Row{1050, true, true}, Row{1600, true, true}})
    EXPECT_EQ(FormResizeLayout(r.width), (BottomBarLayout{r.statusLine, r.scaleBar})) << r.width;
}

TEST_F(MapViewTest, AutoRotateTurnsWestAcrossTheDateLine) {
  Open();
  // Starts half a degree short of the date line on the west side.
  globe.Model().SetParameter(ppYRotation, -(179 * GU_DEGREE + GU_DEGREE / 2));
  EXPECT_FALSE(view.AutoRotateTick());  // the window's switch is off
  EXPECT_EQ(globe.Model().YRotation(), -(179 * GU_DEGREE + GU_DEGREE / 2));
  view.autoRotate = true;
  const int entries = Entries();
  const std::int32_t centre = Centre().Long;
  // Each tick takes one degree off the rotation and wraps, so -179.5 degrees becomes 179.5 and
  // then 178.5, and the centre moves one degree of longitude.
  EXPECT_TRUE(view.AutoRotateTick());
  EXPECT_EQ(globe.Model().YRotation(), 179 * GU_DEGREE + GU_DEGREE / 2);
  EXPECT_NEAR(std::abs(WrapLong(std::int64_t{Centre().Long} - centre)), GU_DEGREE, GU_MINUTE);
  EXPECT_TRUE(view.AutoRotateTick());
  EXPECT_EQ(globe.Model().YRotation(), 178 * GU_DEGREE + GU_DEGREE / 2);
  // Ten ticks a second: a whole turn in 36 seconds comes back to the start.
  for (int i = 0; i < 360; ++i) view.AutoRotateTick();
  EXPECT_EQ(globe.Model().YRotation(), 178 * GU_DEGREE + GU_DEGREE / 2);
  // Ticks turn the globe without recording any history.
  EXPECT_EQ(Entries(), entries);
}

TEST(MapViewRules, WheelStepsOf120) {
  struct Row {
    std::vector<int> deltas;
    int steps;
  };
  // Deltas add up until a whole 120 is reached; zeros leave the sum alone, but a change of sign
  // drops the partial sum. So 90, -30, -90 gives -1: the 90 is dropped at -30, and -30 plus -90
  // reaches -120. 100, -20 leaves -20 and gives no step.
  const Row rows[] = {{{0}, 0},          {{120}, 1},        {{-120}, -1},        {{60, 60}, 1},
                      {{60, 0, 0}, 0},   {{240}, 2},        {{-360}, -3},        {{100, -20}, 0},
                      {{90, -30, -90}, -1}, {{119}, 0}};
  for (const Row& r : rows) {
    WheelZoom wheel;
    int steps = 0;
    for (int d : r.deltas) steps += wheel.Feed(d);
    EXPECT_EQ(steps, r.steps) << r.deltas.size() << " deltas starting " << r.deltas.front();
  }
}

TEST_F(MapViewTest, ASidewaysSwipeDoesNotZoom) {
  Open();
  const std::int32_t altitude = globe.Altitude();
  // Wheel returns the steps taken; the zeros keep the 60 already fed, so the second 60 completes a
  // step and zooms in once.
  EXPECT_EQ(view.Wheel(0), 0);
  EXPECT_EQ(view.Wheel(60), 0);
  EXPECT_EQ(view.Wheel(0), 0);
  EXPECT_EQ(globe.Altitude(), altitude);
  EXPECT_EQ(Entries(), 1);
  EXPECT_EQ(view.Wheel(60), 1);
  EXPECT_NEAR(globe.Altitude(), ZoomInAltitude(altitude), 2);
  EXPECT_EQ(view.Wheel(-120), -1);
}

TEST_F(MapViewTest, OneUserStepIsOneEntry) {
  Open();
  // A projection change is one entry, and ZoomIn and FitToWindow add one each, with the fit
  // bringing back Mercator; night shade records nothing and leaves recording on.
  view.SetProjection(TGlobeProjection::gpSpherical);
  EXPECT_EQ(Entries(), 2);
  EXPECT_EQ(globe.Projection(), TGlobeProjection::gpSpherical);
  view.ZoomIn();
  ASSERT_TRUE(view.FitToWindow().ok());
  EXPECT_EQ(Entries(), 4);
  EXPECT_EQ(globe.Projection(), TGlobeProjection::gpMercator);
  view.ToggleNightShade();
  EXPECT_TRUE(view.nightShade);
  EXPECT_EQ(Entries(), 4);
  EXPECT_TRUE(shared.historyRecording);
}

TEST_F(MapViewTest, PanRunsTheItemPassTwiceAndPaintArrangesOnlyWhenNeeded) {
  Open();
  const int pans = host.pans;
  // One pan calls the label passes once with the item pass run twice, and reports the pan once.
  globe.PanBy(10, 0);
  EXPECT_EQ(host.lastItemPassRuns, 2);
  EXPECT_EQ(host.pans, pans + 1);
  const int passes = host.passRuns;
  // Labels are already arranged after the pan, so painting runs no pass; clearing the flag makes
  // the next paint run one pass and set the flag again.
  view.GlobePaint();
  EXPECT_EQ(host.passRuns, passes);
  view.labelsArranged = false;
  view.GlobePaint();
  EXPECT_EQ(host.passRuns, passes + 1);
  EXPECT_TRUE(view.labelsArranged);
}

TEST_F(MapViewTest, LayerSwitches) {
  Open();
  // ToggleLayer returns whether the layer is now shown; switching it off empties it, and a layer
  // with no file stays empty and returns false.
  EXPECT_TRUE(view.ToggleLayer(LAYER_ELEVATION));
  EXPECT_TRUE(globe.GetLayer(LAYER_ELEVATION)->Visible());
  EXPECT_FALSE(view.ToggleLayer(LAYER_ELEVATION));
  EXPECT_EQ(globe.GetLayer(LAYER_ELEVATION)->ObjectCount(), 0);
  EXPECT_FALSE(view.ToggleLayer(LAYER_RAILROADS));  // no file: stays empty
  // Switching airports off empties runways too, and switching them on fills both again.
  view.SetAviationLayer(LAYER_AIRPORTS, false);
  EXPECT_EQ(globe.GetLayer(LAYER_RUNWAYS)->ObjectCount(), 0);
  view.SetAviationLayer(LAYER_AIRPORTS, true);
  EXPECT_GT(globe.GetLayer(LAYER_RUNWAYS)->ObjectCount(), 0);
  EXPECT_TRUE(globe.GetLayer(LAYER_AIRPORTS)->Visible());
}

TEST_F(MapViewTest, TheWindowTimerRunsOnTheSharedClock) {
  // The view's timer reads the shared clock, so advancing the fixture's clock past 10000 ms
  // expires the flight panel.
  view.PanelTimer().Restart();
  clock.Advance(10001);
  EXPECT_TRUE(view.PanelTimer().FlightPanelExpired());
}

TEST(PanelTimeoutTest, NavaidBoxAfterFiveSecondsFlightBarAfterTen) {
  ManualMapClock clock;
  // Before any Restart nothing expires. The navaid box expires only after more than 5000 ms and
  // the flight bar only after more than 10000 ms; Restart starts both again, and Stop keeps them
  // from expiring.
  PanelTimeout timer(clock);
  EXPECT_FALSE(timer.NavaidPanelExpired());
  timer.Restart();
  clock.Advance(5000);
  EXPECT_FALSE(timer.NavaidPanelExpired());
  clock.Advance(1);
  EXPECT_TRUE(timer.NavaidPanelExpired());
  EXPECT_FALSE(timer.FlightPanelExpired());
  clock.Advance(5000);
  EXPECT_TRUE(timer.FlightPanelExpired());
  timer.Restart();
  EXPECT_FALSE(timer.NavaidPanelExpired());
  clock.Advance(20000);
  timer.Stop();
  EXPECT_FALSE(timer.FlightPanelExpired());
}

}  // namespace
}  // namespace skyloom
