// What a globe keeps between paints (projected geometry, visibility tests, symbol anchors, the drag image)
// must never show an old picture: after any change, a frame equals the frame of a globe built afresh with the
// same change, pixel for pixel.
#include "GlobeObjectsTestSupport.h"
#include "globe/engine/PointPresenter.h"

#include <QImage>
#include <QPainter>

#include <algorithm>
#include <functional>
#include <string>

namespace skyloom::objtest {
namespace {

TGlobePoint At(double lonDeg, double latDeg) { return {DegreesToGU(lonDeg), DegreesToGU(latDeg), 0}; }

// A small map: filled areas (axis-parallel boxes and a triangle), roads (straight and slanted), point marks, and
// a layer of moving symbols drawn over the rest.
struct Scene {
  explicit Scene(TGlobeProjection projection) {
    EnsureGui();
    globe = std::make_unique<TDuded3>();
    globe->SetClientSize(320, 240);
    globe->SetProjection(projection);
    globe->MouseSelectButton = TGlobeMouseButton::mzbNone;  // a drag only moves the map
    globe->SetAltitude(globe->Altitude() / 6);
    globe->CenterOnLL(DegreesToGU(12), DegreesToGU(18));

    land = globe->AddLayer("land");
    area = CreatePresenter<TPolygonPresenter>(land);
    area->PolygonBrush().SetBrushColor(RGB(40, 160, 60));
    area->PolygonPen().SetPenColor(RGB(200, 200, 0));
    for (int i = 0; i < 8; ++i) {
      const double w = 2 + i * 3.5;
      Box(w, 8 + i, w + 2.5, 13 + i * 1.5);
    }
    triangle = Shape({At(0, 30), At(14, 34), At(6, 22)});

    roads = globe->AddLayer("roads");
    road = CreatePresenter<TPolylinePresenter>(roads);
    road->PolylinePen().SetPenColor(RGB(250, 250, 250));
    Road({At(-20, 16), At(45, 16)});
    Road({At(-10, 28), At(40, 28)});
    Road({At(-5, 2), At(30, 31), At(44, 40)});

    marks = globe->AddLayer("marks");
    mark = CreatePresenter<TPointPresenter>(marks);
    mark->PointType = TPointPresenterType::ppSquare;
    mark->PointPen().SetPenColor(RGB(255, 0, 0));
    for (int i = 0; i < 12; ++i) Point(marks, mark, At(-8 + i * 4.5, 10 + (i % 4) * 5));

    moving = globe->AddLayer("moving");
    moving->SetVolatile(true);
    plane = CreatePresenter<TPointPresenter>(moving);
    plane->PointType = TPointPresenterType::ppDiamond;
    plane->PointPen().SetPenColor(RGB(0, 255, 255));
    for (int i = 0; i < 10; ++i) Point(moving, plane, At(-6 + i * 5, 12 + (i % 3) * 7));
  }

  TGeoDataObject* Shape(std::vector<TGlobePoint> pts) {
    auto* o = TGlobeObject::CreateObject<TGeoDataObject>(land, area, 0, "");
    for (const auto& p : pts) o->Add(p);
    return o;
  }
  TGeoDataObject* Box(double w, double s, double e, double n) { return Shape({At(w, s), At(w, n), At(e, n), At(e, s)}); }
  TGeoDataObject* Road(std::vector<TGlobePoint> pts) {
    auto* o = TGlobeObject::CreateObject<TGeoDataObject>(roads, road, 0, "");
    for (const auto& p : pts) o->Add(p);
    return o;
  }
  TSinglePointObject* Point(TGlobeLayer* on, TGlobePresenter* presenter, const TGlobePoint& p) {
    auto* o = TGlobeObject::CreateObject<TSinglePointObject>(on, presenter, 0, "");
    o->Put(0, p);
    return o;
  }

  // One window paint into a fresh frame.
  QImage Frame() {
    QImage image(globe->ClientWidth(), globe->ClientHeight(), QImage::Format_RGB32);
    image.fill(Qt::magenta);
    QPainter p(&image);
    globe->Paint(p);
    p.end();
    return image;
  }

  std::unique_ptr<TDuded3> globe;
  TGlobeLayer *land = nullptr, *roads = nullptr, *marks = nullptr, *moving = nullptr;
  TPolygonPresenter* area = nullptr;
  TPolylinePresenter* road = nullptr;
  TPointPresenter* mark = nullptr;
  TPointPresenter* plane = nullptr;
  TGeoDataObject* triangle = nullptr;
};

// Number of pixels in which two frames differ (frames of different sizes differ everywhere).
int Differences(const QImage& a, const QImage& b) {
  if (a.size() != b.size()) return a.width() * a.height() + 1;
  int n = 0;
  for (int y = 0; y < a.height(); ++y)
    for (int x = 0; x < a.width(); ++x) n += a.pixel(x, y) != b.pixel(x, y) ? 1 : 0;
  return n;
}

// Pixels of a that are not explained by b within one pixel: neither b's pixel there nor any of its eight
// neighbours has a's colour.
int Unexplained(const QImage& a, const QImage& b) {
  if (a.size() != b.size()) return a.width() * a.height() + 1;
  int n = 0;
  for (int y = 0; y < a.height(); ++y)
    for (int x = 0; x < a.width(); ++x) {
      const QRgb c = a.pixel(x, y);
      bool found = false;
      for (int v = std::max(0, y - 1); v <= std::min(a.height() - 1, y + 1) && !found; ++v)
        for (int u = std::max(0, x - 1); u <= std::min(a.width() - 1, x + 1) && !found; ++u) found = b.pixel(u, v) == c;
      n += found ? 0 : 1;
    }
  return n;
}

// A moved drag frame against a fresh drawing of the same view. Lines that crossed the canvas edge of the view the
// kept image was drawn for were cut there at whole pixels, so after the move a slanted one may lie a pixel off
// where it is drawn afresh; anything else (a stale picture, a wrong move, a missing or ghost object) shows as
// pixels no neighbour explains, or as far more differing pixels.
void ExpectSameUpToClipping(const QImage& moved, const QImage& fresh) {
  EXPECT_EQ(Unexplained(moved, fresh), 0);
  EXPECT_EQ(Unexplained(fresh, moved), 0);
  EXPECT_LE(Differences(moved, fresh), moved.width() * moved.height() / 100);
}

// A picture that shows something of every layer (so an equal frame is not two empty ones).
int Colours(const QImage& image) {
  std::vector<QRgb> seen;
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x)
      if (std::find(seen.begin(), seen.end(), image.pixel(x, y)) == seen.end()) seen.push_back(image.pixel(x, y));
  return static_cast<int>(seen.size());
}

struct Change {
  const char* name;
  std::function<void(Scene&)> apply;
};

const Change kChanges[] = {
    {"nothing (a redraw)", [](Scene& s) { s.globe->Redraw(); }},
    {"pan by pixels", [](Scene& s) { s.globe->SetOrigin(s.globe->GetOrigin() + QPoint(37, -23)); }},
    {"zoom", [](Scene& s) { s.globe->SetAltitude(s.globe->Altitude() * 2 / 3); }},
    {"central meridian", [](Scene& s) { s.globe->SetYRotationInDegs(7); }},
    {"tilt", [](Scene& s) { s.globe->SetXRotationInDegs(11); }},
    {"projection", [](Scene& s) { s.globe->SetProjection(TGlobeProjection::gpCartesian); }},
    {"resize", [](Scene& s) { s.globe->SetClientSize(300, 260); }},
    {"layer hidden", [](Scene& s) { s.land->SetVisible(false); }},
    {"volatile layer hidden", [](Scene& s) { s.moving->SetVisible(false); }},
    {"recoloured", [](Scene& s) {
       s.area->PolygonBrush().SetBrushColor(RGB(20, 20, 160));
       s.road->PolylinePen().SetPenColor(RGB(255, 128, 0));
       s.globe->Redraw();
     }},
    {"object moved", [](Scene& s) { s.triangle->Put(1, At(20, 37)); }},
    {"symbol moved", [](Scene& s) { s.moving->Objects()[3]->MoveBy(DegreesToGU(2), DegreesToGU(-3)); }},
    {"object added", [](Scene& s) { s.Box(-4, 20, 1, 26); }},
    {"object removed", [](Scene& s) {
       s.triangle->DeleteObject();
       s.globe->Redraw();
     }},
    {"object selected", [](Scene& s) { s.triangle->SetSelected(true); }},
    {"object hidden", [](Scene& s) { s.land->Objects()[2]->SetHidden(true); }},
};

class ViewCacheTest : public ::testing::TestWithParam<TGlobeProjection> {};

TEST_P(ViewCacheTest, AFrameAfterAnyChangeEqualsTheFrameOfAFreshGlobe) {
  for (const Change& change : kChanges) {
    SCOPED_TRACE(change.name);
    Scene live(GetParam());
    const QImage before = live.Frame();
    ASSERT_GE(Colours(before), 5) << "the scene shows too little to compare";
    EXPECT_EQ(Differences(before, live.Frame()), 0) << "a repaint without redraw changed the picture";
    live.globe->Redraw();
    EXPECT_EQ(Differences(before, live.Frame()), 0) << "a redraw of the same view changed the picture";

    change.apply(live);
    const QImage after = live.Frame();
    Scene fresh(GetParam());
    change.apply(fresh);
    EXPECT_EQ(Differences(after, fresh.Frame()), 0);
  }
}

INSTANTIATE_TEST_SUITE_P(Projections, ViewCacheTest,
                         ::testing::Values(TGlobeProjection::gpMercator, TGlobeProjection::gpCartesian,
                                           TGlobeProjection::gpSpherical),
                         [](const auto& info) {
                           switch (info.param) {
                             case TGlobeProjection::gpMercator: return std::string("Mercator");
                             case TGlobeProjection::gpCartesian: return std::string("Cartesian");
                             default: return std::string("Spherical");
                           }
                         });

// ---- dragging ----

// The same mouse events on a globe that paints nothing before the button comes up.
QImage AtRest(TGlobeProjection projection, const std::vector<QPoint>& drag) {
  Scene s(projection);
  s.globe->MouseDown(TGlobeMouseButton::mzbLeft, 0, drag[0].x(), drag[0].y());
  for (std::size_t i = 1; i < drag.size(); ++i) s.globe->MouseMove(0, drag[i].x(), drag[i].y());
  s.globe->MouseUp(TGlobeMouseButton::mzbLeft, 0, drag.back().x(), drag.back().y());
  return s.Frame();
}

TEST(DragFrameTest, DraggingAFlatMapMovesTheKeptImageAndShowsWhatAFreshDrawingShows) {
  for (TGlobeProjection projection : {TGlobeProjection::gpMercator, TGlobeProjection::gpCartesian}) {
    SCOPED_TRACE(static_cast<int>(projection));
    Scene s(projection);
    s.Frame();
    const std::vector<QPoint> drag = {{160, 120}, {190, 120}, {150, 131}, {118, 102}, {121, 140}};
    s.globe->MouseDown(TGlobeMouseButton::mzbLeft, 0, drag[0].x(), drag[0].y());
    for (std::size_t i = 1; i < drag.size(); ++i) {
      SCOPED_TRACE(i);
      s.globe->MouseMove(0, drag[i].x(), drag[i].y());
      const QImage frame = s.Frame();
      // The first frame of the drag draws the kept image; the others move it.
      EXPECT_EQ(s.globe->LastPaintMovedKeptImage(), i > 1);
      ExpectSameUpToClipping(frame, AtRest(projection, std::vector<QPoint>(drag.begin(), drag.begin() + i + 1)));
    }
    s.globe->MouseUp(TGlobeMouseButton::mzbLeft, 0, drag.back().x(), drag.back().y());
    const QImage rest = s.Frame();
    EXPECT_FALSE(s.globe->LastPaintMovedKeptImage()) << "the view at rest is drawn whole";
    EXPECT_EQ(Differences(rest, AtRest(projection, drag)), 0);
  }
}

TEST(DragFrameTest, AChangeDuringTheDragIsDrawnWholeNotMoved) {
  Scene s(TGlobeProjection::gpMercator);
  s.Frame();
  s.globe->MouseDown(TGlobeMouseButton::mzbLeft, 0, 160, 120);
  s.globe->MouseMove(0, 180, 120);
  s.Frame();
  s.globe->MouseMove(0, 200, 125);
  s.triangle->Put(0, At(-3, 25));  // a base layer's object changes between two drag frames
  const QImage changed = s.Frame();
  EXPECT_FALSE(s.globe->LastPaintMovedKeptImage());

  Scene fresh(TGlobeProjection::gpMercator);
  fresh.globe->MouseDown(TGlobeMouseButton::mzbLeft, 0, 160, 120);
  fresh.globe->MouseMove(0, 180, 120);
  fresh.globe->MouseMove(0, 200, 125);
  fresh.triangle->Put(0, At(-3, 25));
  fresh.globe->MouseUp(TGlobeMouseButton::mzbLeft, 0, 200, 125);
  EXPECT_EQ(Differences(changed, fresh.Frame()), 0);

  // The next drag frame moves the image again, and still shows the change.
  s.globe->MouseMove(0, 170, 110);
  const QImage moved = s.Frame();
  EXPECT_TRUE(s.globe->LastPaintMovedKeptImage());
  Scene again(TGlobeProjection::gpMercator);
  again.globe->MouseDown(TGlobeMouseButton::mzbLeft, 0, 160, 120);
  again.globe->MouseMove(0, 180, 120);
  again.globe->MouseMove(0, 200, 125);
  again.triangle->Put(0, At(-3, 25));
  again.globe->MouseMove(0, 170, 110);
  again.globe->MouseUp(TGlobeMouseButton::mzbLeft, 0, 170, 110);
  ExpectSameUpToClipping(moved, again.Frame());
}

TEST(DragFrameTest, ATurnedGlobeIsNeverMovedAsAnImage) {
  Scene s(TGlobeProjection::gpSpherical);
  s.Frame();
  s.globe->MouseDown(TGlobeMouseButton::mzbLeft, 0, 160, 120);
  for (const QPoint& p : {QPoint(180, 120), QPoint(200, 130)}) {
    s.globe->MouseMove(0, p.x(), p.y());
    s.Frame();
    EXPECT_FALSE(s.globe->LastPaintMovedKeptImage());
  }
  s.globe->MouseUp(TGlobeMouseButton::mzbLeft, 0, 200, 130);
  EXPECT_EQ(Differences(s.Frame(), AtRest(TGlobeProjection::gpSpherical, {{160, 120}, {180, 120}, {200, 130}})), 0);
}

}  // namespace
}  // namespace skyloom::objtest
