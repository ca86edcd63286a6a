// Route coordinates of filed routes and the placing of route tokens over the fixture airport table.
#include <gtest/gtest.h>

#include "RefDataFixture.h"
#include "refdata/ReferenceData.h"
#include "refdata/RouteCoordinate.h"

namespace skyloom {
namespace {

constexpr std::int32_t kMin = kGUPerMinute;

TEST(ParseRouteCoordinateTest, AcceptsOnlyWellFormedCoordinatesInRange) {
  const GUPoint untouched{123, 456, 789};
  struct Case {
    const char* text;
    bool ok;
    std::int32_t lonMinutes, latMinutes;  // expected, signed, when ok
  } cases[] = {
      {"4530N07345W", true, -(73 * 60 + 45), 45 * 60 + 30},
      {"0000N00000E", true, 0, 0},
      {"3356S15112E", true, 151 * 60 + 12, -(33 * 60 + 56)},
      {"9000N18000W", true, -180 * 60, 90 * 60},
      {"9000S18000E", true, 180 * 60, -90 * 60},
      {"0059N00059E", true, 59, 59},
      // minutes beyond 59, or degrees beyond the poles and the date line
      {"4560N07345W", false, 0, 0},
      {"4530N07360W", false, 0, 0},
      {"9001N00000E", false, 0, 0},
      {"9100N00000E", false, 0, 0},
      {"0000N18001E", false, 0, 0},
      {"9959N99959E", false, 0, 0},
      // wrong length
      {"4530N0734W", false, 0, 0},
      {"4530N07345W ", false, 0, 0},
      {"4530N7345W", false, 0, 0},
      {"4530N0734", false, 0, 0},  // nine characters
      {"", false, 0, 0},
      {"KJFK", false, 0, 0},
      // letters in the wrong place or not a hemisphere
      {"4530E07345N", false, 0, 0},
      {"4530n07345w", false, 0, 0},
      {"4530X07345W", false, 0, 0},
      {"45 0N07345W", false, 0, 0},
      {"4530N0734-W", false, 0, 0},
      {"+530N07345W", false, 0, 0},
      {"4530N07345WW", false, 0, 0},
  };
  for (const auto& c : cases) {
    GUPoint p = untouched;
    EXPECT_EQ(ParseRouteCoordinate(c.text, p), c.ok) << "'" << c.text << "'";
    if (c.ok)
      EXPECT_EQ(p, (GUPoint{c.lonMinutes * kMin, c.latMinutes * kMin, 0})) << "'" << c.text << "'";
    else
      EXPECT_EQ(p, untouched) << "'" << c.text << "' changed the target";
  }
}

TEST(ParseRouteCoordinateTest, HalfDegreeExampleInDegrees) {
  GUPoint p;
  ASSERT_TRUE(ParseRouteCoordinate("4530N07345W", p));
  EXPECT_DOUBLE_EQ(GUToDegrees(p.Lat), 45.5);
  EXPECT_DOUBLE_EQ(GUToDegrees(p.Long), -73.75);
}

TEST(PlaceRouteTokenTest, CoordinatesThenAirportIdentifiersElseNothing) {
  testing::DataFolder folder;
  ReferenceData ref(folder.Dir());
  ref.OpenReferenceTable(4);
  const GUPoint kjfk = ref.AirportPosition("KJFK");
  ASSERT_NE(kjfk, GUPoint{});
  struct Case {
    const char* token;
    std::optional<GUPoint> where;
  } cases[] = {
      {"4530N07345W", GUPoint{-(73 * 60 + 45) * kMin, (45 * 60 + 30) * kMin, 0}},
      {"KJFK", kjfk},
      {"EGLL", ref.AirportPosition("EGLL")},
      {"9959N99959E", std::nullopt},  // out of range and no identifier either
      {"4560N07345W", std::nullopt},
      {"DCT", std::nullopt},          // unknown identifier
      {"ZZZZ", std::nullopt},
      {"JFK", std::nullopt},          // three-letter codes are not identifiers of the table
      {"", std::nullopt},
  };
  for (const auto& c : cases) EXPECT_EQ(PlaceRouteToken(c.token, &ref), c.where) << "'" << c.token << "'";
  // Without a table only coordinates are placed.
  EXPECT_EQ(PlaceRouteToken("KJFK", nullptr), std::nullopt);
  EXPECT_TRUE(PlaceRouteToken("4530N07345W", nullptr).has_value());
}

}  // namespace
}  // namespace skyloom
