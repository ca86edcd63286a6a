// Local time and daylight saving over a fake position look-up and a small CR LF daylight-saving list.
#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <chrono>
#include <filesystem>
#include <fstream>

#include "RefDataFixture.h"
#include "refdata/CalendarRules.h"
#include "refdata/LocalTime.h"
#include "refdata/PositionLookup.h"
#include "refdata/ReferenceData.h"

namespace skyloom {
namespace {

using FakeLookup = GivenTitles;

// Parses "YYYY-MM-DDTHH:MM" with sscanf, records a test failure unless all five fields were read,
// and turns the civil time (seconds zero) into UTC seconds with ToUtcSeconds.
UtcSeconds At(const char* text) {
  int y, mo, d, h, mi;
  EXPECT_EQ(std::sscanf(text, "%d-%d-%dT%d:%d", &y, &mo, &d, &h, &mi), 5) << text;
  return ToUtcSeconds(CivilTime{y, mo, d, h, mi, 0});
}

// Converts degrees to globe units for both axes and leaves the third coordinate at zero, which is
// how every case below gives a position.
GUPoint Position(double lon, double lat) { return GUPoint{DegreesToGU(lon), DegreesToGU(lat), 0}; }

// The daylight-saving country list, upper case with CR LF line ends; the cases expect a
// case-insensitive match ("Germany" finds "GERMANY"), "Zealand" to find "NEW ZEALAND" and "Oman"
// not to match "ROMANIA".
constexpr const char* kList = "USA\r\nCANADA\r\nGERMANY\r\nROMANIA\r\nAUSTRALIA\r\nNEW ZEALAND\r\nCHILE\r\nBRAZIL\r\n";

// Each test gets its own temporary directory holding a fresh copy of the list, so a test may
// rewrite or delete it without touching the others.
class LocalTimeTest : public ::testing::Test {
 protected:
  void SetUp() override {
    path_ = dir_.path().toStdString() + "/D007.dat";
    testing::WriteText(path_, kList);
  }
  QTemporaryDir dir_;
  std::string path_;
};

// One row of the offset table: hoursWest counts hours west of UTC, so it is positive in the
// Americas and negative east of Greenwich; "New York summer" expects 4, that is 14400 seconds.
struct OffsetCase {
  const char* what;
  const char* zone;  // nullptr: no zone polygon
  const char* country;
  const char* state;
  double lon, lat;
  const char* utc;
  double hoursWest;
  bool summer;
};

// The switch cases sit one minute apart around 00:00 UTC on the switch day, so each checks the
// exact boundary: 2026-04-04T23:59 is still winter in New York and 2026-04-05T00:00 is summer.
TEST_F(LocalTimeTest, OffsetsFollowZoneCountryStateAndSeason) {
  const OffsetCase cases[] = {
      {"New York summer", "5", "USA", "New York", -74, 40.7, "2026-07-01T12:00", 4, true},
      {"New York winter", "5", "USA", "New York", -74, 40.7, "2026-12-01T12:00", 5, false},
      {"New York before spring switch", "5", "USA", "New York", -74, 40.7, "2026-04-04T23:59", 5, false},
      {"New York at spring switch", "5", "USA", "New York", -74, 40.7, "2026-04-05T00:00", 4, true},
      {"New York before autumn switch", "5", "USA", "New York", -74, 40.7, "2026-10-24T23:59", 4, true},
      {"New York at autumn switch", "5", "USA", "New York", -74, 40.7, "2026-10-25T00:00", 5, false},
      {"Arizona", "7", "USA", "Arizona", -112, 33.4, "2026-07-01T12:00", 7, false},
      {"Hawaii", "10", "USA", "Hawaii", -157.9, 21.3, "2026-07-01T12:00", 10, false},
      {"Saskatchewan", "6", "CANADA", "Saskatchewan", -106.6, 52.1, "2026-07-01T12:00", 6, false},
      {"Ontario", "5", "Canada", "Ontario", -79.4, 43.7, "2026-07-01T12:00", 4, true},
      {"Germany before March switch", "-1", "Germany", "", 8.6, 50, "2026-03-28T23:59", -1, false},
      {"Germany at March switch", "-1", "Germany", "", 8.6, 50, "2026-03-29T00:00", -2, true},
      {"Germany before October switch", "-1", "Germany", "", 8.6, 50, "2026-10-24T23:59", -2, true},
      {"Germany at October switch", "-1", "Germany", "", 8.6, 50, "2026-10-25T00:00", -1, false},
      {"Sydney November", "-10", "Australia", "New South Wales", 151.2, -33.9, "2026-11-15T00:00", -11, true},
      {"Sydney January", "-10", "Australia", "New South Wales", 151.2, -33.9, "2026-01-15T00:00", -11, true},
      {"Sydney before end of March", "-10", "Australia", "New South Wales", 151.2, -33.9, "2026-03-27T23:59", -11,
       true},
      {"Sydney at end of March", "-10", "Australia", "New South Wales", 151.2, -33.9, "2026-03-28T00:00", -10, false},
      {"Sydney July", "-10", "Australia", "New South Wales", 151.2, -33.9, "2026-07-01T00:00", -10, false},
      {"Queensland January", "-10", "Australia", "Queensland", 153, -27.5, "2026-01-15T00:00", -10, false},
      {"Western Australia January", "-8", "Australia", "Western Australia", 115.9, -31.9, "2026-01-15T00:00", -8,
       false},
      {"New Zealand January", "-12", "New Zealand", "", 174.8, -41.3, "2026-01-15T00:00", -13, true},
      {"Zealand finds New Zealand", "-12", "Zealand", "", 174.8, -41.3, "2026-01-15T00:00", -13, true},
      {"New Zealand last day", "-12", "New Zealand", "", 174.8, -41.3, "2026-03-19T23:59", -13, true},
      {"New Zealand season end", "-12", "New Zealand", "", 174.8, -41.3, "2026-03-20T00:00", -12, false},
      {"New Zealand season start", "-12", "New Zealand", "", 174.8, -41.3, "2026-10-04T00:00", -13, true},
      {"Chile January", "4", "Chile", "", -70.7, -33.4, "2026-01-15T00:00", 3, true},
      {"Chile season end", "4", "Chile", "", -70.7, -33.4, "2026-03-14T00:00", 4, false},
      {"Chile season start", "4", "Chile", "", -70.7, -33.4, "2026-10-12T00:00", 3, true},
      {"Brazil November", "3", "Brazil", "", -46.6, -23.5, "2026-11-01T00:00", 2, true},
      {"Brazil July", "3", "Brazil", "", -46.6, -23.5, "2026-07-01T00:00", 3, false},
      {"Brazil January", "3", "Brazil", "", -46.6, -23.5, "2026-01-15T00:00", 2, true},
      {"Brazil season end", "3", "Brazil", "", -46.6, -23.5, "2026-02-15T00:00", 3, false},
      {"listed southern country without own rule", "-2", "Romania", "", 26, -1, "2026-01-15T00:00", -2, false},
      {"zone 9 winter", "9", "USA", "Alaska", -150, 61.2, "2026-01-15T00:00", 9, false},
      {"zone 9 summer", "9", "USA", "Alaska", -150, 61.2, "2026-07-01T00:00", 8, true},
      {"zone 9 before window", "9", "USA", "Alaska", -150, 61.2, "2026-04-04T23:59", 9, false},
      {"open ocean 100 W", nullptr, "", "", -100, 10, "2026-07-01T00:00", 6, false},
      {"open ocean 7.5 W", nullptr, "", "", -7.5, 40, "2026-07-01T00:00", 0, false},
      {"open ocean 22.5 W", nullptr, "", "", -22.5, 40, "2026-07-01T00:00", 1, false},
      {"open ocean 150 E", nullptr, "", "", 150, 10, "2026-07-01T00:00", -10, false},
      {"60 N 150 W winter", nullptr, "", "", -150, 60, "2026-01-15T00:00", 9, false},
      {"60 N 150 W summer", nullptr, "", "", -150, 60, "2026-07-01T00:00", 8, true},
      {"zone title no number", "abc", "USA", "", -74, 40.7, "2026-07-01T00:00", 0, false},
      {"zone title with trailing text", "5x", "USA", "", -74, 40.7, "2026-07-01T00:00", 0, false},
      {"Oman is no Romania", "-4", "Oman", "", 58.4, 23.6, "2026-07-01T00:00", -4, false},
      {"Romania", "-2", "Romania", "", 26.1, 44.4, "2026-07-01T00:00", -3, true},
      {"country not listed", "-9", "Japan", "", 139.7, 35.7, "2026-07-01T00:00", -9, false},
      {"no country polygon", "-1", "", "", 8, 50, "2026-07-01T00:00", -1, false},
  };
  // The loop changes zone, country and state on this one lookup object between calls, and the
  // cases rely on rules seeing the new titles each time.
  FakeLookup lookup;
  LocalTimeRules rules(lookup, path_);
  for (const OffsetCase& c : cases) {
    SCOPED_TRACE(c.what);
    // A null zone means no zone polygon; the ocean cases then expect the offset from longitude in
    // 15-degree bands: -100 gives 6, 150 gives -10, -7.5 gives 0 and -22.5 gives 1.
    lookup.zone = c.zone ? std::optional<std::string>(c.zone) : std::nullopt;
    lookup.country = c.country;
    lookup.state = c.state;
    const ZoneOffset z = rules.ZoneOffsetAt(Position(c.lon, c.lat), At(c.utc));
    // hoursWest times 3600 as whole seconds; Sydney summer, -11, gives -39600.
    EXPECT_EQ(z.seconds, static_cast<std::int64_t>(c.hoursWest * 3600));
    EXPECT_EQ(z.summer, c.summer);
    // Local time is checked as the first instant minus the offset found for the second instant, so
    // the offset follows c.utc and not the converted time; for New York in summer, 12:00 minus
    // 14400 seconds is 08:00.
    EXPECT_EQ(rules.LocalTimeAt(Position(c.lon, c.lat), At("2026-06-01T12:00"), At(c.utc)),
              At("2026-06-01T12:00") - z.seconds);
  }
}

TEST_F(LocalTimeTest, MissingListMeansStandardTimeNotUtcAndIsReadAgainWhenItChanges) {
  FakeLookup lookup;
  lookup.zone = "5";
  lookup.country = "USA";
  const std::string other = dir_.path().toStdString() + "/none/D007.dat";
  // This path lies in a directory that does not exist, so the list cannot be read; New York in
  // July then keeps its standard 5 hours instead of falling to UTC, and the second call shows the
  // same answer.
  LocalTimeRules missing(lookup, other);
  EXPECT_EQ(missing.TimeZoneOffset(Position(-74, 40.7), At("2026-07-01T12:00")), 5 * 3600);
  EXPECT_EQ(missing.TimeZoneOffset(Position(-74, 40.7), At("2026-07-01T12:00")), 5 * 3600);

  LocalTimeRules rules(lookup, path_);
  lookup.country = "Germany";
  lookup.zone = "-1";
  // Germany in July with the list present: one hour of daylight saving, 3600 seconds.
  EXPECT_EQ(rules.DaylightSavingOffset(Position(8.6, 50), At("2026-07-01T12:00")), 3600);
  // The list loses Germany; a new modification time makes the rules read it again.
  testing::WriteText(path_, "USA\r\nCANADA\r\n");
  namespace fs = std::filesystem;
  // Pushing the modification time five seconds ahead makes the rewrite visible to the rules even
  // when both writes fall within the same file-time tick.
  fs::last_write_time(path_, fs::last_write_time(path_) + std::chrono::seconds(5));
  EXPECT_EQ(rules.DaylightSavingOffset(Position(8.6, 50), At("2026-07-01T12:00")), 0);
  // With the file gone Germany drops back to standard time, -3600, not to 0.
  fs::remove(path_);
  EXPECT_EQ(rules.TimeZoneOffset(Position(8.6, 50), At("2026-07-01T12:00")), -3600);
  // A file that reappears is read again without any time shift, and Germany's summer offset,
  // -7200, returns.
  testing::WriteText(path_, "GERMANY\r\n");
  EXPECT_EQ(rules.TimeZoneOffset(Position(8.6, 50), At("2026-07-01T12:00")), -7200);
}

// A country look-up that throws makes the whole offset 0, even though zone 5 is known.
TEST_F(LocalTimeTest, LookupFailureGivesOffsetZero) {
  class Throwing : public FakeLookup {
    std::string CountryTitle(const GUPoint&) override { throw Error("layer gone"); }
  } lookup;
  lookup.zone = "5";
  LocalTimeRules rules(lookup, path_);
  EXPECT_EQ(rules.TimeZoneOffset(Position(-74, 40.7), At("2026-07-01T12:00")), 0);
}

// LastWeekdayOfMonth gives midnight of the last such weekday: March 2026 gives Sunday the 29th,
// and leap February 2024 gives Sunday the 25th.
TEST(CalendarRulesTest, SeasonDays) {
  struct Case {
    int month, year, weekday, day;
  };
  const Case last[] = {
      {3, 2026, kSunday, 29}, {10, 2026, kSunday, 25}, {10, 2026, kSaturday, 31}, {3, 2026, kSaturday, 28},
      {4, 2026, kSunday, 26},  // 30-day month: from the 30th, not from a 31st that does not exist
      {6, 2026, kSaturday, 27}, {2, 2024, kSunday, 25}, {2, 2026, kSaturday, 28}, {10, 2025, kSaturday, 25},
  };
  for (const Case& c : last) {
    const CivilTime t = LastWeekdayOfMonth(c.month, c.year, c.weekday);
    EXPECT_EQ(t.year, c.year);
    EXPECT_EQ(t.month, c.month);
    EXPECT_EQ(t.day, c.day) << c.month << "/" << c.year;
    EXPECT_EQ(t.hour, 0);
  }
  // March 2026 begins on a Sunday, so the first Sunday is the 1st itself, not the 8th.
  const Case first[] = {{4, 2026, kSunday, 5}, {3, 2026, kSunday, 1}, {4, 2027, kSunday, 4}, {9, 2024, kSunday, 1}};
  for (const Case& c : first) EXPECT_EQ(FirstSundayOfMonth(c.month, c.year).day, c.day) << c.month << "/" << c.year;
  // 1 January 1970 was a Thursday and must give 5.
  EXPECT_EQ(WeekdayOf(1970, 1, 1), 5);
  EXPECT_EQ(WeekdayOf(2026, 12, 13), kSunday);
}

// Flight times are "YYYYMMDDHHMM" text taken as UTC and shifted by the airport's offset at now:
// 14:30 UTC at KJFK, 4 hours west in July, gives 10:30, and 01:30 the next day gives 21:30 the day
// before. An unknown airport, empty text or a seven-digit stamp give nullopt.
TEST_F(LocalTimeTest, LocalTimesOfFlightsNeedAKnownAirportAndATime) {
  testing::DataFolder data;
  ReferenceData reference(data.Dir());
  reference.DataModuleCreate();
  FakeLookup lookup;
  lookup.zone = "5";
  lookup.country = "USA";
  LocalTimeRules rules(lookup, path_);
  const UtcSeconds now = At("2026-07-01T12:00");
  EXPECT_EQ(LocalActualDeparture(rules, reference, "202607011430", "KJFK", now), At("2026-07-01T10:30"));
  EXPECT_EQ(LocalEstimatedArrival(rules, reference, "202607020130", "KJFK", now), At("2026-07-01T21:30"));
  EXPECT_EQ(LocalActualDeparture(rules, reference, "202607011430", "ZZZZ", now), std::nullopt);
  EXPECT_EQ(LocalEstimatedArrival(rules, reference, "", "KJFK", now), std::nullopt);
  EXPECT_EQ(LocalEstimatedArrival(rules, reference, "2026070", "KJFK", now), std::nullopt);
}

}  // namespace
}  // namespace skyloom
