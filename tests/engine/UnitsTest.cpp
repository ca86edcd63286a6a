// Units, decimal degrees and the geodesic distance.
#include "GlobeCoreTestSupport.h"
#include "globe/engine/Duded3.h"
#include "globe/engine/Ellipsoid.h"
#include "globe/engine/GlobeUnits.h"
#include "globe/engine/Point3DList.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>

#ifdef SKYLOOM_HAVE_GEOGRAPHICLIB
#include <GeographicLib/Geodesic.hpp>
#endif

namespace skyloom {
namespace {

// Case does not matter: "t" and "T" both read as Third, "Km" as Kilometer and "MN" as Minute.
TEST(GlobeUnitsTest, AbbreviationsReadCaseInsensitivelyFirstMatchWins) {
  struct Case {
    const char* text;
    TGlobeUnits unit;
  };
  const Case cases[] = {{"t", TGlobeUnits::Third},      {"T", TGlobeUnits::Third},
                        {"nm", TGlobeUnits::NauticalMile}, {"Km", TGlobeUnits::Kilometer},
                        {"pi", TGlobeUnits::Pixel},        {"gu", TGlobeUnits::GlobeUnit},
                        {"D", TGlobeUnits::Degree},        {"MN", TGlobeUnits::Minute}};
  for (const Case& c : cases) EXPECT_EQ(StrToUnits(c.text), c.unit) << c.text;
  // Every unit reads back from its abbreviation, except Thousanth whose "T" is Third's.
  for (int i = 0; i < GLOBE_UNIT_COUNT; ++i) {
    const auto u = static_cast<TGlobeUnits>(i);
    if (u == TGlobeUnits::Thousanth) continue;
    EXPECT_EQ(StrToUnits(UnitsToStr(u)), u) << i;
  }
  // Thousanth writes "T", which reads back as Third, so it is the one unit the loop skips.
  EXPECT_EQ(UnitsToStr(TGlobeUnits::Thousanth), "T");
}

TEST(GlobeUnitsTest, UnknownAbbreviationNamesTheText) {
  try {
    StrToUnits("XX");
    FAIL() << "no exception";
  } catch (const EGlobeException& e) {
    EXPECT_STREQ(e.what(), "StrToUnits: Unknown Unit XX");
  }
  // Handlers that catch the system's one error type see the engine's errors too, with their subsystem.
  try {
    StrToUnits("XX");
    FAIL() << "no exception";
  } catch (const Error& e) {
    EXPECT_STREQ(e.what(), "StrToUnits: Unknown Unit XX");
    EXPECT_STREQ(e.Subsystem(), "globe");
  }
}

// A nautical mile is 90000 GU, so one degree (60 minutes) is 5400000. 1.852 km, 1852 m, 6080 ft
// and 72960 in (6080 × 12) all give 90000. Pixels are divided by the scale: 10 / 1e-3 = 10000. A
// zero scale, or a result beyond the 32-bit range (1000° is 5.4e9), returns the value unchanged.
// 23860 NM is 2147400000, just under 2147483647. Halves go to the even neighbour.
TEST(GlobeUnitsTest, UnitsToGURoundsAndFallsBackOnOverflow) {
  struct Case {
    TGlobeUnits unit;
    double value;
    long double scale;
    std::int32_t gu;
  };
  const Case cases[] = {
      {TGlobeUnits::Kilometer, 1.852, 1e-4L, 90000},
      {TGlobeUnits::Foot, 6080, 1e-4L, 90000},
      {TGlobeUnits::Mile, 1, 1e-4L, 78158},
      {TGlobeUnits::Degree, 1, 1e-4L, 5400000},
      {TGlobeUnits::Meter, 1852, 1e-4L, 90000},
      {TGlobeUnits::Inch, 72960, 1e-4L, 90000},
      {TGlobeUnits::GlobeUnit, 2.5, 1e-4L, 2},  // half to even
      {TGlobeUnits::GlobeUnit, 3.5, 1e-4L, 4},
      {TGlobeUnits::Pixel, 10, 1e-3L, 10000},
      {TGlobeUnits::Pixel, 7, 0.0L, 7},                    // division by a zero scale: the value itself
      {TGlobeUnits::Degree, 1000, 1e-4L, 1000},            // 5.4e9 GU does not fit: the value itself
      {TGlobeUnits::NauticalMile, -30000, 1e-4L, -30000},  // -2.7e9 likewise
      {TGlobeUnits::NauticalMile, 23860, 1e-4L, 2147400000},
  };
  for (const Case& c : cases) EXPECT_EQ(UnitsToGU(c.unit, c.value, c.scale), c.gu) << static_cast<int>(c.unit) << " " << c.value;
}

TEST(GlobeUnitsTest, UnitsToPixelsScalesPixelsByTheCanvasResolution) {
  EXPECT_EQ(UnitsToPixels(9, TGlobeUnits::Pixel, 1e-4L, 96, 96), 9);
  // Pixels are scaled by 300 / 96: 9 × 300 / 96 = 28.125, which gives 28.
  EXPECT_EQ(UnitsToPixels(9, TGlobeUnits::Pixel, 1e-4L, 300, 96), 28);  // 9 x 300 / 96 = 28.1
  // 1 NM is 90000 GU, and 90000 × 1e-4 gives 9 pixels; 1° is 5400000 GU, and 5400000 × 2e-5 gives
  // 108.
  EXPECT_EQ(UnitsToPixels(1, TGlobeUnits::NauticalMile, 1e-4L, 96, 96), 9);
  EXPECT_EQ(UnitsToPixels(1, TGlobeUnits::Degree, 2e-5L, 96, 96), 108);
  // 96 / 1e-4 = 960000. Back from GU, 4500000 / 90000 = 50 NM, and 50 × 1.852 = 92.6 km.
  EXPECT_EQ(GUPerInch(96, 1e-4L), 960000);
  EXPECT_DOUBLE_EQ(GUToUnits(4500000, TGlobeUnits::NauticalMile), 50.0);
  EXPECT_NEAR(GUToUnits(4500000, TGlobeUnits::Kilometer), 92.6, 1e-9);
}

// GU = degrees × 5400000, rounded to the nearest whole number: 10.999999 gives 59399994.6, which
// becomes 59399995. Negative inputs mirror the positive ones exactly.
TEST(GlobeUnitsTest, DecimalDegreesSplitIntoDegreesMinutesSecondsSymmetrically) {
  struct Case {
    double deg;
    std::int32_t gu;
  };
  const Case cases[] = {{-0.5, -2700000}, {10.999999, 59399995}, {51.5, 278100000},
                        {0.5, 2700000},   {-51.5, -278100000},   {180, 972000000}};
  for (const Case& c : cases) EXPECT_EQ(DegreesToGU(c.deg), c.gu) << c.deg;
  EXPECT_DOUBLE_EQ(GUToDegrees(278100000), 51.5);
}

// At zoom 1e-4 the globe's results equal the free functions at 96 per inch: 10 px / 1e-4 = 100000
// GU.
TEST(GlobeUnitsTest, GlobeConvertsWithItsScaleAndCanvas) {
  coretest::EnsureGuiApp();
  TDuded3 globe;
  globe.SetZoom(1e-4L);
  EXPECT_EQ(globe.UnitsToGU(TGlobeUnits::Pixel, 10), 100000);
  EXPECT_EQ(globe.UnitsToPixels(1, TGlobeUnits::NauticalMile), 9);
  EXPECT_EQ(globe.GUPerInch(), 960000);
}

TEST(EllipsoidTest, SamePointIsZeroAndEquatorIsTheSemiMajorAxis) {
  // Only the first two coordinates count: the points differ only in the third, and the distance is
  // 0.
  EXPECT_EQ(EllipsoidDistance({5, 7, 0}, {5, 7, 99}, TSpheroid::WGS84), 0);
  const std::int32_t oneDegree = EllipsoidDistance({0, 0, 0}, {GU_DEGREE, 0, 0}, TSpheroid::WGS84);
  EXPECT_NEAR(oneDegree, 5409694, 1);
  // Swapping the endpoints gives the same distance.
  EXPECT_EQ(EllipsoidDistance({GU_DEGREE, 0, 0}, {0, 0, 0}, TSpheroid::WGS84), oneDegree);
  // Each ellipsoid uses its own axis.
  EXPECT_NEAR(EllipsoidDistance({0, 0, 0}, {GU_DEGREE, 0, 0}, TSpheroid::International1920),
              309964860.0 * 3.14159265358979323846 / 180, 1);
}

TEST(EllipsoidTest, GlobeUsesItsSpheroid) {
  coretest::EnsureGuiApp();
  TDuded3 globe;
  // With Spheroid set, the globe's method gives the same result as the free function called with
  // that spheroid.
  globe.Spheroid = TSpheroid::Clarke1880;
  EXPECT_EQ(globe.EllipsoidDistance({0, 0, 0}, {GU_DEGREE, 0, 0}),
            EllipsoidDistance({0, 0, 0}, {GU_DEGREE, 0, 0}, TSpheroid::Clarke1880));
}

#ifdef SKYLOOM_HAVE_GEOGRAPHICLIB
// Compares EllipsoidDistance with GeographicLib's geodesic built from the same axis and
// flattening. Inverse takes latitude before longitude, in degrees (GU / 5400000), and reports s12
// in the axis's units, which are compared directly with the engine's GU.
class EllipsoidVsGeographicLib : public ::testing::TestWithParam<TSpheroid> {
 protected:
  // Largest difference in GU over the pairs.
  double MaxError(const std::vector<std::pair<TGlobePoint, TGlobePoint>>& pairs) {
    const TEllipsoid& e = EllipsoidOf(GetParam());
    const GeographicLib::Geodesic g(e.SemiMajorAxis, 1 / e.InverseFlattening);
    double worst = 0;
    for (const auto& [p, q] : pairs) {
      double s12 = 0;
      g.Inverse(p.Lat / 5400000.0, p.Long / 5400000.0, q.Lat / 5400000.0, q.Long / 5400000.0, s12);
      const double d = std::fabs(EllipsoidDistance(p, q, GetParam()) - s12);
      if (d > worst) {
        worst = d;
        // The worst pair is kept so that a failure can print its coordinates.
        worstPair_ = {p, q};
      }
    }
    return worst;
  }
  std::pair<TGlobePoint, TGlobePoint> worstPair_;
};

TEST_P(EllipsoidVsGeographicLib, RandomPairsWithinOneGU) {
  // A fixed seed makes every run test the same 20000 pairs; longitudes stop one GU short of +180°
  // because that value equals −180°.
  std::mt19937 rng(20261213);
  std::uniform_int_distribution<std::int32_t> lon(-GU_180, GU_180 - 1), lat(-GU_90, GU_90);
  std::vector<std::pair<TGlobePoint, TGlobePoint>> pairs;
  for (int i = 0; i < 20000; ++i) pairs.push_back({{lon(rng), lat(rng), 0}, {lon(rng), lat(rng), 0}});
  const double err = MaxError(pairs);
  EXPECT_LE(err, 1.0) << worstPair_.first.Long << "," << worstPair_.first.Lat << " " << worstPair_.second.Long << ","
                      << worstPair_.second.Lat;
}

TEST_P(EllipsoidVsGeographicLib, NearlyAntipodalPairsWithinOneGU) {
  std::mt19937 rng(4711);
  std::uniform_int_distribution<std::int32_t> lon(-GU_180, GU_180 - 1), lat(-GU_90, GU_90);
  std::uniform_int_distribution<std::int32_t> jitter(-GU_DEGREE, GU_DEGREE);
  std::uniform_int_distribution<std::int32_t> tiny(-2000, 2000);
  std::vector<std::pair<TGlobePoint, TGlobePoint>> pairs;
  for (int i = 0; i < 20000; ++i) {
    // Every third point has its latitude divided by 50, so it lies near the equator. Its partner
    // mirrors that latitude and adds 180° to its longitude, then moves by up to 1° on even i and
    // up to 2000 GU on odd i.
    const TGlobePoint p{lon(rng), lat(rng) / (i % 3 == 0 ? 50 : 1), 0};
    auto& d = (i % 2 == 0) ? jitter : tiny;
    // The sums run in 64 bits because a longitude near +180° plus GU_180 (for example 971999999 +
    // 972000000) exceeds the 32-bit range before WrapLong reduces it.
    const std::int64_t qLat = std::clamp<std::int64_t>(-static_cast<std::int64_t>(p.Lat) + d(rng), -GU_90, GU_90);
    pairs.push_back({p, {WrapLong(static_cast<std::int64_t>(p.Long) + GU_180 + d(rng)), static_cast<std::int32_t>(qLat), 0}});
  }
  // Exactly antipodal on the equator, pole to pole, and along the equator just short of the antipode.
  pairs.push_back({{0, 0, 0}, {-GU_180, 0, 0}});
  pairs.push_back({{0, GU_90, 0}, {0, -GU_90, 0}});
  pairs.push_back({{0, 0, 0}, {GU_180 - GU_DEGREE / 2, 0, 0}});
  // One GU away from exactly antipodal, once through a corner and once across the equator.
  pairs.push_back({{0, 0, 0}, {GU_180 - 1, 1, 0}});
  pairs.push_back({{12345, -1, 0}, {-GU_180 + 12345, 1, 0}});
  const double err = MaxError(pairs);
  EXPECT_LE(err, 1.0) << worstPair_.first.Long << "," << worstPair_.first.Lat << " " << worstPair_.second.Long << ","
                      << worstPair_.second.Lat;
}

// Each of the three spheroids runs both comparisons.
INSTANTIATE_TEST_SUITE_P(Spheroids, EllipsoidVsGeographicLib,
                         ::testing::Values(TSpheroid::WGS84, TSpheroid::Clarke1866, TSpheroid::Everest1830));
#endif

}  // namespace
}  // namespace skyloom

namespace skyloom {
namespace {

// Exactly one turn of 360° (1944000000 GU) is added or subtracted: 180° becomes −180°, but 540°
// only becomes 180°, and −540° becomes −180°.
TEST(GlobeTypesTest, WrapLongCorrectsOnce) {
  struct Case {
    std::int64_t in;
    std::int32_t out;
  };
  const Case cases[] = {{972000000, -972000000},  {971999999, 971999999},   {-972000000, -972000000},
                        {-972000001, 971999999},  {1944000000, 0},          {2916000000LL, 972000000},
                        {-2916000000LL, -972000000}, {0, 0}};
  for (const Case& c : cases) EXPECT_EQ(WrapLong(c.in), c.out) << c.in;
}

// The product is divided and rounded half away from zero: 21 × 20 / 40 = 10.5 gives 11, and with
// one or three negative inputs it gives −11. Division by zero and a quotient beyond 32 bits give
// −1. 100000 × 100000 = 1e10 overflows 32 bits, yet the result is still 100000.
TEST(GlobeTypesTest, MulDivRoundsHalfAwayFromZero) {
  struct Case {
    std::int32_t a, b, c, r;
  };
  const Case cases[] = {{-21, -20, -40, -11}, {21, 20, 40, 11},  {-21, 20, 40, -11}, {7, 1, 2, 4},
                        {5, 1, 3, 2},         {1, 1, 0, -1},     {2147483647, 2, 1, -1}, {100000, 100000, 100000, 100000}};
  for (const Case& c : cases) EXPECT_EQ(MulDiv(c.a, c.b, c.c), c.r) << c.a << "*" << c.b << "/" << c.c;
}

TEST(GlobeTypesTest, Point3DListGrowthAndLimits) {
  TPoint3DList list;
  std::vector<std::int32_t> capacities;
  for (int i = 0; i < 100; ++i) {
    list.Add({i, i, i});
    // A capacity is recorded each time it changes while 100 points are added.
    if (capacities.empty() || capacities.back() != list.Capacity()) capacities.push_back(list.Capacity());
  }
  EXPECT_EQ(capacities, (std::vector<std::int32_t>{4, 8, 12, 28, 44, 60, 76, 95, 118}));
  EXPECT_EQ(list[99], (TPoint3D{99, 99, 99}));
  struct Case {
    std::int32_t n;
    const char* message;
  };
  // Setting the capacity to 99, below the 100 points held, and to 134217728 are both refused with
  // the size in the message.
  const Case cases[] = {{99, "PointList.SetCapacity: Bad Size 99"}, {134217728, "PointList.SetCapacity: Bad Size 134217728"}};
  for (const Case& c : cases) {
    try {
      list.SetCapacity(c.n);
      ADD_FAILURE() << c.n;
    } catch (const EGlobeException& e) {
      EXPECT_STREQ(e.what(), c.message);
    }
  }
  // A capacity equal to the count is accepted, and the points stay in place.
  list.SetCapacity(100);
  EXPECT_EQ(list.Capacity(), 100);
  EXPECT_EQ(list[0], (TPoint3D{0, 0, 0}));
}

}  // namespace
}  // namespace skyloom
