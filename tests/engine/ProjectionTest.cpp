// Projection models: constants, corners and clamps, the inverse, extent visibility and point projection.
#include "GlobeCoreTestSupport.h"
#include "globe/engine/Duded3.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>

namespace skyloom {
namespace {

constexpr std::int32_t D = GU_DEGREE;

class ProjectionTest : public ::testing::Test {
 protected:
  void SetUp() override {
    coretest::EnsureGuiApp();
    globe_ = std::make_unique<TDuded3>();
    globe_->SetClientSize(400, 300);
  }
  TDuded3& G() { return *globe_; }
  TPrjModel& M() { return G().Model(); }
  TPoint At(std::int32_t lon, std::int32_t lat, bool* visible = nullptr) {
    const bool v = M().PointLLToXY({lon, lat, 0}, 0);
    if (visible) *visible = v;
    return PointBuffer1()[0];
  }
  // A flat map centred on 0 degrees at one pixel per 1,000,000 GU.
  void Flat(TGlobeProjection p) {
    G().SetProjection(p);
    M().SetParameter(ppCentralMeridian, 0);
    G().SetZoom(0);
    G().SetZoom(1e-6L);
  }
  std::unique_ptr<TDuded3> globe_;
};

// A polyline object for the projection calls.
struct Line : TTempGeometry {
  explicit Line(std::vector<TGlobePoint> pts) { Points = std::move(pts); }
};

TEST_F(ProjectionTest, ModelConstants) {
  struct Case {
    TGlobeProjection p;
    TGlobeRect extent;
    int meridian, parallel;
    std::uint8_t caps;
  };
  const Case cases[] = {
      {TGlobeProjection::gpSpherical, {-309397230, -309397230, 309397230, 309397230}, 36, 72, pcGlobe | pcTexture},
      {TGlobeProjection::gpCartesian, {-972000000, -486000000, 972000000, 486000000}, 72, 144, pcTexture},
      {TGlobeProjection::gpMercator, {-972000000, -480600000, 972000000, 480600000}, 72, 144, pcTexture},
  };
  for (const Case& c : cases) {
    G().SetProjection(c.p);
    EXPECT_EQ(G().Projection(), c.p);
    std::unique_ptr<TPrjModel> fresh;
    if (c.p == TGlobeProjection::gpSpherical) fresh = std::make_unique<TSphericalPrj>(&G());
    else if (c.p == TGlobeProjection::gpCartesian) fresh = std::make_unique<TCartesianPrj>(&G());
    else fresh = std::make_unique<TMercatorPrj>(&G());
    TPrjModel& m = *fresh;
    EXPECT_EQ(m.Extent(), c.extent);
    EXPECT_EQ(m.MeridianSteps(), c.meridian);
    EXPECT_EQ(m.ParallelSteps(), c.parallel);
    EXPECT_EQ(m.Capabilities(), c.caps);
    EXPECT_EQ(m.XRotation(), 126900000);
    EXPECT_EQ(m.YRotation(), 0);
    EXPECT_EQ(m.CentralMeridian(), 0);
    // Fitted: the whole extent inside the canvas, centred.
    EXPECT_EQ(m.XOrigin, 200);
    EXPECT_EQ(m.YOrigin, 150);
    const long double w = static_cast<long double>(c.extent.Right) - c.extent.Left;
    const long double h = static_cast<long double>(c.extent.Bottom) - c.extent.Top;
    EXPECT_DOUBLE_EQ(static_cast<double>(m.ScaleFactor()), static_cast<double>(std::min(300 / h, 400 / w)));
  }
}

TEST_F(ProjectionTest, SphericalCornersWithoutRotation) {
  M().SetParameter(ppXRotation, 0);
  G().SetZoom(1e-6L);
  auto& sp = dynamic_cast<TSphericalPrj&>(M());
  const int xo = M().XOrigin, yo = M().YOrigin;
  bool v = false;
  EXPECT_EQ(At(0, 0, &v), TPoint(xo, yo));
  EXPECT_TRUE(v);
  EXPECT_EQ(At(0, 90 * D, &v), TPoint(xo, yo - static_cast<int>(std::lround(static_cast<double>(sp.Rpix())))));
  EXPECT_TRUE(v);
  EXPECT_EQ(At(90 * D, 0, &v), TPoint(xo + static_cast<int>(std::lround(static_cast<double>(sp.Rpix()))), yo));
  EXPECT_TRUE(v);  // on the rim: depth 0
  At(-972000000, 0, &v);
  EXPECT_FALSE(v);
  At(100 * D, 10 * D, &v);
  EXPECT_FALSE(v);
  // The far side becomes the visible one while it is drawn.
  G().DrawingFarSide = true;
  At(-972000000, 0, &v);
  EXPECT_TRUE(v);
  At(0, 0, &v);
  EXPECT_FALSE(v);
}

TEST_F(ProjectionTest, SphericalRotationsAreClampedAndWrapped) {
  struct Case {
    int index;
    std::int32_t value, stored;
  };
  const Case cases[] = {{ppXRotation, 100 * D, 90 * D},  {ppXRotation, -100 * D, -90 * D},
                        {ppYRotation, 200 * D, -160 * D}, {ppZRotation, -190 * D, 170 * D},
                        {ppYRotation, 180 * D, -180 * D}, {ppCentralMeridian, 5 * D, 5 * D}};
  for (const Case& c : cases) {
    M().SetParameter(c.index, c.value);
    EXPECT_EQ(M().Parameter(c.index), c.stored) << c.index << " " << c.value;
  }
  // The rotation properties in whole degrees go through the same setter.
  G().SetYRotationInDegs(200);
  EXPECT_EQ(G().YRotationInDegs(), -160);
  EXPECT_EQ(M().YRotation(), -160 * D);
}

TEST_F(ProjectionTest, SphericalRotationBringsThePointToTheCentre) {
  M().SetParameter(ppXRotation, 0);
  M().SetParameter(ppYRotation, 0);
  G().CenterOnLL(40 * D, 30 * D);
  bool v = false;
  const TPoint p = At(40 * D, 30 * D, &v);
  EXPECT_TRUE(v);
  EXPECT_NEAR(p.x(), M().XOrigin, 1);
  EXPECT_NEAR(p.y(), M().YOrigin, 1);
}

TEST_F(ProjectionTest, SphericalInverseRoundTripsAndFailsOffTheDisc) {
  G().SetZoom(2e-6L);
  auto& sp = dynamic_cast<TSphericalPrj&>(M());
  const int r = static_cast<int>(sp.Rpix());
  TGlobePoint p;
  EXPECT_FALSE(G().ScreenToLL(M().XOrigin + r + 2, M().YOrigin, p));
  EXPECT_EQ(p, (TGlobePoint{972000000, 972000000, 0}));
  EXPECT_TRUE(G().ScreenToLL(M().XOrigin + r - 1, M().YOrigin, p));
  std::mt19937 rng(7);
  std::uniform_int_distribution<int> dx(-r + 5, r - 5);
  const long double gpp = 1 / G().ScaleFactor();  // GU per pixel
  for (int i = 0; i < 500; ++i) {
    const int x = M().XOrigin + dx(rng), y = M().YOrigin + dx(rng);
    if (!G().ScreenToLL(x, y, p)) continue;
    bool v = false;
    const TPoint back = At(p.Long, p.Lat, &v);
    EXPECT_TRUE(v);
    EXPECT_LE(std::abs(back.x() - x), 1) << x << "," << y;
    EXPECT_LE(std::abs(back.y() - y), 1) << x << "," << y;
  }
  (void)gpp;
}

TEST_F(ProjectionTest, FlatMapsLatitudeLimits) {
  struct Case {
    TGlobeProjection p;
    std::int32_t lat;
    bool visible;
  };
  const Case cases[] = {
      {TGlobeProjection::gpCartesian, 90 * D, true},    {TGlobeProjection::gpCartesian, -90 * D, true},
      {TGlobeProjection::gpCartesian, 90 * D + 1, false}, {TGlobeProjection::gpMercator, 89 * D, true},
      {TGlobeProjection::gpMercator, 89 * D + D / 2, false}, {TGlobeProjection::gpMercator, -89 * D - 1, false},
  };
  for (const Case& c : cases) {
    G().SetProjection(c.p);
    bool v = !c.visible;
    At(10 * D, c.lat, &v);
    EXPECT_EQ(v, c.visible) << static_cast<int>(c.p) << " " << c.lat;
  }
}

TEST_F(ProjectionTest, FlatPixelsAndInverse) {
  Flat(TGlobeProjection::gpCartesian);
  const int xo = M().XOrigin, yo = M().YOrigin;
  EXPECT_EQ(At(10 * D, 20 * D), TPoint(xo + 54, yo - 108));
  M().SetParameter(ppCentralMeridian, 170 * D);
  EXPECT_EQ(At(-170 * D, 0), TPoint(xo + 20 * 5.4, yo));  // 20 degrees east of the central meridian
  TGlobePoint p;
  ASSERT_TRUE(G().ScreenToLL(xo + 108, yo - 54, p));
  EXPECT_EQ(p, (TGlobePoint{-170 * D, 10 * D, 0}));  // 190 degrees wraps to -170
  EXPECT_FALSE(G().ScreenToLL(xo, yo - 500, p));         // above the pole
  // Pixels beyond the 32-bit range keep their side of the canvas.
  M().SetParameter(ppCentralMeridian, 0);
  G().SetZoom(4);
  EXPECT_GT(At(170 * D, 0).x(), 2000000000);
  EXPECT_LT(At(-170 * D, 0).x(), -2000000000);
  EXPECT_LT(At(0, 80 * D).y(), -1700000000);
  G().SetZoom(1e-6L);

  Flat(TGlobeProjection::gpMercator);
  bool v = false;
  const TPoint m = At(0, 60 * D, &v);
  EXPECT_TRUE(v);
  const double y = std::log(std::tan(M_PI / 4 + M_PI / 6)) * GU_PER_RADIAN * 1e-6;
  EXPECT_EQ(m.y(), M().YOrigin - static_cast<int>(std::lround(y)));
  ASSERT_TRUE(G().ScreenToLL(m.x(), m.y(), p));
  EXPECT_NEAR(p.Lat, 60 * D, 1.2e6);  // within a pixel
}

TEST_F(ProjectionTest, FlatAxisChangesMoveMeridianOrOrigin) {
  Flat(TGlobeProjection::gpCartesian);
  M().SetParameter(ppYRotation, 0);
  M().SetParameter(ppCentralMeridian, 0);
  M().SetParameter(ppYRotation, 30 * D);
  EXPECT_EQ(M().CentralMeridian(), 30 * D);
  EXPECT_EQ(M().YRotation(), 30 * D);
  M().SetParameter(ppCentralMeridian, 0);
  // With yaXOrigin the map shifts instead.
  M().YAxisChanges = TYAxisChanges::yaXOrigin;
  const int xo = M().XOrigin;
  M().SetParameter(ppYRotation, 40 * D);
  EXPECT_EQ(M().CentralMeridian(), 0);
  EXPECT_EQ(M().XOrigin, xo - 54);
  // XRotation with xaYOrigin shifts the map vertically.
  const int yo = M().YOrigin;
  const std::int32_t xr = M().XRotation();
  M().SetParameter(ppXRotation, xr + 10 * D);
  EXPECT_EQ(M().YOrigin, yo + 54);
}

TEST_F(ProjectionTest, ExtentAcrossTheAntimeridianIsTestedInTwoPartsAndMarked) {
  G().SetProjection(TGlobeProjection::gpCartesian);
  Line obj({});
  std::uint8_t out = 0;
  // 170E eastward 20 degrees: crosses 180.
  EXPECT_TRUE(M().ExtentVisible({170 * D, 0, 20 * D, 10 * D}, &obj, &out));
  EXPECT_TRUE(obj.State & osWrapsEdge);
  // Relative to a central meridian of 170E it does not reach the map edge.
  M().SetParameter(ppCentralMeridian, 170 * D);
  EXPECT_TRUE(M().ExtentVisible({170 * D, 0, 20 * D, 10 * D}, &obj, &out));
  EXPECT_FALSE(obj.State & osWrapsEdge);
  // ... but one starting at 10W runs past the edge at 10W + 180.
  EXPECT_TRUE(M().ExtentVisible({-20 * D, 0, 20 * D, 10 * D}, &obj, &out));
  EXPECT_TRUE(obj.State & osWrapsEdge);
}

TEST_F(ProjectionTest, ExtentOnTheFarSideOfTheGlobeIsHidden) {
  M().SetParameter(ppXRotation, 0);
  G().SetZoom(0);
  Line obj({});
  std::uint8_t out = 0xEE;
  EXPECT_FALSE(M().ExtentVisible({170 * D, -5 * D, 5 * D, 5 * D}, nullptr, &out));  // no sample visible
  // Half on the near side: both partial bits.
  EXPECT_TRUE(M().ExtentVisible({80 * D, -5 * D, 20 * D, 10 * D}, &obj, &out));
  EXPECT_TRUE(obj.State & osPartlyHidden);
  EXPECT_TRUE(obj.State & osPartlyVisible);
  // Wholly near: partly-visible only.
  EXPECT_TRUE(M().ExtentVisible({-5 * D, -5 * D, 10 * D, 10 * D}, &obj, &out));
  EXPECT_FALSE(obj.State & osPartlyHidden);
  EXPECT_TRUE(obj.State & osPartlyVisible);
}

TEST_F(ProjectionTest, ScreenBoxOutcodes) {
  G().SetProjection(TGlobeProjection::gpCartesian);
  TPoint* b = PointBuffer1();
  std::uint8_t out = 0;
  b[0] = TPoint(10, 10);
  EXPECT_FALSE(M().ScreenBoxVisible(1, &out));  // a single point never passes
  b[1] = TPoint(20, 20);
  EXPECT_TRUE(M().ScreenBoxVisible(2, &out));
  EXPECT_EQ(out, 0);
  b[0] = TPoint(-5, -5);
  b[1] = TPoint(401, 301);
  EXPECT_TRUE(M().ScreenBoxVisible(2, &out));
  EXPECT_EQ(out, 0x5A);  // (left|above) << 4 | (right|below)
  b[0] = TPoint(-50, 10);
  b[1] = TPoint(-1, 20);
  EXPECT_FALSE(M().ScreenBoxVisible(2, &out));
  EXPECT_EQ(out, 0x11);
  b[0] = TPoint(0, 0);
  b[1] = TPoint(400, 300);  // the far edges themselves are inside
  EXPECT_TRUE(M().ScreenBoxVisible(2, &out));
  EXPECT_EQ(out, 0);
}

TEST_F(ProjectionTest, SphericalCacheThinsToAPixelAndHiddenPointsRunAlongTheRim) {
  M().SetParameter(ppXRotation, 0);
  G().SetZoom(1e-6L);  // a pixel is 1,000,000 GU
  std::vector<TGlobePoint> pts;
  for (int i = 0; i < 100; ++i) pts.push_back({i * 100000, 0, 0});  // ten pixels in 100 points
  Line obj(pts);
  const int n = M().ProjectPoints(obj);
  ASSERT_TRUE(obj.Cache);
  EXPECT_EQ(obj.Cache->Count(), 10);  // kept when more than 1,000,000 GU from the last kept point
  EXPECT_EQ(obj.Cache->Capacity(), 10);
  EXPECT_EQ(n, 10);
  EXPECT_EQ(PointBuffer1()[0], TPoint(M().XOrigin, M().YOrigin));

  // A line from the near side round to the back: with both partial bits its hidden part lies on the rim.
  Line round({{60 * D, 0, 0}, {120 * D, 0, 0}, {150 * D, 10 * D, 0}});
  round.State = osPartlyHidden | osPartlyVisible;
  const int m = M().ProjectPoints(round);
  auto& sp = dynamic_cast<TSphericalPrj&>(M());
  ASSERT_EQ(m, 3);
  for (int i = 1; i < 3; ++i) {
    const double dx = PointBuffer1()[i].x() - M().XOrigin, dy = PointBuffer1()[i].y() - M().YOrigin;
    EXPECT_NEAR(std::sqrt(dx * dx + dy * dy), static_cast<double>(sp.Rpix()), 1.0) << i;
  }
  // Without the bits the points keep their orthographic place inside the disc.
  Line plain({{60 * D, 0, 0}, {150 * D, 0, 0}});
  M().ProjectPoints(plain);
  const double dx = PointBuffer1()[1].x() - M().XOrigin;
  EXPECT_LT(std::fabs(dx), static_cast<double>(sp.Rpix()) - 10);
}

// The cached projection (vector units where the processor has them) gives the pixels of the plain formula.
TEST_F(ProjectionTest, CachedProjectionMatchesTheMatrixProduct) {
  G().SetClientSize(1920, 1080);
  G().SetZoom(0);
  G().CenterOnLL(-40 * D, 35 * D);
  auto& sp = dynamic_cast<TSphericalPrj&>(M());
  std::mt19937 rng(99);
  std::uniform_int_distribution<std::int32_t> lon(-GU_180, GU_180 - 1), lat(-GU_90, GU_90);
  std::vector<TGlobePoint> pts;
  for (int i = 0; i < 1003; ++i) pts.push_back({lon(rng), lat(rng), 0});
  for (bool farSide : {false, true}) {
    for (std::uint16_t bits : {std::uint16_t(0), std::uint16_t(osPartlyHidden | osPartlyVisible)}) {
      G().DrawingFarSide = farSide;
      Line obj(pts);
      obj.State = bits;
      const int n = M().ProjectPoints(obj);
      ASSERT_EQ(obj.Cache->Count(), 1003);
      int k = 0;
      double lastX = 0, lastY = 0;
      const auto& m = sp.M();
      for (const TGlobePoint& p : pts) {
        const TPoint3D q = LLToXYZ(p);
        double sx = m[0][0] * q.X + m[0][1] * q.Y + m[0][2] * q.Z;
        double sy = m[1][0] * q.X + m[1][1] * q.Y + m[1][2] * q.Z;
        const double depth = m[2][0] * q.X + m[2][1] * q.Y + m[2][2] * q.Z;
        if (bits && (farSide ? depth <= 0 : depth > 0)) {
          const double f = static_cast<double>(sp.Rpix()) / std::sqrt(sx * sx + sy * sy);
          sx *= f;
          sy *= f;
        }
        if (k == 0 || std::fabs(sx - lastX) >= 1 || std::fabs(sy - lastY) >= 1) {
          ASSERT_LT(k, n);
          EXPECT_EQ(PointBuffer1()[k], TPoint(static_cast<int>(std::nearbyint(sx)) + M().XOrigin,
                                              static_cast<int>(std::nearbyint(sy)) + M().YOrigin))
              << k << " far " << farSide << " bits " << bits;
          ++k;
          lastX = sx;
          lastY = sy;
        }
      }
      EXPECT_EQ(k, n);
    }
  }
}

TEST_F(ProjectionTest, FlatProjectPointsDropsPixelNeighboursAndInvisiblePoints) {
  Flat(TGlobeProjection::gpMercator);
  Line obj({{0, 0, 0}, {500000, 0, 0}, {1000000, 1000000, 0}, {2100000, 0, 0}, {0, 89 * D + D, 0}, {3 * D, 0, 0}});
  const int n = M().ProjectPoints(obj);
  ASSERT_EQ(n, 3);  // 0.5 and 1 pixel steps dropped, the point beyond 89N is not visible
  EXPECT_EQ(PointBuffer1()[1].x() - PointBuffer1()[0].x(), 2);
  EXPECT_EQ(PointBuffer1()[2].x() - PointBuffer1()[0].x(), 16);
}

TEST_F(ProjectionTest, ZoomLimitsAndAltitude) {
  G().SetZoom(10);
  EXPECT_EQ(G().ScaleFactor(), 4.0L);
  G().SetZoom(-1);
  EXPECT_EQ(G().ScaleFactor(), 4.0L);
  G().SetZoom(0);
  EXPECT_DOUBLE_EQ(static_cast<double>(G().ScaleFactor()), 300.0 / (2.0 * 309397230));
  EXPECT_EQ(G().GetOrigin(), TPoint(200, 150));
  // Altitude: the width seen under 2 x 50 degrees.
  G().SetZoom(1e-5L);
  EXPECT_EQ(G().Altitude(), static_cast<std::int32_t>(std::lround(400 / 1e-5 / std::tan(50 * M_PI / 180))));
  EXPECT_EQ(G().ViewRect(), (TGlobeRect{0, 0, 40000000, 30000000}));
  // A layer limit of 50 NM is an altitude of 4,500,000 GU.
  G().SetAltitude(G().UnitsToGU(TGlobeUnits::NauticalMile, 50));
  EXPECT_NEAR(G().Altitude(), 4500000, 1);
  // The zoom keeps the point at the centre of the client area in place.
  G().SetOrigin(TPoint(250, 150));
  const long double s = G().ScaleFactor();
  G().SetZoom(s * 2);
  EXPECT_EQ(G().GetOrigin(), TPoint(300, 150));
  // A view and its restoration.
  const TGlobeView v = G().SaveView();
  G().SetZoom(0);
  G().RestoreView(v);
  EXPECT_EQ(G().ScaleFactor(), v.ScaleFactor);
  EXPECT_EQ(G().GetOrigin(), TPoint(v.XOrigin, v.YOrigin));
}

TEST_F(ProjectionTest, ZoomToRectAndEvents) {
  int zoomed = 0, panned = 0;
  G().OnZoomed = [&](TDuded3&) { ++zoomed; };
  G().OnPanned = [&](TDuded3&) { ++panned; };
  G().SetZoom(1e-6L);
  EXPECT_EQ(zoomed, 1);
  // The rectangle 100..300 x 50..250 of the view (pixels at scale 1e-6 = GU x 1e-6).
  G().ZoomToRect({100000000, 50000000, 200000000, 200000000});
  EXPECT_DOUBLE_EQ(static_cast<double>(G().ScaleFactor()), 1.5e-6);
  EXPECT_EQ(zoomed, 2);
  G().PanBy(1000000, 0);
  EXPECT_EQ(panned, 1);
  G().PanBy(0, 0);
  EXPECT_EQ(panned, 1);
  G().Loading = true;
  G().SetZoom(1e-7L);
  EXPECT_EQ(zoomed, 2);
}

TEST_F(ProjectionTest, ProjectionChangeKeepsTheCentreOnTheMap) {
  G().SetZoom(1e-6L);
  G().CenterOnLL(20 * D, 10 * D);
  G().SetProjection(TGlobeProjection::gpCartesian);
  TGlobePoint c;
  ASSERT_TRUE(G().ScreenToLL(200, 150, c));
  EXPECT_NEAR(c.Long, 20 * D, 2e6);
  EXPECT_NEAR(c.Lat, 10 * D, 2e6);
}

// Centring a flat map again and again (the followed flight after every load) keeps it centred: the rotation
// it keeps is a running value, and it must neither saturate nor drift however often the map is centred.
TEST_F(ProjectionTest, FlatMapsStayCentredAfterManyCentrings) {
  for (TGlobeProjection p : {TGlobeProjection::gpMercator, TGlobeProjection::gpCartesian}) {
    Flat(p);
    for (int i = 0; i < 60; ++i) {
      const std::int32_t lat = (47 + i % 3) * D, lon = (-112 + i % 5) * D;
      G().CenterOnLL(lon, lat);
      TGlobePoint c;
      ASSERT_TRUE(G().ScreenToLL(200, 150, c)) << "centring " << i;
      ASSERT_NEAR(c.Lat, lat, 2e6) << "centring " << i;
      ASSERT_NEAR(c.Long, lon, 2e6) << "centring " << i;
      ASSERT_LE(std::abs(static_cast<std::int64_t>(G().SaveView().XRotation)), GU_180) << "centring " << i;
    }
  }
}

}  // namespace
}  // namespace skyloom
