// Map objects: point list rules and messages, extents with the date line, hit tests, selection, and the
// object records in every form (minutes, deltas, escapes, 32-bit counts).
#include "GlobeObjectsTestSupport.h"

#include "globe/engine/GlobeStreamIO.h"
#include "globe/engine/PointPresenter.h"

#include <optional>
#include <random>

namespace skyloom::objtest {
namespace {

// Adds a record round trip to GlobeFixture; the tests below also use the fixture's globe, layer,
// Line helper and ExpectGlobeError.
class ObjectTest : public GlobeFixture {
 protected:
  // Writes the object's record and reads it back into a fresh object of the same class on the layer.
  template <typename T>
  T* RoundTrip(T* source, std::string* bytesOut = nullptr, int version = 769) {
    // The writer appends into this string and the reader is then built over the same string, so
    // the copy sees exactly the bytes that were written.
    std::string bytes;
    TGlobeStreamWriter out(bytes);
    source->WriteToStream(out);
    if (bytesOut) *bytesOut = bytes;
    // The version picks the layout of version-dependent fields; every caller here takes the
    // default 769, and the 768 layout is reached only by building a reader by hand, as the bitmap
    // test does.
    TGlobeStreamReader in(bytes, version);
    // Made with new on the fixture's layer rather than through CreateObject, so title, ID and
    // presenter keep their defaults until the record supplies them.
    auto* copy = new T(layer);
    copy->ReadFromStream(in);
    // Bytes left over mean writer and reader disagree on some field width; the failure is reported
    // but the copy is still returned.
    EXPECT_TRUE(in.AtEnd()) << "record not read to its end";
    return copy;
  }
};

// Records the capacity after each Add only when it changes, so the expected vector is the whole
// growth sequence for 80 appends: 1, then steps of 4 to 9, steps of 16 to 73, and a last step of
// 18 to 91.
TEST_F(ObjectTest, PointListGrowsByTheRule) {
  auto* o = new TGeoDataObject(layer);
  std::vector<int> capacities;
  for (int i = 0; i < 80; ++i) {
    const int before = o->Capacity();
    o->Add({i, i, 0});
    if (o->Capacity() != before) capacities.push_back(o->Capacity());
  }
  // After the last growth, 80 points sit in a capacity of 91, so 11 slots are unused.
  EXPECT_EQ(capacities, (std::vector<int>{1, 5, 9, 25, 41, 57, 73, 91}));
  EXPECT_EQ(o->Count(), 80);
  EXPECT_EQ(o->Get(79), (TGlobePoint{79, 79, 0}));
}

// Each message names the operation and the value that was refused; reads past the count return a
// zero point, and Put past the count extends the count.
TEST_F(ObjectTest, PointListMessagesCarryOperationAndValue) {
  auto* o = Line({{1, 1, 0}, {2, 2, 0}, {3, 3, 0}});
  ExpectGlobeError([&] { o->Get(-1); }, "PointList.Get: Bad Index -1");
  ExpectGlobeError([&] { o->Put(-2, {}); }, "PointList.Put: Bad Index -2");
  ExpectGlobeError([&] { o->Delete(3); }, "PointList.Delete: Bad Index 3");
  ExpectGlobeError([&] { o->SetCount(-1); }, "PointList.SetCount: Bad Count -1");
  ExpectGlobeError([&] { o->SetCount(134217728); }, "PointList.SetCount: Bad Count 134217728");
  // Asking for capacity 2 while three points are held is refused.
  ExpectGlobeError([&] { o->SetCapacity(2); }, "PointList.SetCapacity: Bad Size 2");
  EXPECT_EQ(o->Get(3), (TGlobePoint{}));  // beyond the count
  // Put at 5 with a count of 3 raises the count to 6, and the gap at indices 3 and 4 holds zero
  // points.
  o->Put(5, {7, 7, 7});                    // extends the count
  EXPECT_EQ(o->Count(), 6);
  EXPECT_EQ(o->Get(4), (TGlobePoint{}));
  // Delete shifts later points down: the former index 1, (2,2), becomes index 0, and the count
  // drops from 6 to 5.
  o->Delete(0);
  EXPECT_EQ(o->Get(0), (TGlobePoint{2, 2, 0}));
  EXPECT_EQ(o->Count(), 5);
}

// A single-point object holds one point: the index given to Put and Get and the value given to
// SetCount are disregarded, and the height 9 is kept in memory.
TEST_F(ObjectTest, SinglePointIgnoresIndexAndCount) {
  auto* s = new TSinglePointObject(layer);
  s->Put(5, {kDeg, 2 * kDeg, 9});
  s->SetCount(10);
  EXPECT_EQ(s->Count(), 1);
  EXPECT_EQ(s->Get(-3), (TGlobePoint{kDeg, 2 * kDeg, 9}));
}

TEST_F(ObjectTest, ExtentOfOrdinaryLine) {
  auto* o = Line({{10 * kDeg, 5 * kDeg, 0}, {20 * kDeg, -5 * kDeg, 0}, {15 * kDeg, 0, 0}});
  o->CalcExtent();
  EXPECT_EQ(o->Extent(), (TGlobeExtent{10 * kDeg - 1, -5 * kDeg - 1, 10 * kDeg + 2, 10 * kDeg + 2}));
  EXPECT_EQ(o->State & (osCrossesDateLine | osOddCrossings), 0);
  // ExtentTest returns a code rather than a bool: 3 for a point inside an extent that does not
  // cross the date line, 0 outside; the date-line cases below get 1 or 2 for the two sides.
  EXPECT_EQ(o->ExtentTest({15 * kDeg, 0, 0}), 3);
  EXPECT_EQ(o->ExtentTest({25 * kDeg, 0, 0}), 0);
  EXPECT_EQ(o->ExtentTest({15 * kDeg, 6 * kDeg, 0}), 0);
}

TEST_F(ObjectTest, ExtentAcrossTheDateLineTakesInBothSides) {
  // 170E -> 175W -> 170W: one crossing (a line, so the "previous" of the first is the last: two jumps).
  auto* o = Line({{170 * kDeg, 10 * kDeg, 0}, {-175 * kDeg, 12 * kDeg, 0}, {-170 * kDeg, 11 * kDeg, 0}});
  o->CalcExtent();
  EXPECT_NE(o->State & osCrossesDateLine, 0);
  EXPECT_EQ(o->State & osOddCrossings, 0);
  const TGlobeExtent e = o->Extent();
  // The extent starts at 170E and its width runs past the end of the int32 range, so Left + Width
  // is summed in 64 bits for the check.
  EXPECT_EQ(e.Left, 170 * kDeg);
  EXPECT_GT(e.Width, 0);
  EXPECT_GE(std::int64_t{e.Left} + e.Width, 972000001);
  EXPECT_LE(std::int64_t{e.Left} + e.Width, std::int64_t{INT32_MAX});
  // Points from 170E up to the date line test as 2, points west of it up to and including 170W
  // test as 1, and anything farther east or on the other side of the globe tests as 0.
  EXPECT_EQ(o->ExtentTest({175 * kDeg, 11 * kDeg, 0}), 2);
  EXPECT_EQ(o->ExtentTest({-172 * kDeg, 11 * kDeg, 0}), 1);
  EXPECT_EQ(o->ExtentTest({-170 * kDeg, 11 * kDeg, 0}), 1);  // the easternmost point itself
  EXPECT_EQ(o->ExtentTest({-160 * kDeg, 11 * kDeg, 0}), 0);
  EXPECT_EQ(o->ExtentTest({0, 11 * kDeg, 0}), 0);
}

TEST_F(ObjectTest, OutlineAroundThePoleHasOddCrossings) {
  // A ring at 80N visiting every longitude band once: one jump across the date line.
  std::vector<TGlobePoint> ring;
  // Twelve points from 180W to 150E; the only jump across the date line comes when the ring closes
  // from 150E back to 180W, hence an odd count.
  for (int lon = -180; lon < 180; lon += 30) ring.push_back({lon * kDeg, 80 * kDeg, 0});
  auto* o = Line(ring);
  o->CalcExtent();
  EXPECT_NE(o->State & osCrossesDateLine, 0);
  EXPECT_NE(o->State & osOddCrossings, 0);
  EXPECT_EQ(o->Extent().Left, 30 * kDeg);
  EXPECT_EQ(o->ExtentTest({-150 * kDeg, 80 * kDeg, 0}), 1);
  EXPECT_EQ(o->ExtentTest({0, 80 * kDeg, 0}), 1);
  EXPECT_EQ(o->ExtentTest({100 * kDeg, 80 * kDeg, 0}), 2);
}

TEST_F(ObjectTest, LonePointGetsAThreePixelSquareThatFollowsIt) {
  auto* o = Line({{kDeg, kDeg, 0}});
  o->CalcExtent();
  // d is half of three pixels in GU at the current scale: RoundGU rounds the size, and integer
  // division halves it, so the square is 2*d wide and centred on the point.
  const std::int32_t d = RoundGU(3.0L / globe->ScaleFactor()) / 2;
  EXPECT_EQ(o->Extent(), (TGlobeExtent{kDeg - d, kDeg - d, 2 * d, 2 * d}));
  globe->SetZoom(globe->ScaleFactor() * 4);  // the square keeps its size when the scale changes
  // MoveBy clears the extent-valid bit, so CalcExtent must run again; d is not recomputed, because
  // the expected square keeps the size taken before the zoom change.
  o->MoveBy(kDeg, 0);
  o->CalcExtent();
  EXPECT_EQ(o->Extent(), (TGlobeExtent{2 * kDeg - d, kDeg - d, 2 * d, 2 * d}));
}

TEST_F(ObjectTest, VisibilityFollowsTheZoomRange) {
  auto* o = Line({{0, 0, 0}, {kDeg, kDeg, 0}});
  o->CalcExtent();
  const std::int32_t alt = globe->Altitude();
  o->ZoomMin = o->ZoomMax = 12345;  // equal limits: every altitude
  EXPECT_TRUE(o->IsVisible());
  // A range whose top equals the current altitude still shows the object, so ZoomMax is inclusive.
  o->ZoomMin = alt - 1;
  o->ZoomMax = alt;
  EXPECT_TRUE(o->IsVisible());
  // A range that starts at the current altitude hides the object, so ZoomMin is exclusive.
  o->ZoomMin = alt;
  o->ZoomMax = alt + 10;
  EXPECT_FALSE(o->IsVisible());
  // A range lying wholly below the current altitude hides the object.
  o->ZoomMin = 0;
  o->ZoomMax = alt - 1;
  EXPECT_FALSE(o->IsVisible());
}

TEST_F(ObjectTest, FarSideObjectIsMarkedHiddenNotPartlyVisible) {
  // The bounding box of the far side lies on the canvas, so only the state bits tell the layer not to draw it.
  auto* near = Line({{0, 0, 0}, {kDeg, kDeg, 0}});
  auto* far = Line({{170 * kDeg, -10 * kDeg, 0}, {175 * kDeg, -5 * kDeg, 0}});
  near->CalcExtent();
  far->CalcExtent();
  EXPECT_TRUE(near->IsVisible());
  EXPECT_NE(near->State & osPartlyVisible, 0);
  EXPECT_EQ(near->State & osPartlyHidden, 0);
  // The result is discarded; the call is made only because it sets the partly visible and partly
  // hidden bits.
  far->IsVisible();
  EXPECT_EQ(far->State & osPartlyVisible, 0);
  EXPECT_NE(far->State & osPartlyHidden, 0);
}

TEST_F(ObjectTest, CentroidAndMoveByWrap) {
  auto* o = Line({{170 * kDeg, 0, 0}, {178 * kDeg, 2 * kDeg, 0}});
  // Centroid is the mean per axis: (170 + 178) / 2 = 174 degrees and (0 + 2) / 2 = 1 degree.
  EXPECT_EQ(o->Centroid(), (TGlobePoint{174 * kDeg, kDeg, 0}));
  o->MoveBy(4 * kDeg, kDeg);
  // 178E plus 4 degrees is 182 degrees, which wraps to 178W.
  EXPECT_EQ(o->Get(1), (TGlobePoint{-178 * kDeg, 3 * kDeg, 0}));
  EXPECT_EQ(o->State & osExtentValid, 0);
  auto* s = new TSinglePointObject(layer);
  s->Put(0, {179 * kDeg, 0, 77});
  s->MoveBy(2 * kDeg, 0);
  // 179E plus 2 degrees wraps to 179W, and the single point's height of 77 comes back as 0 after
  // the move.
  EXPECT_EQ(s->Get(0), (TGlobePoint{-179 * kDeg, 0, 0}));
  // An object with no points yields the zero point as its centroid.
  EXPECT_EQ((new TGeoDataObject(layer))->Centroid(), (TGlobePoint{}));
}

TEST_F(ObjectTest, SelectionListAndEvents) {
  auto* a = Line({{0, 0, 0}, {kDeg, kDeg, 0}});
  auto* b = Line({{0, 0, 0}, {kDeg, kDeg, 0}});
  std::vector<TGlobeObject*> selectEvents, freed;
  globe->OnObjectSelect = [&](TDuded3&, TGlobeObject* o) { selectEvents.push_back(o); };
  globe->OnObjectFree = [&](TDuded3&, TGlobeObject* o) { freed.push_back(o); };
  a->SetSelected(true);
  b->SetSelected(true);
  a->SetSelected(true);  // unchanged: no event
  // The list keeps selection order, and SelectedObject is the object selected most recently.
  EXPECT_EQ(globe->SelectionList(), (std::vector<TGlobeObject*>{a, b}));
  EXPECT_EQ(globe->SelectedObject(), b);
  EXPECT_EQ(selectEvents, (std::vector<TGlobeObject*>{a, b}));
  // Changing the selection requests a redraw.
  EXPECT_TRUE(globe->RedrawPending);
  b->DeleteObject();  // leaves the layer and the selection
  // OnObjectFree fires once, for b only, and a stays selected.
  EXPECT_EQ(freed, (std::vector<TGlobeObject*>{b}));
  EXPECT_EQ(globe->SelectionList(), (std::vector<TGlobeObject*>{a}));
  EXPECT_EQ(layer->ObjectCount(), 1);
  // Passing nullptr clears the whole selection, which unselects a.
  globe->SelectObject(nullptr);
  EXPECT_FALSE(a->Selected());
  EXPECT_EQ(globe->SelectedCount(), 0);
  // The handlers capture locals by reference, so they are cleared before those vectors go out of
  // scope.
  globe->OnObjectSelect = nullptr;
  globe->OnObjectFree = nullptr;
}

TEST_F(ObjectTest, IndexMovesWithinTheLayer) {
  auto* a = Line({{0, 0, 0}});
  auto* b = Line({{1, 0, 0}});
  auto* c = Line({{2, 0, 0}});
  // Moving c to position 0 shifts a and b up by one.
  c->SetIndex(0);
  EXPECT_EQ(layer->GetObject(0), c);
  EXPECT_EQ(a->Index(), 1);
  EXPECT_EQ(b->Index(), 2);
  // With three objects the valid positions are 0..2; both 3 and -1 are refused with the same
  // message.
  ExpectGlobeError([&] { a->SetIndex(3); }, "TGlobeObject.SetIndex: Bad position");
  ExpectGlobeError([&] { a->SetIndex(-1); }, "TGlobeObject.SetIndex: Bad position");
}

TEST_F(ObjectTest, AssignCopiesPointsAndIdentity) {
  // Assign must carry this very presenter pointer across, as the identity check below shows.
  auto* presenter = CreatePresenter<TPolylinePresenter>(layer);
  auto* a = TGlobeObject::CreateObject<TGeoDataObject>(layer, presenter, 42, "route");
  a->Add({kDeg, kDeg, 0});
  a->Add({2 * kDeg, kDeg, 5});
  a->RowID = 7;
  a->Value = 2.5;
  auto* b = new TGeoDataObject(layer);
  b->Assign(*a);
  EXPECT_EQ(b->Title(), "route");
  EXPECT_EQ(b->ID, 42);
  EXPECT_EQ(b->RowID, 7);
  EXPECT_EQ(b->Value, 2.5);
  EXPECT_EQ(b->Presenter(), presenter);
  ASSERT_EQ(b->Count(), 2);
  EXPECT_EQ(b->Get(1), (TGlobePoint{2 * kDeg, kDeg, 5}));
  TGlobePen pen(clRed, 1, TPenStyle::psSolid);
  // Assigning from an unrelated type is refused with a message that names both classes.
  ExpectGlobeError([&] { b->Assign(pen); }, "Cannot assign a TGlobePen to a TGeoDataObject");
}

// ---- records ----

struct StreamCase {
  // The name generator uses this as the test-name suffix, so each name must be unique and a valid
  // gtest name.
  const char* name;
  std::vector<TGlobePoint> points;
  std::uint8_t flags;       // expected stream flags
  std::size_t bytes;        // expected record size
};

// Runs one StreamCase per instance through ObjectTest's RoundTrip.
class StreamFormTest : public ObjectTest, public ::testing::WithParamInterface<StreamCase> {};

TEST_P(StreamFormTest, WritesTheExpectedFormAndReadsBack) {
  const StreamCase& c = GetParam();
  auto* o = Line(c.points);
  std::string bytes;
  auto* copy = RoundTrip(o, &bytes);
  // The first byte is the low byte of the 16-bit flags field, which records the form the writer
  // chose.
  EXPECT_EQ(static_cast<std::uint8_t>(bytes[0]), c.flags);
  EXPECT_EQ(bytes.size(), c.bytes);
  // A record always holds at least one point (an empty object is written as one point), hence the
  // maximum with 1.
  ASSERT_EQ(copy->Count(), std::max<std::int32_t>(1, static_cast<std::int32_t>(c.points.size())));
  for (std::size_t i = 0; i < c.points.size(); ++i) EXPECT_EQ(copy->Get(static_cast<int>(i)), c.points[i]) << i;
}

// Builds n points in equal steps from the origin; with a nonzero height argument, point i has
// height height*(i+1), so even the first point is raised.
std::vector<TGlobePoint> Walk(int n, std::int32_t stepLong, std::int32_t stepLat, std::int32_t height = 0) {
  std::vector<TGlobePoint> v;
  for (int i = 0; i < n; ++i) v.push_back({i * stepLong, i * stepLat, height ? height * (i + 1) : 0});
  return v;
}

// Base part is flags (2) + FeatureID (2); count is 2 bytes.
INSTANTIATE_TEST_SUITE_P(
    Forms, StreamFormTest,
    ::testing::Values(
        // whole minutes, small steps: 16-bit first point, 2 bytes per further point
        StreamCase{"minutes_delta", Walk(10, 3 * kMin, -2 * kMin), sfMinutes | sfDelta, 4 + 2 + 4 + 9 * 2},
        // with heights (whole minutes): 3 bytes per further point
        StreamCase{"minutes_delta_height", Walk(10, 3 * kMin, kMin, kMin), sfMinutes | sfDelta | sfHeight,
                   4 + 2 + 6 + 9 * 3},
        // not whole minutes, small steps: 16-bit differences of GU
        StreamCase{"gu_delta", Walk(10, 1000, -7), sfDelta, 4 + 2 + 8 + 9 * 4},
        // not whole minutes, big steps: 32-bit points (delta would not pay)
        StreamCase{"gu_full", Walk(5, 5000000, 3000001), 0, 4 + 2 + 8 + 4 * 8},
        // whole minutes, each step 127 minutes or more: 16-bit minutes without deltas
        StreamCase{"minutes_full", Walk(5, 200 * kMin, 0), sfMinutes, 4 + 2 + 4 + 4 * 4},
        // a single point: no count
        StreamCase{"single", {{kDeg, -kDeg, 0}}, sfMinutes | sfSinglePoint, 4 + 4}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(ObjectTest, JumpOf127MinutesIsEscaped) {
  // Deltas in minutes are (1,1), (1,0), (127,0) and (1,-1); the third equals the escape value, so
  // that point is written whole.
  auto* o = Line({{0, 0, 0}, {kMin, kMin, 0}, {2 * kMin, kMin, 0}, {129 * kMin, kMin, 0}, {130 * kMin, 0, 0}});
  std::string bytes;
  auto* copy = RoundTrip(o, &bytes);
  ASSERT_EQ(bytes[0] & (sfMinutes | sfDelta), sfMinutes | sfDelta);
  // base 4, count 2, first point 4, two deltas of 2 bytes, then the escape and a full 16-bit point.
  const std::size_t escapeAt = 4 + 2 + 4 + 2 * 2;
  // The escape is the int8 value 127, so a delta of exactly 127 minutes cannot be written as
  // itself.
  EXPECT_EQ(static_cast<std::int8_t>(bytes[escapeAt]), 127);
  // The whole point follows the escape low byte first: longitude 129 minutes.
  EXPECT_EQ(static_cast<std::uint8_t>(bytes[escapeAt + 1]) | (static_cast<std::uint8_t>(bytes[escapeAt + 2]) << 8), 129);
  // The escape byte, the 4-byte whole point (129,1) and one last 2-byte delta (1,-1) end the
  // record.
  EXPECT_EQ(bytes.size(), escapeAt + 1 + 4 + 2);
  for (int i = 0; i < 5; ++i) EXPECT_EQ(copy->Get(i), o->Get(i)) << i;
}

TEST_F(ObjectTest, SixteenBitEscapeInGUDeltas) {
  auto* o = Line({{0, 0, 0}, {1000, 7, 0}, {2000, 14, 0}, {3000, 21, 0}, {400000000, 21, 0}, {400000100, 25, 0}});
  std::string bytes;
  auto* copy = RoundTrip(o, &bytes);
  ASSERT_EQ(bytes[0] & (sfMinutes | sfDelta), sfDelta);
  // Base 4, count 2, first point 8, three 4-byte deltas of (1000,7); the jump to 400000000 does
  // not fit 16 bits, so the 16-bit escape 32767 comes next.
  const std::size_t escapeAt = 4 + 2 + 8 + 3 * 4;
  EXPECT_EQ(static_cast<std::uint8_t>(bytes[escapeAt]) | (static_cast<std::uint8_t>(bytes[escapeAt + 1]) << 8), 32767);
  for (int i = 0; i < 6; ++i) EXPECT_EQ(copy->Get(i), o->Get(i)) << i;
}

TEST_F(ObjectTest, ObjectOf65536PointsUsesA32BitCount) {
  auto* o = new TGeoDataObject(layer);
  // The count is set first, so each Put writes inside it rather than extending it by one.
  o->SetCount(65536);
  for (int i = 0; i < 65536; ++i) o->Put(i, {(i % 1000) * 17 - 8000, (i / 1000) * 13, 0});
  std::string bytes;
  auto* copy = RoundTrip(o, &bytes);
  EXPECT_NE(bytes[0] & sfLongCount, 0);
  // With sfLongCount the count after the 4-byte base is 32-bit; 65536 needs its third byte, which
  // a 16-bit count cannot hold.
  EXPECT_EQ(static_cast<std::uint8_t>(bytes[4]) | (static_cast<std::uint8_t>(bytes[5]) << 8) |
                (static_cast<std::uint8_t>(bytes[6]) << 16),
            65536);
  ASSERT_EQ(copy->Count(), 65536);
  // Every 997th point plus the last is enough to catch a misread run.
  for (int i = 0; i < 65536; i += 997) EXPECT_EQ(copy->Get(i), o->Get(i));
  EXPECT_EQ(copy->Get(65535), o->Get(65535));
  // 65,535 points still fit the 16-bit count
  o->SetCount(65535);
  std::string shorter;
  RoundTrip(o, &shorter);
  EXPECT_EQ(shorter[0] & sfLongCount, 0);
}

TEST_F(ObjectTest, EmptyObjectIsWrittenAsOnePointAtTheOrigin) {
  auto* o = new TGeoDataObject(layer);
  std::string bytes;
  auto* copy = RoundTrip(o, &bytes);
  // An empty object is written in the single-point form with the zero point, so it reads back with
  // a count of 1.
  EXPECT_NE(bytes[0] & sfSinglePoint, 0);
  ASSERT_EQ(copy->Count(), 1);
  EXPECT_EQ(copy->Get(0), (TGlobePoint{}));
}

TEST_F(ObjectTest, EqualNeighboursShrinkExceptTheSecondPoint) {
  // Two repeats: index 1 equals index 0, and index 6 equals index 5; only the later one is
  // removed.
  std::vector<TGlobePoint> pts = {{1, 1, 0}, {1, 1, 0}, {2, 2, 0}, {3, 3, 0}, {4, 4, 0}, {5, 5, 0}, {5, 5, 0}, {6, 6, 0}};
  auto* o = Line(pts);
  auto* copy = RoundTrip(o);
  EXPECT_EQ(o->Count(), 7);  // the writer drops the repeat at index 6 from the object itself
  ASSERT_EQ(copy->Count(), 7);
  EXPECT_EQ(copy->Get(0), copy->Get(1));
  EXPECT_EQ(copy->Get(5), (TGlobePoint{5, 5, 0}));
  EXPECT_EQ(copy->Get(6), (TGlobePoint{6, 6, 0}));
}

TEST_F(ObjectTest, SegmentCodesInHeightsSurviveTheRecord) {
  // Whole-minute positions with heights that are codes (2, 3) or radii: the heights must not be cut.
  auto* o = Line({{kDeg, kDeg, 0}, {2 * kDeg, kDeg, 2}, {3 * kDeg, kDeg, 0}, {3 * kDeg, 2 * kDeg, 123456}});
  std::string bytes;
  auto* copy = RoundTrip(o, &bytes);
  // The positions alone would allow the minutes form, but the heights 2 and 123456 are not whole
  // minutes, so the minutes flag must be clear.
  EXPECT_EQ(bytes[0] & sfMinutes, 0);
  for (int i = 0; i < 4; ++i) EXPECT_EQ(copy->Get(i), o->Get(i)) << i;
}

TEST_F(ObjectTest, TitleIdZoomAndPresenterRoundTrip) {
  // Made first and never used, so the presenter given to the object is the second one, with
  // FeatureID 2 as checked below.
  auto* first = CreatePresenter<TPolylinePresenter>(layer);
  auto* second = CreatePresenter<TPolylinePresenter>(layer);
  auto* o = TGlobeObject::CreateObject<TGeoDataObject>(layer, second, 1234, "Airway J5");
  o->Add({0, 0, 0});
  o->Add({kMin, kMin, 0});
  o->ZoomMin = 10;
  o->ZoomMax = 20;
  std::string bytes;
  auto* copy = RoundTrip(o, &bytes);
  EXPECT_EQ(bytes[0] & (sfTitle | sfID | sfZoom), sfTitle | sfID | sfZoom);
  EXPECT_EQ(copy->Title(), "Airway J5");
  EXPECT_EQ(copy->ID, 1234);
  EXPECT_EQ(copy->ZoomMin, 10);
  EXPECT_EQ(copy->ZoomMax, 20);
  EXPECT_EQ(copy->Presenter(), second);
  EXPECT_EQ(copy->FeatureID, 2);
  (void)first;
}

TEST_F(ObjectTest, MissingPresenterFallsBackToGlobalOnes) {
  auto* line = Line({{0, 0, 0}, {kMin, 0, 0}});
  auto* dot = Line({{0, 0, 0}});
  // No presenter on the layer has FeatureID 99, so the reader falls back on a global presenter
  // chosen by shape: polyline for two points, point for one.
  line->FeatureID = 99;
  dot->FeatureID = 99;
  auto* lineCopy = RoundTrip(line);
  auto* dotCopy = RoundTrip(dot);
  ASSERT_NE(lineCopy->Presenter(), nullptr);
  ASSERT_NE(dotCopy->Presenter(), nullptr);
  EXPECT_EQ(lineCopy->Presenter()->Name, "GlobalPolylinePresenter");
  EXPECT_EQ(dotCopy->Presenter()->Name, "GlobalPointPresenter");
}

TEST_F(ObjectTest, SinglePointRecordDropsTheHeight) {
  auto* s = new TSinglePointObject(layer);
  s->Put(0, {10 * kMin, -3 * kMin, 5000});
  std::string bytes;
  auto* copy = RoundTrip(s, &bytes);
  // A single-point record never carries a height: 5000 is dropped and the record is 8 bytes, base
  // plus two 16-bit minutes.
  EXPECT_EQ(bytes[0] & (sfMinutes | sfHeight), sfMinutes);
  EXPECT_EQ(bytes.size(), 4u + 4u);
  EXPECT_EQ(copy->Get(0), (TGlobePoint{10 * kMin, -3 * kMin, 0}));
  // One GU past a whole minute forces the GU form.
  s->Put(0, {10 * kMin + 1, 0, 0});
  auto* exact = RoundTrip(s, &bytes);
  EXPECT_EQ(bytes[0] & sfMinutes, 0);
  EXPECT_EQ(exact->Get(0), (TGlobePoint{10 * kMin + 1, 0, 0}));
}

TEST_F(ObjectTest, BitmapRecordAndOldVersion) {
  auto* b = new TBitmapObject(layer);
  b->Put(0, {kDeg, 2 * kDeg, 0});
  b->SetGlobeUnitsPerXPixel(1000);
  b->SetGlobeUnitsPerYPixel(2000);
  auto* copy = RoundTrip(b);
  EXPECT_EQ(copy->GlobeUnitsPerXPixel(), 1000);
  EXPECT_EQ(copy->GlobeUnitsPerYPixel(), 2000);
  // These defaults for a bitmap survive the round trip.
  EXPECT_EQ(copy->TransparentIndex(), -1);
  EXPECT_EQ(copy->TransparentColor(), clBlack);

  // A version-768 record has one units-per-pixel value for both directions.
  std::string bytes;
  TGlobeStreamWriter out(bytes);
  auto* plain = new TSinglePointObject(layer);
  plain->Put(0, {kDeg, 2 * kDeg, 0});
  plain->WriteToStream(out);
  // In the version-768 layout one Int32 of units per pixel follows the point part, and the reader
  // applies it to both directions; the next two fields are written as the reader expects them, so
  // it stops exactly at the end.
  out.Int32(3000);
  out.Int32(-1);
  out.ShortString("");
  // The version is given here by hand, because RoundTrip always uses its default.
  TGlobeStreamReader in(bytes, 768);
  auto* old = new TBitmapObject(layer);
  old->ReadFromStream(in);
  EXPECT_TRUE(in.AtEnd());
  EXPECT_EQ(old->GlobeUnitsPerXPixel(), 3000);
  EXPECT_EQ(old->GlobeUnitsPerYPixel(), 3000);
}

TEST_F(ObjectTest, TruncatedOrInflatedRecordsFailCleanly) {
  auto* o = Line(Walk(50, 3 * kMin, kMin));
  std::string bytes;
  TGlobeStreamWriter out(bytes);
  o->WriteToStream(out);
  for (std::size_t cut : {std::size_t{1}, std::size_t{5}, bytes.size() / 2, bytes.size() - 1}) {
    // The reader sees only a prefix; every cut, from inside the flags up to one byte short, must
    // raise the same error.
    TGlobeStreamReader in(std::string_view(bytes).substr(0, cut));
    auto* copy = new TGeoDataObject(layer);
    ExpectGlobeError([&] { copy->ReadFromStream(in); }, "Stream read error");
  }
  // A 32-bit count far beyond the data is refused before anything is allocated for it.
  std::string huge;
  TGlobeStreamWriter h(huge);
  // Flags with only sfLongCount set, FeatureID 0, a count of 100,000,000, then just 8 bytes of
  // point data.
  h.Int16(sfLongCount);
  h.Int16(0);
  h.Int32(100000000);
  h.Int32(0);
  h.Int32(0);
  TGlobeStreamReader in(huge);
  auto* copy = new TGeoDataObject(layer);
  ExpectGlobeError([&] { copy->ReadFromStream(in); }, "Stream read error");
}


// Stored positions that no point can hold: past a pole, beyond what one longitude wrap brings back, or a height
// beyond 32 bits. Whole minutes times 90,000 leave 32 bits from 23,861 minutes on; the read must refuse them
// rather than wrap them into a wrong place. A record starts with flags, FeatureID and (unless a single point)
// a 16-bit count.
struct RangeCase {
  const char* name;
  std::uint8_t flags;
  std::vector<std::int32_t> items;  // count (if any), then the point items in the record's widths
  std::optional<std::vector<TGlobePoint>> points;  // what is read, or nothing for a damaged record
};
// gtest calls PrintTo to show a parameter in failure output; printing only the name keeps that
// output short.
void PrintTo(const RangeCase& c, std::ostream* os) { *os << c.name; }

class PointRangeTest : public ObjectTest, public ::testing::WithParamInterface<RangeCase> {};

// Builds a raw record from a RangeCase by hand, so it can hold values the writer would never
// produce.
std::string RangeRecord(const RangeCase& c) {
  std::string bytes;
  TGlobeStreamWriter out(bytes);
  out.Int16(c.flags);
  out.Int16(0);
  const bool single = (c.flags & sfSinglePoint) != 0;
  const bool minutes = (c.flags & sfMinutes) != 0;
  const bool delta = (c.flags & sfDelta) != 0;
  // A whole point has 3 items with sfHeight set and 2 without; deltas use the same count.
  const int perPoint = (c.flags & sfHeight) ? 3 : 2;
  std::size_t i = 0;
  // The count is items[0], written as unsigned 16-bit; single-point records have no count.
  if (!single) out.UInt16(static_cast<std::uint16_t>(c.items[i++]));
  // First point whole; then either whole points or delta records (127 / 32767 escapes to a whole point).
  auto whole = [&] {
    // A whole point is written as perPoint items, 16-bit in minutes or 32-bit in GU; the loop
    // advances i as it goes.
    for (int k = 0; k < perPoint; ++k, ++i) {
      if (minutes) out.Int16(static_cast<std::int16_t>(c.items[i]));
      else out.Int32(c.items[i]);
    }
  };
  whole();
  while (i < c.items.size()) {
    // Without sfDelta, every later point is whole too.
    if (!delta) {
      whole();
      continue;
    }
    // An item equal to the escape value is written as the escape marker alone, and the next
    // perPoint items follow as a whole point.
    const std::int32_t escape = minutes ? 127 : 32767;
    if (c.items[i] == escape) {
      if (minutes) out.Int8(static_cast<std::int8_t>(escape));
      else out.Int16(static_cast<std::int16_t>(escape));
      ++i;
      whole();
      continue;
    }
    // Otherwise the items are a delta, one int8 per item in minutes or one int16 in GU; the casts
    // keep only the low bits.
    for (int k = 0; k < perPoint; ++k, ++i) {
      if (minutes) out.Int8(static_cast<std::int8_t>(c.items[i]));
      else out.Int16(static_cast<std::int16_t>(c.items[i]));
    }
  }
  return bytes;
}

// Appends n identical (dLong, dLat) delta pairs to head, which holds the count and the first whole
// point.
std::vector<std::int32_t> DeltaRun(std::vector<std::int32_t> head, int n, std::int32_t dLong, std::int32_t dLat) {
  for (int k = 0; k < n; ++k) {
    head.push_back(dLong);
    head.push_back(dLat);
  }
  return head;
}

TEST_P(PointRangeTest, ReadsOnlyPositionsAPointCanHold) {
  const RangeCase& c = GetParam();
  const std::string bytes = RangeRecord(c);
  TGlobeStreamReader in(bytes);
  auto* o = new TGeoDataObject(layer);
  if (!c.points) {
    ExpectGlobeError([&] { o->ReadFromStream(in); }, "Stream read error");
    // A refused read must leave the object empty.
    EXPECT_EQ(o->Count(), 0) << "a refused record leaves no half-read points behind";
    return;
  }
  o->ReadFromStream(in);
  // A successful read must consume the record exactly.
  EXPECT_TRUE(in.AtEnd());
  ASSERT_EQ(o->Count(), static_cast<std::int32_t>(c.points->size()));
  for (std::size_t k = 0; k < c.points->size(); ++k) EXPECT_EQ(o->Get(static_cast<int>(k)), (*c.points)[k]) << k;
}

// A single whole-minute point: flags, FeatureID and two 16-bit items, with no count.
constexpr std::uint8_t kSingleMin = sfMinutes | sfSinglePoint;
constexpr std::int32_t kGuMax = 2147483647;
constexpr std::int32_t kGuMin = -2147483647 - 1;
// 32,399 minutes east is 539.98 degrees: one wrap brings it to 179.98 degrees west.
constexpr std::int32_t kWrapped32399 = static_cast<std::int32_t>(std::int64_t{32399} * kMin - GU_360);

// Items follow RangeRecord's order. 5400 minutes is exactly a pole and is read, while 5401 is past
// it; 32399 minutes wraps once, while 32401 would need a second wrap; a height of -23860 minutes
// fits 32 bits, while 23861 does not. The delta cases cross a limit only partway through a run:
// for example, 60 points climbing 100 minutes each reach 5900 minutes by the last one.
INSTANTIATE_TEST_SUITE_P(
    Limits, PointRangeTest,
    ::testing::Values(
        RangeCase{"minutes_latitude_leaving_32_bits", kSingleMin, {0, 23861}, std::nullopt},
        RangeCase{"minutes_latitude_past_north_pole", kSingleMin, {0, 5401}, std::nullopt},
        RangeCase{"minutes_latitude_past_south_pole", kSingleMin, {0, -5401}, std::nullopt},
        RangeCase{"minutes_at_the_poles_and_one_wrap",
                  sfMinutes,
                  {2, 32399, 5400, -32399, -5400},
                  std::vector<TGlobePoint>{{kWrapped32399, 90 * kDeg, 0}, {-kWrapped32399, -90 * kDeg, 0}}},
        RangeCase{"minutes_longitude_beyond_one_wrap", kSingleMin, {32401, 0}, std::nullopt},
        RangeCase{"minutes_longitude_beyond_one_wrap_west", kSingleMin, {-32401, 0}, std::nullopt},
        RangeCase{"minutes_height_leaving_32_bits", sfMinutes | sfHeight, {2, 0, 0, 0, 0, 0, 23861}, std::nullopt},
        RangeCase{"minutes_height_within_32_bits",
                  sfMinutes | sfHeight,
                  {2, 0, 0, 0, 0, 0, -23860},
                  std::vector<TGlobePoint>{{0, 0, 0}, {0, 0, -23860 * kMin}}},
        RangeCase{"second_whole_point_past_pole", sfMinutes, {2, 0, 0, 0, 23861}, std::nullopt},
        RangeCase{"gu_latitude_past_pole", sfSinglePoint, {0, 90 * kDeg + 1}, std::nullopt},
        RangeCase{"gu_extremes_that_fit",
                  sfHeight,
                  {2, kGuMax, -90 * kDeg, kGuMin, kGuMin, 90 * kDeg, kGuMax},
                  std::vector<TGlobePoint>{{static_cast<std::int32_t>(kGuMax - GU_360), -90 * kDeg, kGuMin},
                                           {static_cast<std::int32_t>(kGuMin + GU_360), 90 * kDeg, kGuMax}}},
        // Deltas walk past the pole, or beyond one wrap, in the middle of a run.
        RangeCase{"minutes_deltas_walking_past_pole", sfMinutes | sfDelta, DeltaRun({60, 0, 0}, 59, 0, 100),
                  std::nullopt},
        // The differences start from the first point as wrapped (166.7 degrees); 178 steps of 126 minutes
        // leave 540 degrees behind.
        RangeCase{"minutes_deltas_walking_beyond_one_wrap", sfMinutes | sfDelta, DeltaRun({180, 10000, 0}, 179, 126, 0),
                  std::nullopt},
        RangeCase{"minutes_delta_escape_past_pole", sfMinutes | sfDelta, {3, 0, 0, 1, 1, 127, 0, 6000}, std::nullopt},
        RangeCase{"minutes_delta_escape_past_pole_in_a_long_run", sfMinutes | sfDelta,
                  [] {
                    // Count 40, first point (0,0), 20 unit deltas up to (20,20), an escape to the
                    // whole point (0,-6000), which is past the south pole, then 18 more deltas: 1
                    // + 20 + 1 + 18 = 40 points.
                    auto items = DeltaRun({40, 0, 0}, 20, 1, 1);
                    for (std::int32_t v : {127, 0, -6000}) items.push_back(v);
                    return DeltaRun(items, 18, 1, 1);
                  }(),
                  std::nullopt},
        RangeCase{"gu_deltas_walking_past_pole", sfDelta, DeltaRun({20, 0, 90 * kDeg - 100000}, 19, 0, 30000),
                  std::nullopt}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(ObjectTest, SinglePointObjectRefusesAPositionPastThePole) {
  std::string bytes;
  TGlobeStreamWriter out(bytes);
  out.Int16(kSingleMin);
  out.Int16(0);
  out.Int16(0);
  // Longitude 0 and latitude 23861 minutes, the first value that leaves 32 bits.
  out.Int16(23861);
  TGlobeStreamReader in(bytes);
  auto* s = new TSinglePointObject(layer);
  ExpectGlobeError([&] { s->ReadFromStream(in); }, "Stream read error");
}

}  // namespace
}  // namespace skyloom::objtest

namespace skyloom::objtest {
namespace {

// The bounds as the extent rule states them, walked point by point.
TGlobeExtent LiteralBounds(const std::vector<TGlobePoint>& pts) {
  // Each new extreme is stored one GU outward, and later points are compared with that widened
  // value, so for points 0 and then -1, west becomes -1 and stays there, where min - 1 would give
  // -2; 64-bit values keep the ±1 from overflowing.
  std::int64_t west = INT32_MAX, south = INT32_MAX, east = -INT32_MAX, north = -INT32_MAX;
  for (const auto& p : pts) {
    if (p.Long < west) west = std::int64_t{p.Long} - 1;
    if (p.Long > east) east = std::int64_t{p.Long} + 1;
    if (p.Lat < south) south = std::int64_t{p.Lat} - 1;
    if (p.Lat > north) north = std::int64_t{p.Lat} + 1;
  }
  // Width and height are east - west and north - south, narrowed back to 32 bits.
  return {static_cast<std::int32_t>(west), static_cast<std::int32_t>(south), static_cast<std::int32_t>(east - west),
          static_cast<std::int32_t>(north - south)};
}

TEST_F(ObjectTest, ExtentBoundsFollowThePointByPointRule) {
  // Small value ranges make neighbours one apart common, where the rule differs from min - 1.
  std::mt19937 rng(7);
  std::uniform_int_distribution<int> value(-4, 4), length(2, 9);
  // Lines of 2 to 9 points with coordinates in -4..4.
  for (int round = 0; round < 2000; ++round) {
    std::vector<TGlobePoint> pts(static_cast<std::size_t>(length(rng)));
    for (auto& p : pts) p = {value(rng), value(rng), 0};
    auto* o = Line(pts);
    o->CalcExtent();
    ASSERT_EQ(o->Extent(), LiteralBounds(pts)) << "round " << round;
    // Each line is deleted after its check, so the layer holds one line at a time.
    o->DeleteObject();
  }
}

}  // namespace
}  // namespace skyloom::objtest
