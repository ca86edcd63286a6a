// The globe control off-screen: scale limits and fitting, zoom drags and their 10-pixel rule, rotate drag,
// selection by mouse and its events, scroll bars, projection switching, registry and layer-index messages,
// Clear, and the paint pipeline (which layers are drawn on which paint).
#include "GlobeObjectsTestSupport.h"

#include "globe/engine/Duded3Window.h"
#include "globe/engine/PointSymbolPainter.h"

#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>

#include <cmath>
#include <string>
#include <vector>

namespace skyloom::objtest {
namespace {

const long double kTan50 = std::tan(50.0L * 3.14159265358979323846L / 180.0L);

// Fixture over GlobeFixture, which supplies globe and layer. The expected values below assume an
// 800x600 client area: the fit centres the origin at (400, 300), and a scale of 0.001 gives a view
// of 800000 by 600000.
class Duded3ViewTest : public GlobeFixture {
 protected:
  // Builds a closed four-corner shape from -halfDeg to +halfDeg degrees around (0, 0). It is given
  // a polygon presenter so hit tests treat it as an area. Square(5) therefore covers the screen
  // centre once the globe is centred on (0, 0).
  TGeoDataObject* Square(std::int32_t halfDeg, TGlobeLayer* on = nullptr) {
    const std::int32_t d = halfDeg * kDeg;
    auto* o = Line({{-d, -d, 0}, {d, -d, 0}, {d, d, 0}, {-d, d, 0}}, on);
    // The presenter belongs to the same layer as the object, which is the fixture's layer when
    // none is given.
    o->SetPresenter(CreatePresenter<TPolygonPresenter>(on ? on : layer));
    return o;
  }
  // Makes the layers ready for hit tests, as a paint does.
  void Prepare() {
    // Setting RedrawPending before PrepareRender mirrors what a paint does. Without this step, hit
    // tests in the selection tests would find no objects.
    globe->RedrawPending = true;
    for (TGlobeLayer* l : globe->Layers()) l->PrepareRender();
  }
  // Expected scale after fitting the model: the smaller of 600 over the extent's height and 800
  // over its width, so the whole extent fits. For example, an extent 2000000 wide and 1000000 tall
  // gives min(0.0006, 0.0004) = 0.0004.
  long double FitScale() {
    const TGlobeRect& e = globe->Model().Extent();
    return std::min(600.0L / std::fabs(static_cast<long double>(e.Bottom) - e.Top),
                    800.0L / std::fabs(static_cast<long double>(e.Right) - e.Left));
  }
};

TEST_F(Duded3ViewTest, SetZoomClampsIgnoresNegativeAndFits) {
  int zoomed = 0;
  globe->OnZoomed = [&](TDuded3&) { ++zoomed; };
  struct Case {
    long double asked;
    long double expected;
  };
  const long double fit = FitScale();
  // Each row gives a requested scale and the scale expected afterwards. 5 is clamped to the 4
  // pixels-per-unit ceiling. 4 again is no change, and -1 is ignored. 1e-12 is raised to
  // 800/2147483647 so that the view width (800 / scale) stays inside the 32-bit range. 0 fits the
  // extent, and 0.001 is accepted as asked.
  const std::vector<Case> cases = {
      {5.0L, 4.0L},                          // above 4 pixels per GU
      {4.0L, 4.0L},                          // unchanged: no OnZoomed
      {-1.0L, 4.0L},                         // ignored
      {1e-12L, 800.0L / 2147483647.0L},      // the view would exceed the 32-bit range
      {0.0L, fit},                           // fit the model extent
      {0.001L, 0.001L},
  };
  // Running totals of OnZoomed after each row. The event fires only when the scale actually
  // changes, so the unchanged and ignored rows keep the count at 1.
  const std::vector<int> zoomEvents = {1, 1, 1, 2, 3, 4};
  for (std::size_t i = 0; i < cases.size(); ++i) {
    globe->SetZoom(cases[i].asked);
    EXPECT_DOUBLE_EQ(static_cast<double>(globe->ScaleFactor()), static_cast<double>(cases[i].expected)) << i;
    EXPECT_EQ(zoomed, zoomEvents[i]) << i;
  }
  // Altitude is derived from the view width in units divided by tan 50°. At 0.001 that is 800000 /
  // 1.19175…, about 671280.
  EXPECT_EQ(globe->Altitude(), RoundGU(800.0L / 0.001L / kTan50));
  // The view rectangle is the client size divided by the scale: 800 / 0.001 and 600 / 0.001.
  EXPECT_EQ(globe->ViewRect().Right, 800000);
  EXPECT_EQ(globe->ViewRect().Bottom, 600000);
  globe->SetZoom(0);
  EXPECT_EQ(globe->GetOrigin(), TPoint(400, 300));
}

// Zooming by 3 must keep the screen centre on the same geographic point, within the rounding of
// the whole-pixel origin. SetAltitude must read back within 2 units, and SetAltitude(0) must fit
// the model like SetZoom(0).
TEST_F(Duded3ViewTest, ZoomKeepsThePointAtTheCentreAndAltitudeRoundTrips) {
  globe->CenterOnLL(10 * kDeg, 20 * kDeg);
  TGlobePoint before, after;
  ASSERT_TRUE(globe->ScreenToLL(400, 300, before));
  globe->SetZoom(globe->ScaleFactor() * 3);
  ASSERT_TRUE(globe->ScreenToLL(400, 300, after));
  EXPECT_NEAR(after.Long, before.Long, 2 * GU_MINUTE);
  EXPECT_NEAR(after.Lat, before.Lat, 2 * GU_MINUTE);
  globe->SetAltitude(1000 * GU_MINUTE);
  EXPECT_NEAR(globe->Altitude(), 1000 * GU_MINUTE, 2);
  globe->SetAltitude(0);
  EXPECT_DOUBLE_EQ(static_cast<double>(globe->ScaleFactor()), static_cast<double>(FitScale()));
}

TEST_F(Duded3ViewTest, ZoomToRectWithAnEmptySideFits) {
  globe->SetZoom(globe->ScaleFactor() * 4);
  // A rectangle with a zero-length side cannot define a scale, so ZoomToRect falls back to fitting
  // the model instead of dividing by zero.
  globe->ZoomToRect({0, 0, 0, 100});
  EXPECT_DOUBLE_EQ(static_cast<double>(globe->ScaleFactor()), static_cast<double>(FitScale()));
}

// A right-button press starts a zoom drag. On release, the drag zooms only if it went right and
// down by at least ten pixels on both axes. Otherwise the scale stays exactly as it was and
// OnZoomed is not raised.
TEST_F(Duded3ViewTest, ZoomDragsBelowTenPixelsOrBackwardsOnlyRepaint) {
  int zoomed = 0;
  globe->OnZoomed = [&](TDuded3&) { ++zoomed; };
  const long double scale = globe->ScaleFactor();
  struct Drag {
    int x0, y0, x1, y1;
  };
  // Right - left or bottom - top below 10 (the rectangle starts as x, y, x + 1, y + 1), or dragged up/left.
  for (const Drag& d : {Drag{100, 100, 108, 300}, Drag{100, 100, 300, 108}, Drag{300, 300, 100, 100},
                        Drag{100, 100, 100, 100}}) {
    globe->MouseDown(TGlobeMouseButton::mzbRight, 0, d.x0, d.y0);
    EXPECT_TRUE(globe->ZoomDragging());
    globe->MouseMove(0, d.x1, d.y1);
    globe->MouseUp(TGlobeMouseButton::mzbRight, 0, d.x1, d.y1);
    EXPECT_FALSE(globe->ZoomDragging());
    EXPECT_EQ(globe->ScaleFactor(), scale);
  }
  EXPECT_EQ(zoomed, 0);

  // Exactly ten pixels zooms: the rectangle in unscaled units goes to ZoomToRect.
  globe->MouseDown(TGlobeMouseButton::mzbRight, 0, 200, 150);
  // Ten pixels on both axes is the smallest drag that zooms.
  globe->MouseMove(0, 210, 160);
  globe->MouseUp(TGlobeMouseButton::mzbRight, 0, 210, 160);
  EXPECT_EQ(zoomed, 1);
  // The corners are converted to unscaled units by dividing by the scale and rounding, then
  // fitted. At a scale of 0.0004, 200 and 210 become 500000 and 525000, a width of 25000. The new
  // scale is then min(600/25000, 800/25000) = 0.024.
  const long double width = RoundGU(210 / scale) - RoundGU(200 / scale);
  const long double height = RoundGU(160 / scale) - RoundGU(150 / scale);
  EXPECT_NEAR(static_cast<double>(globe->ScaleFactor()), static_cast<double>(std::min(600 / height, 800 / width)), 1e-15);

  // A second press during a drag only cancels it.
  globe->MouseDown(TGlobeMouseButton::mzbRight, 0, 10, 10);
  // Any press while a zoom drag is active only cancels it. It neither selects nor starts a rotate
  // drag.
  globe->MouseDown(TGlobeMouseButton::mzbLeft, 0, 400, 300);
  EXPECT_FALSE(globe->ZoomDragging());
  EXPECT_FALSE(globe->RotateDragging());
}

TEST_F(Duded3ViewTest, LeftClickSelectsAndRotatesCyclingThroughOverlappingObjects) {
  // Three identical squares all lie under the centre. Repeated clicks at the same spot step from
  // the last created (index 2) down to index 0, then wrap back to index 2.
  std::vector<TGlobeObject*> squares = {Square(5), Square(5), Square(5)};
  Prepare();
  std::vector<std::string> events;
  globe->OnSelected = [&](TDuded3&, TGlobeObject* o) { events.push_back("sel " + std::to_string(o ? o->Index() : -1)); };
  globe->OnDeSelected = [&](TDuded3&, TGlobeObject* o) { events.push_back("desel " + std::to_string(o->Index())); };
  const TPoint c = globe->PointToScreen({0, 0, 0});
  std::vector<TGlobeObject*> picked;
  for (int i = 0; i < 4; ++i) {
    // Each left press on the globe both selects and starts a rotate drag; the release ends the
    // drag.
    globe->MouseDown(TGlobeMouseButton::mzbLeft, 0, c.x(), c.y());
    EXPECT_TRUE(globe->RotateDragging());
    globe->MouseUp(TGlobeMouseButton::mzbLeft, 0, c.x(), c.y());
    picked.push_back(globe->SelectedObject());
  }
  EXPECT_EQ(picked, (std::vector<TGlobeObject*>{squares[2], squares[1], squares[0], squares[2]}));
  // The click deselects the current object itself first, so SelectObject sees no previous selection.
  EXPECT_EQ(events, (std::vector<std::string>{"sel 2", "sel 1", "sel 0", "sel 2"}));

  // Off the globe: the selection goes, no rotation; SelectObject(nil) finds nothing selected any more, so no
  // event either.
  events.clear();
  // Pixel (0, 0) is off the globe. The press clears the selection and starts no rotation.
  globe->MouseDown(TGlobeMouseButton::mzbLeft, 0, 0, 0);
  EXPECT_EQ(globe->SelectedObject(), nullptr);
  EXPECT_FALSE(squares[2]->Selected());
  EXPECT_FALSE(globe->RotateDragging());
  EXPECT_TRUE(events.empty());
}

TEST_F(Duded3ViewTest, SelectObjectRaisesDeselectThenSelectAndIgnoresTheSameObject) {
  TGlobeObject* a = Square(5);
  TGlobeObject* b = Square(5);
  std::vector<std::string> events;
  globe->OnSelected = [&](TDuded3&, TGlobeObject* o) { events.push_back(o == a ? "sel a" : o == b ? "sel b" : "sel nil"); };
  globe->OnDeSelected = [&](TDuded3&, TGlobeObject* o) { events.push_back(o == a ? "desel a" : "desel b"); };
  // Selecting an object that is already selected raises no events.
  globe->SelectObject(a);
  globe->SelectObject(a);
  // Switching the selection raises OnDeSelected for the old object before OnSelected for the new
  // one. Selecting nullptr after that still raises OnSelected with nullptr.
  globe->SelectObject(b);
  globe->SelectObject(nullptr);
  EXPECT_EQ(events, (std::vector<std::string>{"sel a", "desel a", "sel b", "desel b", "sel nil"}));
  EXPECT_FALSE(a->Selected());
  EXPECT_FALSE(b->Selected());
  EXPECT_EQ(globe->SelectedCount(), 0);
}

TEST_F(Duded3ViewTest, CtrlClickTogglesUnderMultiSelectWithoutRotating) {
  TGlobeObject* a = Square(5);
  Prepare();
  const TPoint c = globe->PointToScreen({0, 0, 0});
  // Ctrl is passed as the shift-state argument. Without MultiSelect, the Ctrl click is swallowed
  // and nothing is selected.
  globe->MouseDown(TGlobeMouseButton::mzbLeft, ssCtrl, c.x(), c.y());
  EXPECT_FALSE(a->Selected());  // without MultiSelect Ctrl only stops the click
  globe->MultiSelect = true;
  // With MultiSelect on, each Ctrl click toggles the object under the cursor and never starts a
  // rotate drag.
  globe->MouseDown(TGlobeMouseButton::mzbLeft, ssCtrl, c.x(), c.y());
  EXPECT_TRUE(a->Selected());
  EXPECT_FALSE(globe->RotateDragging());
  globe->MouseDown(TGlobeMouseButton::mzbLeft, ssCtrl, c.x(), c.y());
  EXPECT_FALSE(a->Selected());
}

TEST_F(Duded3ViewTest, RotateDragTurnsTheGlobeAndRedraws) {
  globe->MouseDown(TGlobeMouseButton::mzbLeft, 0, 400, 300);
  ASSERT_TRUE(globe->RotateDragging());
  const std::int32_t y0 = globe->Model().YRotation();
  // RedrawPending is cleared first so the next check proves that the move itself requested a
  // redraw.
  globe->RedrawPending = false;
  globe->MouseMove(0, 450, 300);
  EXPECT_NE(globe->Model().YRotation(), y0);
  EXPECT_TRUE(globe->RedrawPending);
  globe->MouseUp(TGlobeMouseButton::mzbLeft, 0, 450, 300);
  EXPECT_FALSE(globe->RotateDragging());
  const std::int32_t y1 = globe->Model().YRotation();
  // After release, mouse moves must leave the rotation alone.
  globe->MouseMove(0, 500, 300);
  EXPECT_EQ(globe->Model().YRotation(), y1);
}

TEST_F(Duded3ViewTest, ScrollBarsFollowTheViewAndScrollMessagesPan) {
  globe->SetZoom(globe->ScaleFactor() * 2);
  const TScrollBarInfo h = globe->ScrollBarInfo(true);
  // A horizontal page is the view width in unscaled units.
  const std::int32_t page = globe->ViewRect().Right;
  EXPECT_EQ(h.Page, page);
  const TGlobeRect& e = globe->Model().Extent();
  // The range is the extent widened by one page on each side, with each end capped at 1073741823.
  // The 64-bit arithmetic avoids int32 overflow when the extent is near the limits.
  EXPECT_EQ(h.Min, -std::min<std::int64_t>(1073741823, std::abs(std::int64_t{e.Left} - page)));
  EXPECT_EQ(h.Max, std::min<std::int64_t>(1073741823, std::abs(std::int64_t{e.Right} + page)));
  // The position is the origin's offset from the client centre (x = 400) in unscaled units,
  // negated, minus half a page.
  EXPECT_EQ(h.Position, -RoundGU((globe->GetOrigin().x() - 400) / globe->ScaleFactor()) - page / 2);

  const TPoint origin = globe->GetOrigin();
  globe->ScrollMessage(true, TScrollCode::LineDown);
  // LineDown moves by a twentieth of a page, converted to pixels. page / 20 is integer division.
  // For example, a page of 400000 at scale 0.002 moves the origin 40 pixels left.
  EXPECT_EQ(globe->GetOrigin().x(), origin.x() - RoundGU(page / 20 * globe->ScaleFactor()));
  globe->ScrollMessage(true, TScrollCode::LineUp);
  // LineUp undoes LineDown exactly, because both steps round the same amount.
  EXPECT_EQ(globe->GetOrigin(), origin);
  const std::int32_t vpage = globe->ScrollBarInfo(false).Page;
  globe->ScrollMessage(false, TScrollCode::PageDown);
  // PageDown moves by half a page; an unknown code moves nothing.
  EXPECT_EQ(globe->GetOrigin().y(), origin.y() - RoundGU(vpage / 2 * globe->ScaleFactor()));
  globe->ScrollMessage(false, TScrollCode::Other);
  EXPECT_EQ(globe->GetOrigin().y(), origin.y() - RoundGU(vpage / 2 * globe->ScaleFactor()));
  // Thumb tracking moves by the difference to the current position.
  const TScrollBarInfo before = globe->ScrollBarInfo(true);
  // ThumbTrack pans by the difference between the given position and the current one, not to an
  // absolute origin.
  globe->ScrollMessage(true, TScrollCode::ThumbTrack, before.Position + 1000000);
  // (to the pixel: the origin is a whole pixel)
  EXPECT_NEAR(globe->ScrollBarInfo(true).Position, before.Position + 1000000, 1 / globe->ScaleFactor() + 1);
  EXPECT_NE(globe->ScrollBarInfo(true).Position, before.Position);
}

TEST_F(Duded3ViewTest, ProjectionSwitchKeepsTheCentreAndViewSize) {
  globe->SetZoom(globe->ScaleFactor() * 3);
  globe->CenterOnLL(10 * kDeg, 20 * kDeg);
  const std::int32_t viewWidth = globe->ViewRect().Right;
  TGlobePoint centre;
  ASSERT_TRUE(globe->ScreenToLL(400, 300, centre));
  // Each switch must keep the same point under the screen centre and the view width within 0.1%.
  for (TGlobeProjection p : {TGlobeProjection::gpMercator, TGlobeProjection::gpCartesian, TGlobeProjection::gpSpherical}) {
    globe->SetProjection(p);
    EXPECT_EQ(globe->Projection(), p);
    TGlobePoint now;
    ASSERT_TRUE(globe->ScreenToLL(400, 300, now));
    EXPECT_NEAR(now.Long, centre.Long, 10 * GU_MINUTE) << static_cast<int>(p);
    EXPECT_NEAR(now.Lat, centre.Lat, 10 * GU_MINUTE) << static_cast<int>(p);
    EXPECT_NEAR(globe->ViewRect().Right, viewWidth, viewWidth / 1000) << static_cast<int>(p);
  }
  // The same class again fits the map.
  globe->SetProjection(TGlobeProjection::gpSpherical);
  EXPECT_DOUBLE_EQ(static_cast<double>(globe->ScaleFactor()), static_cast<double>(FitScale()));
}

TEST_F(Duded3ViewTest, SaveViewAndRestoreViewRoundTrip) {
  globe->SetZoom(globe->ScaleFactor() * 2.5L);
  globe->CenterOnLL(-30 * kDeg, 45 * kDeg);
  // PanBy after CenterOnLL makes the origin differ from a plain centring, so the round trip covers
  // both.
  globe->PanBy(GU_DEGREE, -GU_DEGREE);
  const TGlobeView saved = globe->SaveView();
  globe->SetZoom(0);
  globe->CenterOnLL(100 * kDeg, -10 * kDeg);
  globe->RestoreView(saved);
  const TGlobeView back = globe->SaveView();
  EXPECT_EQ(back.ScaleFactor, saved.ScaleFactor);
  EXPECT_EQ(back.XOrigin, saved.XOrigin);
  EXPECT_EQ(back.YOrigin, saved.YOrigin);
  EXPECT_EQ(back.XRotation, saved.XRotation);
  EXPECT_EQ(back.YRotation, saved.YRotation);
  EXPECT_EQ(back.ZRotation, saved.ZRotation);
}

TEST_F(Duded3ViewTest, RegistryAndLayerIndexMessages) {
  std::vector<std::string> names;
  for (const TGlobeClassEntry& e : globe->GlobeClasses()) names.push_back(e.Name);
  for (const char* n : {"TGlobePen", "TGlobeBrush", "TGlobeFont", "TPointPresenter", "TPolygonPresenter",
                        "TPolylinePresenter", "TGeoDataObject", "TBitmapObject"})
    EXPECT_NE(globe->FindGlobeClass(n), nullptr) << n;
  // The registry is kept sorted without regard to case.
  EXPECT_TRUE(std::is_sorted(names.begin(), names.end(),
                             [](const std::string& a, const std::string& b) { return strcasecmp(a.c_str(), b.c_str()) < 0; }));
  // Lookup ignores case as well, so the lowercase spelling finds TGlobePen.
  EXPECT_NE(globe->FindGlobeClass("tglobepen"), nullptr);
  // Registering under another spelling of an existing name raises an error naming the class as
  // given.
  ExpectGlobeError([&] { globe->RegisterGlobeClass("tpointpresenter", nullptr); },
                   "TDuded3.RegisterGlobeClass: Class tpointpresenter already registered");
  globe->RegisterGlobeClass("TZzzObject", [](TGlobeLayer* l) { return new TGeoDataObject(l); });
  // A new name that sorts after every existing one must end up last in the list.
  EXPECT_EQ(globe->GlobeClasses().back().Name, "TZzzObject");

  EXPECT_EQ(globe->GetLayer(0), layer);
  // Only layer 0 exists, so 1 is out of range, as are -1 and 32768.
  for (int bad : {-1, 1, 32768})
    ExpectGlobeError([&] { globe->GetLayer(bad); }, "TDuded3.GetLayer: Bad layer index " + std::to_string(bad));
}

TEST_F(Duded3ViewTest, ClearLeavesOnlyTheThreeGlobalPresenters) {
  TGlobeObject* a = Square(5);
  globe->SelectObject(a);
  globe->AddLayer("second");
  // Clear removes every layer and the selection. The global layer is left with only its three
  // default presenters, which carry negative FeatureIDs.
  globe->Clear();
  EXPECT_EQ(globe->LayerCount(), 0);
  EXPECT_EQ(globe->SelectedCount(), 0);
  TGlobeLayer* g = globe->GlobalLayer();
  ASSERT_EQ(g->PresenterCount(), 3);
  const std::vector<std::pair<std::string, int>> expected = {
      {"GlobalPointPresenter", -1}, {"GlobalPolylinePresenter", -2}, {"GlobalPolygonPresenter", -3}};
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(g->GetPresenter(i)->Name, expected[static_cast<std::size_t>(i)].first);
    EXPECT_EQ(g->GetPresenter(i)->FeatureID, expected[static_cast<std::size_t>(i)].second);
  }
  EXPECT_STREQ(g->GetPresenter(0)->ClassName(), "TPointPresenter");
  EXPECT_STREQ(g->GetPresenter(1)->ClassName(), "TPolylinePresenter");
  EXPECT_STREQ(g->GetPresenter(2)->ClassName(), "TPolygonPresenter");
  // The fixture's layer pointer is dropped because Clear removed every layer.
  layer = nullptr;
}

// A layer that records when it is drawn.
class RecordingLayer : public TGlobeLayer {
 public:
  // The constructor attaches the layer to the globe; MakeLayers keeps no pointer to it. The log is
  // held by reference and must outlive the layer.
  RecordingLayer(TDuded3* globe, std::vector<std::string>& log, std::string name)
      : TGlobeLayer(globe), log_(log), tag_(std::move(name)) {}
  // The tag is logged before the base Render, so the log shows when each layer was reached in the
  // paint order.
  void Render() override {
    log_.push_back(tag_);
    TGlobeLayer::Render();
  }

 private:
  std::vector<std::string>& log_;
  std::string tag_;
};

class RecordingHost : public IGlobeHost {
 public:
  explicit RecordingHost(std::vector<std::string>& log) : log_(log) {}
  // Logs where the host's centre caption falls in the paint sequence.
  void DrawMapCenterCaption(TDuded3&) override { log_.push_back("caption"); }

 private:
  std::vector<std::string>& log_;
};

class Duded3PaintTest : public ::testing::Test {
 protected:
  void SetUp() override {
    EnsureGui();
    // A 200x150 client area, fitted, so the globe covers the centre pixel (100, 75) but not the
    // corner.
    globe.SetClientSize(200, 150);
    globe.SetZoom(0);
    globe.SetHost(&host);
    globe.OnPaintGraticule = [this](TDuded3&) { log.push_back("grid"); };
    globe.OnRender = [this](TDuded3&) { log.push_back("OnRender"); };
    globe.OnPaint = [this](TDuded3&) { log.push_back("OnPaint"); };
  }
  // The host's table puts the caption after the fifth layer.
  void MakeLayers(int n, int captionAfter = 4) {
    for (int i = 0; i < n; ++i) {
      auto* layer = new RecordingLayer(&globe, log, "L" + std::to_string(i));
      // The caption is tied to this layer's role, so it follows whichever layer carries it.
      if (i == captionAfter) layer->SetRole(TLayerRole::CenterCaptionAfter);
    }
  }
  std::vector<std::string> PaintOnce() {
    log.clear();
    // Paints into frame, not the globe's own canvas, so frame shows exactly what one paint copied.
    QPainter p(&frame);
    globe.Paint(p);
    return log;
  }

  // log is declared before host, whose reference binds to it. globe is declared after host, so it
  // is destroyed before the host it points to.
  std::vector<std::string> log;
  RecordingHost host{log};
  TDuded3 globe;
  QImage frame{200, 150, QImage::Format_RGB32};
};

TEST_F(Duded3PaintTest, StaticLayersOnlyAfterRedrawAnimatedOnEveryPaint) {
  MakeLayers(3);
  globe.GetLayer(1)->SetAnimated(true);
  globe.Redraw();
  // After Redraw, the static layers (L0, L2) draw first, then OnRender, then the animated L1, then
  // OnPaint. RedrawPending and ViewChanged are cleared afterwards.
  EXPECT_EQ(PaintOnce(), (std::vector<std::string>{"L0", "L2", "OnRender", "L1", "OnPaint"}));
  EXPECT_FALSE(globe.RedrawPending);
  EXPECT_FALSE(globe.ViewChanged);
  // Without a pending redraw, only the animated layer and OnPaint run; the static image is reused.
  EXPECT_EQ(PaintOnce(), (std::vector<std::string>{"L1", "OnPaint"}));
  globe.SetZoom(globe.ScaleFactor() * 2);  // a scale change redraws the static layers too
  EXPECT_EQ(PaintOnce(), (std::vector<std::string>{"L0", "L2", "OnRender", "L1", "OnPaint"}));
}

TEST_F(Duded3PaintTest, GraticuleAndCaptionRightAfterLayerFourInFront) {
  struct Case {
    int layers;
    TDrawGrid grid;
    std::vector<std::string> expected;
  };
  // With six layers, the in-front grid and then the caption come right after L4. With dgBehind no
  // grid entry appears there. With four layers, there is no L4, so neither appears.
  const std::vector<Case> cases = {
      {6, TDrawGrid::dgInFront, {"L0", "L1", "L2", "L3", "L4", "grid", "caption", "L5", "OnRender", "OnPaint"}},
      {6, TDrawGrid::dgBehind, {"L0", "L1", "L2", "L3", "L4", "caption", "L5", "OnRender", "OnPaint"}},
      {4, TDrawGrid::dgInFront, {"L0", "L1", "L2", "L3", "OnRender", "OnPaint"}},
  };
  for (const Case& c : cases) {
    // Clear between cases removes the previous case's layers, so the layer names restart at L0.
    globe.Clear();
    MakeLayers(c.layers);
    globe.SetDrawGrid(c.grid);
    EXPECT_EQ(PaintOnce(), c.expected) << c.layers << " layers, grid " << static_cast<int>(c.grid);
  }
}

TEST_F(Duded3PaintTest, CaptionFollowsTheLayerGivenItsRoleNotAnIndex) {
  MakeLayers(4, 1);
  globe.SetDrawGrid(TDrawGrid::dgInFront);
  EXPECT_EQ(PaintOnce(), (std::vector<std::string>{"L0", "L1", "grid", "caption", "L2", "L3", "OnRender", "OnPaint"}));
}

// The painter of the host's point kinds learns of every redraw of the static layers (it keeps per-paint
// bookkeeping), but not of a paint that only copies them.
TEST_F(Duded3PaintTest, RedrawTellsThePointSymbolPainter) {
  struct Painter : IPointSymbolPainter {
    explicit Painter(std::vector<std::string>& log) : log(log) {}
    void BeginStaticRender(TDuded3&) override { log.push_back("begin"); }
    void DrawPoint(TPointPresenter&, TGlobeObject&, int, int) override {}
    std::vector<std::string>& log;
  };
  MakeLayers(1);
  globe.SetPointSymbols(std::make_shared<Painter>(log));
  globe.OnPaint = nullptr;
  // The globe starts with a redraw pending, so the first paint is a full static pass. The second
  // paint has no animated layer and no OnPaint, so it logs nothing.
  EXPECT_EQ(PaintOnce(), (std::vector<std::string>{"begin", "L0", "OnRender"}));  // a redraw is pending at start
  EXPECT_EQ(PaintOnce(), (std::vector<std::string>{}));
  globe.Redraw();
  EXPECT_EQ(PaintOnce(), (std::vector<std::string>{"begin", "L0", "OnRender"}));
}

TEST_F(Duded3PaintTest, PaintCopiesTheCachedImageAndNothingWhilePrinting) {
  globe.SetColor(RGB(10, 20, 30));
  globe.SetGlobeColor(RGB(200, 100, 50));
  frame.fill(Qt::magenta);
  PaintOnce();
  // The corner lies outside the globe and shows the control colour; the centre shows the globe
  // colour. The frame pixel must equal the cached canvas pixel.
  EXPECT_EQ(frame.pixelColor(0, 0), ToQColor(RGB(10, 20, 30)));
  EXPECT_EQ(frame.pixelColor(100, 75), ToQColor(RGB(200, 100, 50)));
  EXPECT_EQ(frame.pixel(100, 75), globe.Canvas().Image().pixel(100, 75));

  frame.fill(Qt::magenta);
  // While Printing is set, a paint draws nothing, even with a redraw pending, and leaves the frame
  // untouched.
  globe.Printing = true;
  globe.Redraw();
  EXPECT_TRUE(PaintOnce().empty());
  EXPECT_EQ(frame.pixelColor(0, 0), QColor(Qt::magenta));
  globe.Printing = false;
}

TEST_F(Duded3PaintTest, AnExceptionInTheStaticPassStillFinishesThePaint) {
  MakeLayers(1);
  // The throw happens after the static layers and before the animated pass.
  globe.OnRender = [](TDuded3&) { throw EGlobeException("broken"); };
  log.clear();
  QPainter p(&frame);
  EXPECT_THROW(globe.Paint(p), EGlobeException);
  // OnPaint still runs after the exception, and the exception then reaches the caller.
  // RedrawPending does not stay set, so the next paint does not redo the static pass.
  EXPECT_EQ(log, (std::vector<std::string>{"L0", "OnPaint"}));
  EXPECT_FALSE(globe.RedrawPending);
}

// The widget: client area beside its scroll bars, bars showing the view, mouse through Qt events.
TEST(Duded3WindowTest, WidgetScrollBarsPaintAndMouse) {
  EnsureGui();
  TDuded3Window w;
  w.resize(400, 300);
  w.show();
  ASSERT_NE(w.HorizontalBar(), nullptr);
  ASSERT_NE(w.VerticalBar(), nullptr);
  // The client area is the widget size minus each scroll bar's size hint.
  EXPECT_EQ(w.ClientWidth(), 400 - w.VerticalBar()->sizeHint().width());
  EXPECT_EQ(w.ClientHeight(), 300 - w.HorizontalBar()->sizeHint().height());
  // Zooming in gives the bars a real range to compare with ScrollBarInfo.
  w.SetZoom(w.ScaleFactor() * 2);
  const TScrollBarInfo h = w.ScrollBarInfo(true);
  EXPECT_EQ(w.HorizontalBar()->minimum(), h.Min);
  EXPECT_EQ(w.HorizontalBar()->pageStep(), h.Page);
  EXPECT_EQ(w.HorizontalBar()->value(), h.Position);

  const TPoint origin = w.GetOrigin();
  // A single step on the Qt bar goes through the same path as LineDown. It moves the origin left
  // and leaves the bar synced with the view.
  w.HorizontalBar()->triggerAction(QAbstractSlider::SliderSingleStepAdd);
  EXPECT_LT(w.GetOrigin().x(), origin.x());
  EXPECT_EQ(w.HorizontalBar()->value(), w.ScrollBarInfo(true).Position);

  // Removing the scroll bars destroys them and gives the full width back to the client area.
  w.SetScrollBars(TScrollStyle::ssNone);
  EXPECT_EQ(w.HorizontalBar(), nullptr);
  EXPECT_EQ(w.ClientWidth(), 400);

  w.SetZoom(0);
  const QImage shot = w.grab().toImage();
  EXPECT_EQ(shot.pixelColor(200, 150), ToQColor(w.GlobeColor()));
  EXPECT_EQ(shot.pixelColor(1, 1), ToQColor(w.Color));

  int zoomed = 0;
  w.OnZoomed = [&](TDuded3&) { ++zoomed; };
  // Builds a real Qt mouse event with local and global positions and delivers it directly to the
  // widget.
  auto send = [&](QEvent::Type type, QPoint at, Qt::MouseButton b, Qt::MouseButtons held) {
    QMouseEvent e(type, QPointF(at), QPointF(w.mapToGlobal(at)), b, held, Qt::NoModifier);
    QCoreApplication::sendEvent(&w, &e);
  };
  // A right drag of 150 by 100 pixels passes the ten-pixel rule, so it zooms exactly once.
  send(QEvent::MouseButtonPress, {100, 100}, Qt::RightButton, Qt::RightButton);
  send(QEvent::MouseMove, {250, 200}, Qt::NoButton, Qt::RightButton);
  send(QEvent::MouseButtonRelease, {250, 200}, Qt::RightButton, Qt::NoButton);
  EXPECT_EQ(zoomed, 1);
}

}  // namespace
}  // namespace skyloom::objtest
