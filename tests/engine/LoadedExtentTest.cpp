// Layers read back: the bounding box gathered while the points are decoded must match the one worked out
// from the points, also across the date line and after the points change; the decoder's unchecked run must
// stop short of the end of the data. Lines across the rim of the globe, drawn from the 3-D points kept with
// the object, must follow the points when they change.
#include "GlobeObjectsTestSupport.h"

#include "globe/engine/GlobeStreamIO.h"

#include <QImage>

#include <random>

namespace skyloom::objtest {
namespace {

struct LineForm {
  const char* name;
  std::int32_t grid;     // points on a grid of this many GU (GU_MINUTE gives the minute forms)
  std::int32_t step;     // largest step between neighbours, in grid units
  bool height;
  std::int32_t centre;   // longitude the line wanders around
};

// A random walk around the centre: small steps give deltas, now and then a jump gives an escape.
std::vector<TGlobePoint> Walk(const LineForm& f, int n, std::mt19937& rng) {
  std::uniform_int_distribution<int> step(-f.step, f.step), jump(0, 40);
  std::vector<TGlobePoint> v;
  std::int64_t lon = f.centre, lat = 10 * kDeg;
  for (int i = 0; i < n; ++i) {
    const std::int64_t k = jump(rng) == 0 ? 300 : 1;
    lon += k * step(rng) * std::int64_t{f.grid};
    lat = std::clamp<std::int64_t>(lat + k * step(rng) * std::int64_t{f.grid}, -80 * kDeg, 80 * kDeg);
    lon = WrapLong(lon);
    const std::int32_t h = f.height ? static_cast<std::int32_t>((i % 7) * std::int64_t{f.grid}) : 0;
    v.push_back({static_cast<std::int32_t>(lon / f.grid * f.grid), static_cast<std::int32_t>(lat / f.grid * f.grid), h});
  }
  return v;
}

class LoadedExtentTest : public GlobeFixture, public ::testing::WithParamInterface<LineForm> {};

TEST_P(LoadedExtentTest, ExtentOfReadPointsMatchesTheOneFromThePoints) {
  const LineForm& f = GetParam();
  std::mt19937 rng(7);
  std::vector<std::vector<TGlobePoint>> lines;
  for (int n : {2, 3, 5, 40, 1000, 3000}) {
    lines.push_back(Walk(f, n, rng));
    Line(lines.back());
  }
  const std::string bytes = layer->SaveToBytes();
  // Points as written (runs of equal points shrink), for the reference objects.
  std::vector<std::vector<TGlobePoint>> written;
  for (int i = 0; i < layer->ObjectCount(); ++i) {
    std::vector<TGlobePoint> pts;
    for (int k = 0; k < layer->GetObject(i)->Count(); ++k) pts.push_back(layer->GetObject(i)->Get(k));
    written.push_back(pts);
  }

  TGlobeLayer* back = globe->AddLayer("back");
  back->LoadFromBytes(bytes);
  TGlobeLayer* reference = globe->AddLayer("reference");
  ASSERT_EQ(back->ObjectCount(), static_cast<int>(written.size()));
  bool crossed = false;
  for (int i = 0; i < back->ObjectCount(); ++i) {
    TGlobeObject* o = back->GetObject(i);
    ASSERT_EQ(o->Count(), static_cast<int>(written[i].size())) << i;
    for (int k = 0; k < o->Count(); ++k) ASSERT_EQ(o->Get(k), written[i][k]) << i << " point " << k;
    TGeoDataObject* r = Line(written[i], reference);
    r->CalcExtent();
    EXPECT_EQ(o->Extent(), r->Extent()) << i;
    EXPECT_EQ(o->State & (osCrossesDateLine | osOddCrossings | osExtentValid),
              r->State & (osCrossesDateLine | osOddCrossings | osExtentValid))
        << i;
    crossed |= (o->State & osCrossesDateLine) != 0;

    // Once the points change, the box read with them no longer holds.
    const TGlobePoint moved{WrapLong(std::int64_t{o->Get(0).Long} + 170 * std::int64_t{kDeg}), -85 * kDeg, 0};
    o->Put(0, moved);
    r->Put(0, moved);
    o->CalcExtent();
    r->CalcExtent();
    EXPECT_EQ(o->Extent(), r->Extent()) << i << " after Put";
    o->SetCount(o->Count() + 1);
    r->SetCount(r->Count() + 1);
    o->CalcExtent();
    r->CalcExtent();
    EXPECT_EQ(o->Extent(), r->Extent()) << i << " after SetCount";
    EXPECT_EQ(o->State & osCrossesDateLine, r->State & osCrossesDateLine) << i;
  }
  if (f.centre >= GU_180 - kDeg) {
    EXPECT_TRUE(crossed) << "the lines were meant to cross the date line";
  }
}

INSTANTIATE_TEST_SUITE_P(
    Forms, LoadedExtentTest,
    ::testing::Values(LineForm{"minutes", GU_MINUTE, 60, false, 0},
                      LineForm{"minutes_height", GU_MINUTE, 60, true, 20 * kDeg},
                      LineForm{"minutes_date_line", GU_MINUTE, 60, false, GU_180 - kDeg},
                      LineForm{"gu", 7, 4000, false, -30 * kDeg},
                      LineForm{"gu_height", 7, 4000, true, 0},
                      LineForm{"gu_date_line", 7, 30000, false, GU_180 - kDeg / 4}),
    [](const auto& info) { return std::string(info.param.name); });

// Every cut of a record that holds escapes fails as a short stream, wherever it falls.
TEST_F(GlobeFixture, CutRecordsAreRefusedWhereverTheyEnd) {
  for (const LineForm& f : {LineForm{"minutes", GU_MINUTE, 60, true, 0}, LineForm{"gu", 7, 4000, true, 0}}) {
    std::mt19937 rng(11);
    TGeoDataObject* o = Line(Walk(f, 200, rng));
    std::string bytes;
    TGlobeStreamWriter out(bytes);
    o->WriteToStream(out);
    ASSERT_NE(bytes[0] & sfDelta, 0) << f.name;
    for (std::size_t cut = 8; cut < bytes.size(); ++cut) {
      TGlobeStreamReader in(std::string_view(bytes).substr(0, cut));
      auto* copy = new TGeoDataObject(layer);  // the layer owns it
      ExpectGlobeError([&] { copy->ReadFromStream(in); }, "Stream read error");
    }
    TGlobeStreamReader in(bytes);
    auto* copy = new TGeoDataObject(layer);
    copy->ReadFromStream(in);
    EXPECT_TRUE(in.AtEnd()) << f.name;
    ASSERT_EQ(copy->Count(), o->Count());
    for (int k = 0; k < o->Count(); ++k) EXPECT_EQ(copy->Get(k), o->Get(k)) << f.name << " point " << k;
    // Points changed before any extent calculation: the box gathered while reading must not survive.
    copy->Put(0, {GU_180 - kDeg, -80 * kDeg, 0});
    o->Put(0, {GU_180 - kDeg, -80 * kDeg, 0});
    copy->CalcExtent();
    o->CalcExtent();
    EXPECT_EQ(copy->Extent(), o->Extent()) << f.name;
    EXPECT_EQ(copy->State & (osCrossesDateLine | osOddCrossings), o->State & (osCrossesDateLine | osOddCrossings));
  }
}

QImage Paint(TDuded3& globe, bool viewChanged = true) {
  globe.ViewChanged = viewChanged;
  globe.RedrawPending = true;
  globe.DrawBackground();
  globe.RenderLayers();
  globe.ViewChanged = false;
  globe.RedrawPending = false;
  globe.Canvas().EndPaint();
  return globe.Canvas().Image().copy();
}

// Lines over the rim of a turned globe, changed between two paints, draw as a globe given the changed lines
// from the start would.
TEST_F(GlobeFixture, RimLinesFollowTheirPointsBetweenPaints) {
  auto rimLines = [](TGlobeLayer* on, std::int32_t shift) {
    std::vector<TGeoDataObject*> v;
    for (int k = 0; k < 12; ++k) {
      auto* o = new TGeoDataObject(on);
      for (int i = 0; i <= 120; ++i)
        o->Add({WrapLong(std::int64_t{k} * 30 * kDeg + std::int64_t{i} * kDeg + shift), (k * 13 % 140 - 70) * kDeg + i * kDeg / 3, 0});
      v.push_back(o);
    }
    return v;
  };
  auto setUp = [](TDuded3& g) {
    g.SetProjection(TGlobeProjection::gpSpherical);
    g.SetXRotationInDegs(25);
    g.SetYRotationInDegs(40);
  };
  setUp(*globe);
  const std::vector<TGeoDataObject*> lines = rimLines(layer, 0);
  const QImage before = Paint(*globe);
  int acrossRim = 0;
  for (TGeoDataObject* o : lines) acrossRim += (o->State & osPartlyHidden) && (o->State & osPartlyVisible);
  ASSERT_GT(acrossRim, 3) << "the lines were meant to cross the rim";
  // Later paints without a view change draw from the kept 3-D points.
  EXPECT_EQ(Paint(*globe, false), before);
  for (TGeoDataObject* o : lines)
    for (int i = 0; i < o->Count(); ++i) {
      TGlobePoint p = o->Get(i);
      p.Long = WrapLong(std::int64_t{p.Long} + 5 * kDeg);
      o->Put(i, p);
    }
  const QImage after = Paint(*globe, false);
  EXPECT_NE(after, before);

  TDuded3 fresh;
  fresh.SetClientSize(800, 600);
  fresh.SetZoom(0);
  setUp(fresh);
  rimLines(fresh.AddLayer("test"), 5 * kDeg);
  EXPECT_EQ(Paint(fresh), after);
}

}  // namespace
}  // namespace skyloom::objtest
