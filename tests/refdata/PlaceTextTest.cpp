// Coordinate texts, place names under a point and the place search over small fake layers.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <map>

#include "refdata/CoordinateText.h"
#include "refdata/PlaceName.h"
#include "refdata/PlaceSearch.h"
#include "refdata/PositionLookup.h"

namespace skyloom {
namespace {

// Builds a position from degrees of longitude and latitude, with the third coordinate zero.
GUPoint Position(double lon, double lat) { return GUPoint{DegreesToGU(lon), DegreesToGU(lat), 0}; }

TEST(CoordinateTextTest, LatitudeAndLongitudeTexts) {
  struct Case {
    double degrees;
    const char* latitude;
    const char* longitude;
  };
  const double nan = std::numeric_limits<double>::quiet_NaN();
  // Latitude texts are empty outside -90..90, longitude texts outside -180..180, and both are
  // empty for NaN. Minutes are rounded to one decimal: 90.01 gives 0.01 * 60 = 0.6, so "E090
  // 00.6"; -0.001 gives 0.06 minutes, shown as "00.1"; 0.0001 gives 0.006, shown as "00.0". The
  // hemisphere letter follows the sign even at zero degrees ("S00 30.0" for -0.5), and 179.99999
  // rounds up to "E180 00.0".
  const Case cases[] = {
      {0, "N00 00.0", "E000 00.0"},
      {90, "N90 00.0", "E090 00.0"},
      {-90, "S90 00.0", "W090 00.0"},
      {180, "", "E180 00.0"},
      {-180, "", "W180 00.0"},
      {90.01, "", "E090 00.6"},
      {-180.01, "", ""},
      {1000, "", ""},
      {nan, "", ""},
      {45.5, "N45 30.0", "E045 30.0"},
      {-33.25, "S33 15.0", "W033 15.0"},
      {-0.5, "S00 30.0", "W000 30.0"},
      {45 + 59.99 / 60, "N46 00.0", "E046 00.0"},  // minutes that round to 60.0 carry
      {-(45 + 59.99 / 60), "S46 00.0", "W046 00.0"},
      {179.99999, "", "E180 00.0"},
      {12 + 59.94 / 60, "N12 59.9", "E012 59.9"},
      {-0.01, "S00 00.6", "W000 00.6"},
      {-0.001, "S00 00.1", "W000 00.1"},
      {0.0001, "N00 00.0", "E000 00.0"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.degrees);
    EXPECT_EQ(LatitudeText(c.degrees), c.latitude);
    EXPECT_EQ(LongitudeText(c.degrees), c.longitude);
  }
}

// Stands in for the position lookup, with fixed country and state titles and no time zone.
class TitleLookup : public PositionLookup {
 public:
  std::string country, state;
  std::optional<std::string> TimeZoneTitle(const GUPoint&) override { return std::nullopt; }
  std::string CountryTitle(const GUPoint&) override { return country; }
  std::string StateTitle(const GUPoint&) override { return state; }
};

TEST(PlaceNameTest, StateAndCountryElseTheSea) {
  struct Case {
    const char* state;
    const char* country;
    double lon, lat;
    const char* name;
  };
  // State and country are joined with a blank, a comma in a title gets a blank after it, and
  // either title alone is used as it stands. With both empty, the name comes from the sea rules
  // for the point, spelled as listed. Titles of only blanks count as empty, so the last row falls
  // back to the Pacific.
  const Case cases[] = {
      {"Texas", "USA", -97, 31, "Texas USA"},
      {"Ontario,Canada", "", -79, 44, "Ontario, Canada"},
      {"", "France", 2, 47, "France"},
      {"Bavaria", "", 11, 48, "Bavaria"},
      {"", "", -170, 40, "Pacific Ocean"},
      {"", "", 15, 35, "Mediterranean Sea"},
      {"", "", -30, 30, "Atlantic Ocean"},
      {"", "", 70, -20, "Indian Ocean"},
      {"", "", 0, 80, "Artic Ocean"},
      {"", "", 0, -70, "Antartic Ocean"},
      {"", "", 140, 70, "Artic Ocean"},
      {"", "", 110, 10, ""},  // between the Indian and Pacific rules
      {" ", " ", 150, 10, "Pacific Ocean"},
  };
  // One lookup serves all rows, and both titles are set afresh before each call.
  TitleLookup lookup;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    lookup.state = c.state;
    lookup.country = c.country;
    EXPECT_EQ(PlaceNameAt(lookup, Position(c.lon, c.lat)), c.name);
  }
}

class FakePlaces : public PlaceLayers {
 public:
  std::map<PlaceKind, std::vector<PlaceObject>> objects;
  // operator[] inserts an empty list for a kind never filled, so every kind yields a list. The
  // returned reference stays valid because std::map never moves its elements.
  const std::vector<PlaceObject>& Objects(PlaceKind kind) override { return objects[kind]; }
};

// Airport, VOR, NDB and fix titles are an identifier, a line feed, then a name, while city titles
// are name;country;population. A VOR titled EGLL and an NDB LCY near London City test which hits
// stop a search.
FakePlaces SamplePlaces() {
  FakePlaces p;
  p.objects[PlaceKind::Airport] = {{"EGLC\nLondon City", Position(0.05, 51.5)},
                                   {"EGLL\nLondon Heathrow", Position(-0.46, 51.48)},
                                   {"KJFK\nJohn F Kennedy Intl", Position(-73.78, 40.64)},
                                   {"KSTL\nST. LOUIS LAMBERT", Position(-90.37, 38.75)},
                                   {"CYYZ\nToronto Pearson", Position(-79.63, 43.68)}};
  p.objects[PlaceKind::City] = {{"London;GB;8900000", Position(-0.12, 51.5)},
                                {"Londonderry;GB;85000", Position(-7.3, 55)},
                                {"Paris;FR;2100000", Position(2.35, 48.85)}};
  p.objects[PlaceKind::VOR] = {{"LON\nLONDON", Position(-0.47, 51.49)}, {"EGLL\nEGLL VOR", Position(-0.4, 51.4)}};
  p.objects[PlaceKind::NDB] = {{"LCY\nLONDON CITY", Position(0.06, 51.5)}};
  // Fix hits report the first line as the name with an empty identifier, so ABCDE is found through
  // its second line LONDX yet listed as ABCDE.
  p.objects[PlaceKind::FIX] = {{"LONDI\nWAYPOINT", Position(1, 52)}, {"ABCDE\nLONDX", Position(2, 52)}};
  return p;
}

// Compares hits by name, identifier and kind only, leaving the position out.
struct Found {
  std::string name, ident;
  PlaceKind kind;
  bool operator==(const Found&) const = default;
};

std::vector<Found> Names(const std::vector<PlaceHit>& hits) {
  std::vector<Found> out;
  for (const auto& h : hits) out.push_back({h.name, h.ident, h.kind});
  return out;
}

TEST(PlaceSearchTest, KindsInOrderIdentifierHitsStopPlainSearches) {
  FakePlaces places = SamplePlaces();
  using K = PlaceKind;
  struct Case {
    const char* text;
    std::vector<Found> hits;
  };
  // Kinds come in the order airport, city, VOR, NDB, fix. An exact identifier hit returns only
  // that airport, in any case and also for a three-letter code that ends a four-letter one. "LCY"
  // reaches the NDB because no airport has that identifier.
  const Case cases[] = {
      {"EGLL", {{"London Heathrow", "EGLL", K::Airport}}},  // the VOR named EGLL is not looked at
      {"egll", {{"London Heathrow", "EGLL", K::Airport}}},
      {"JFK", {{"John F Kennedy Intl", "KJFK", K::Airport}}},
      {"YYZ", {{"Toronto Pearson", "CYYZ", K::Airport}}},
      {"LOND*",
       {{"London City", "EGLC", K::Airport},
        {"London Heathrow", "EGLL", K::Airport},
        {"London", "", K::City},
        {"Londonderry", "", K::City},
        {"LONDON", "LON", K::VOR},
        {"LONDON CITY", "LCY", K::NDB},
        {"LONDI", "", K::FIX},
        {"ABCDE", "", K::FIX}}},
      // A wildcard that matches an identifier does not end the search.
      {"EGL?", {{"London City", "EGLC", K::Airport}, {"London Heathrow", "EGLL", K::Airport}, {"EGLL VOR", "EGLL", K::VOR}}},
      {"ST.*", {{"ST. LOUIS LAMBERT", "KSTL", K::Airport}}},
      {"ST*", {{"ST. LOUIS LAMBERT", "KSTL", K::Airport}}},
      {"Paris", {{"Paris", "", K::City}}},
      {"LCY", {{"LONDON CITY", "LCY", K::NDB}}},
      {"NOWHERE", {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(Names(PlaceSearch(places, c.text)), c.hits);
  }
  // The hit carries the object's own position.
  const auto heathrow = PlaceSearch(places, "EGLL");
  ASSERT_EQ(heathrow.size(), 1u);
  EXPECT_EQ(heathrow[0].position, Position(-0.46, 51.48));
}

// One hit gives its name followed by " Airport" for an airport hit, and several hits give their
// count.
TEST(PlaceSearchTest, StatusTexts) {
  FakePlaces places = SamplePlaces();
  EXPECT_EQ(PlaceSearchStatus(PlaceSearch(places, "NOWHERE")), "No Locations found");
  EXPECT_EQ(PlaceSearchStatus(PlaceSearch(places, "EGLL")), "Location found. Map Center: London Heathrow Airport");
  EXPECT_EQ(PlaceSearchStatus(PlaceSearch(places, "LOND*")), "8 Locations found");
}

TEST(PlaceSearchTest, LongAirportNamesAreCutAndTitlesWithoutLineFeedStillMatch) {
  FakePlaces places;
  // A 150-character name is cut to its first 100 characters. A title without a line feed is taken
  // whole as the identifier, with an empty name.
  places.objects[PlaceKind::Airport] = {{"XXXX\n" + std::string(150, 'A'), Position(0, 0)}, {"YYYY", Position(1, 1)}};
  const auto hits = PlaceSearch(places, "A*");
  ASSERT_EQ(hits.size(), 1u);
  EXPECT_EQ(hits[0].name, std::string(100, 'A'));
  EXPECT_EQ(Names(PlaceSearch(places, "YYYY")), (std::vector<Found>{{"", "YYYY", PlaceKind::Airport}}));
}

}  // namespace
}  // namespace skyloom
