// Local time and the place search over the generated reference layers. Runs when the data folder holds the
// generated files (scripts/make-geodata, run by `make demo`), else it is skipped.
#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <cstdlib>
#include <filesystem>

#include "globe/engine/Duded3.h"
#include "mapwin/MapLayers.h"
#include "mapwin/ReferenceGlobeLookup.h"
#include "refdata/PlaceName.h"

namespace skyloom {
namespace {

// SKYLOOM_GEODATA_DIR, when set, wins over the source tree's home/data folder. The fixture takes
// the parent of this folder as the home, so the data folder must be named as it sits under that
// home.
std::string DataDir() {
  if (const char* env = std::getenv("SKYLOOM_GEODATA_DIR")) return env;
  return std::string(SKYLOOM_SOURCE_DIR) + "/home/data";
}

// Longitude comes first and latitude second, both in degrees; the height is always 0.
GUPoint Position(double lon, double lat) { return GUPoint{DegreesToGU(lon), DegreesToGU(lat), 0}; }

// Returns noon UTC on the given day, which is the instant each offset check uses.
UtcSeconds Utc(int y, int m, int d) { return ToUtcSeconds(CivilTime{y, m, d, 12, 0, 0}); }

class ReferenceGlobeLookupTest : public ::testing::Test {
 protected:
  // The test is skipped unless every one of these nine generated files is present. GTEST_SKIP in
  // SetUp also keeps the test body from running.
  void SetUp() override {
    for (const char* f : {"L002.dat", "L007.dat", "L008.dat", "L009.dat", "L010.dat", "L017.dat", "L020.dat",
                          "L022.dat", "D007.dat"})
      if (!std::filesystem::exists(DataDir() + "/" + f)) GTEST_SKIP() << "no generated " << f << " in " << DataDir();
    // The home is the data folder's parent with a trailing slash, so ".../home/data" gives
    // ".../home/".
    home_ = std::filesystem::path(DataDir()).parent_path().string() + "/";
    // The reference globe must be filled from home_ before the lookup is built over it.
    CreateReferenceGlobe(globe1_, home_);
    lookup_ = std::make_unique<ReferenceGlobeLookup>(globe1_, home_);
  }
  std::string home_;
  TDuded3 globe1_;
  // Declared after globe1_, so it is destroyed first and never outlives the globe it reads.
  std::unique_ptr<ReferenceGlobeLookup> lookup_;
};

// TimeZoneOffset returns UTC minus local time in seconds. Phoenix gives 7 h in every month, with
// no daylight saving. Sydney gives -11 h in its January summer and -10 h in July, and New York
// gives 4 h in July and 5 h in December.
TEST_F(ReferenceGlobeLookupTest, PhoenixKeepsStandardTimeSydneyHasSummerTimeInJanuary) {
  LocalTimeRules& rules = lookup_->LocalTime();
  const GUPoint phoenix = Position(-112.07, 33.45);
  for (int month = 1; month <= 12; ++month)
    EXPECT_EQ(rules.TimeZoneOffset(phoenix, Utc(2026, month, 15)), 7 * 3600) << "month " << month;
  const GUPoint sydney = Position(151.21, -33.87);
  EXPECT_EQ(rules.TimeZoneOffset(sydney, Utc(2026, 1, 15)), -11 * 3600);
  EXPECT_EQ(rules.TimeZoneOffset(sydney, Utc(2026, 7, 15)), -10 * 3600);
  const GUPoint newYork = Position(-74.0, 40.71);
  EXPECT_EQ(rules.TimeZoneOffset(newYork, Utc(2026, 7, 1)), 4 * 3600);
  EXPECT_EQ(rules.TimeZoneOffset(newYork, Utc(2026, 12, 1)), 5 * 3600);
}

// A state only needs to appear somewhere in the name, while a point in open sea gives exactly the
// ocean's name.
TEST_F(ReferenceGlobeLookupTest, PlaceNamesFromStatesCountriesAndSeas) {
  EXPECT_NE(PlaceNameAt(*lookup_, Position(-112.07, 33.45)).find("Arizona"), std::string::npos);
  EXPECT_EQ(PlaceNameAt(*lookup_, Position(-170, 40)), "Pacific Ocean");
}

// The trailing '*' matches by prefix, so one search must bring back both the city and the airport
// EGLL. The exact ident gives a single airport, placed within 0.05 degrees.
TEST_F(ReferenceGlobeLookupTest, SearchFindsLondonAndKennedy) {
  const std::vector<PlaceHit> london = PlaceSearch(*lookup_, "LOND*");
  bool city = false, heathrow = false;
  for (const PlaceHit& h : london) {
    city = city || (h.kind == PlaceKind::City && h.name == "London");
    heathrow = heathrow || (h.kind == PlaceKind::Airport && h.ident == "EGLL");
  }
  EXPECT_TRUE(city);
  EXPECT_TRUE(heathrow);
  const std::vector<PlaceHit> kennedy = PlaceSearch(*lookup_, "KJFK");
  ASSERT_EQ(kennedy.size(), 1u);
  EXPECT_EQ(kennedy[0].kind, PlaceKind::Airport);
  EXPECT_EQ(kennedy[0].ident, "KJFK");
  EXPECT_NEAR(GUToDegrees(kennedy[0].position.Lat), 40.64, 0.05);
  EXPECT_NEAR(GUToDegrees(kennedy[0].position.Long), -73.78, 0.05);
}

// An empty temporary home has no layers. Every lookup comes back empty: no zone title, an empty
// country, no airports, no search hits.
TEST(ReferenceGlobeLookupEmptyHomeTest, MissingFilesGiveNoTitlesNoPlacesAndSeaTime) {
  QTemporaryDir dir;
  const std::string home = dir.path().toStdString() + "/";
  TDuded3 globe1;
  CreateReferenceGlobe(globe1, home);
  ReferenceGlobeLookup lookup(globe1, home);
  EXPECT_EQ(lookup.TimeZoneTitle(Position(-74, 40.7)), std::nullopt);
  EXPECT_EQ(lookup.CountryTitle(Position(-74, 40.7)), "");
  EXPECT_TRUE(lookup.Objects(PlaceKind::Airport).empty());
  EXPECT_TRUE(PlaceSearch(lookup, "LOND*").empty());
  // No zone polygons: the nautical zone of the longitude.
  EXPECT_EQ(lookup.LocalTime().TimeZoneOffset(Position(-74, 40.7), Utc(2026, 7, 1)), 4 * 3600);
}

}  // namespace
}  // namespace skyloom
