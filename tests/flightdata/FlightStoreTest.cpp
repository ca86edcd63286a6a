/*
 * Checks how FlightStore reads fields out of fixed-column record lines built with Record.
 * In-flight 'A' records use the long layout and other states the short one. Unparsable numbers
 * fall back to neutral values, blocked identifiers are gated by a permitted list, and the map
 * index only counts once SetMapWindowOpen is called. Time arithmetic is done against the time
 * given to SetDataTime. Each test fills the store's lines directly through MutableLines, then
 * reads fields by line index; ParseDataTime's accepted and rejected texts are checked as well.
 */
#include <gtest/gtest.h>

#include "RecordBuilder.h"
#include "flightdata/FlightStore.h"
#include "platform/DateTime.h"

using namespace skyloom;
using skyloom::test::Record;

namespace {

// Sets the lines wholesale, without any loader, so each test controls the exact text the accessors
// see.
FlightStore StoreOf(std::vector<std::string> lines) {
  FlightStore s;
  s.MutableLines() = std::move(lines);
  return s;
}

}  // namespace

TEST(FlightStore, InFlightRecordFields) {
  Record r;
  r.speed = "0480";
  // The six digits after the last column are the map index: "000007" reads as 7 once the map
  // window is open.
  FlightStore s = StoreOf({r.Line() + "000007"});
  s.SetMapWindowOpen(true);
  EXPECT_EQ(s.State(0), "A");
  EXPECT_EQ(s.FlightId(0), "BAW117");
  EXPECT_EQ(s.Origin(0), "EGLL");
  EXPECT_EQ(s.Destination(0), "KJFK");
  EXPECT_EQ(s.ScheduledDeparture(0), "202612130900");
  EXPECT_EQ(s.EstimatedArrival(0), "202612131605");
  EXPECT_DOUBLE_EQ(s.Longitude(0), -40.1234);
  EXPECT_DOUBLE_EQ(s.Latitude(0), 51.5);
  EXPECT_EQ(s.AircraftType(0), "B744");
  EXPECT_EQ(s.Altitude(0), "35000");
  // "0480" fills the four speed columns as written; GroundSpeed strips the leading zero.
  EXPECT_EQ(s.GroundSpeed(0), "480");  // leading zero dropped
  EXPECT_EQ(s.Heading(0), "270");
  EXPECT_EQ(s.Registration(0), "G-BNLA");
  EXPECT_EQ(s.PositionSource(0), "ZKNW");
  EXPECT_EQ(s.Progress(0), "45");
  EXPECT_EQ(s.StatusText(0), "ACruise");
  EXPECT_EQ(s.DepartureTimeValue(0), "20261213091200A");
  EXPECT_EQ(s.ArrivalTimeValue(0), "20261213160500E");
  EXPECT_EQ(s.MapIndex(0), 7);
  EXPECT_EQ(s.SourceClass(0), "2");
}

TEST(FlightStore, OtherRecordsUseTheShortLayout) {
  Record p = skyloom::test::Planned("AAL100");
  p.progress = "12";
  FlightStore s = StoreOf({p.Line() + "123456"});
  s.SetMapWindowOpen(true);
  EXPECT_EQ(s.AircraftType(0), "A321");
  EXPECT_EQ(s.Registration(0), "N100AA");
  EXPECT_EQ(s.Progress(0), "12");
  EXPECT_EQ(s.StatusText(0), "PPlanned");
  EXPECT_EQ(s.DepartureTimeValue(0), "20261213091200A");
  EXPECT_EQ(s.ArrivalTimeValue(0), "20261213160500E");
  EXPECT_EQ(s.MapIndex(0), -1) << "a record not in flight has no map index, whatever its line ends with";
  EXPECT_EQ(s.SourceClass(0), "0");
}

// An identifier starting with '#' reads as "BLOCKED" and hides the registration. It shows only
// once the permitted list holds the bare identifier followed by a comma. "N123A," is a prefix of
// "N123AB" but does not count.
TEST(FlightStore, BlockedIdentifierShowsOnlyWhenPermitted) {
  Record r;
  r.id = "#N123AB";
  r.registration = "N123AB";
  FlightStore s = StoreOf({r.Line()});
  EXPECT_EQ(s.FlightId(0), "BLOCKED");
  EXPECT_EQ(s.Registration(0), "");
  s.SetPermittedBlockedIds("N999ZZ,N123A,");
  EXPECT_EQ(s.FlightId(0), "BLOCKED") << "the identifier must be followed by a comma";
  s.SetPermittedBlockedIds("N999ZZ,N123AB,");
  EXPECT_EQ(s.FlightId(0), "N123AB");
  EXPECT_EQ(s.Registration(0), "N123AB");
}

// Latitude or longitude that fails to parse or equals -99.99 gives 0, while "1e1" parses to 10. A
// speed loses its leading zeros, and non-numeric text gives "". A negative rate trends "-", a
// positive one "+", all zeros "0", and unparsable text such as "x-1" is passed through.
// SourceClass is "0" in every row whose position fell back.
TEST(FlightStore, NumericFieldsFallBackToNeutralValues) {
  struct Case {
    std::string lat, lon, speed, vrate;
    double wantLat, wantLon;
    std::string wantSpeed, wantTrend, wantSourceClass;
  } cases[] = {
      {"-99.99", "-99.99", "480", "-300", 0, 0, "480", "-", "0"},
      {"51.5", "1e1", "abc", "00000", 51.5, 10, "", "0", "2"},
      {"12.3.4", "1,5", "", "", 0, 0, "", "", "0"},
      {"+45.25", "-0.5", "-12", "12", 45.25, -0.5, "-12", "+", "2"},
      {"inf", "nan", "0042", "x-1", 0, 0, "42", "x-1", "0"},
  };
  for (const auto& c : cases) {
    Record r;
    r.lat = c.lat;
    r.lon = c.lon;
    r.speed = c.speed;
    r.vrate = c.vrate;
    FlightStore s = StoreOf({r.Line()});
    SCOPED_TRACE(r.Line());
    EXPECT_DOUBLE_EQ(s.Latitude(0), c.wantLat);
    EXPECT_DOUBLE_EQ(s.Longitude(0), c.wantLon);
    EXPECT_EQ(s.GroundSpeed(0), c.wantSpeed);
    EXPECT_EQ(s.VerticalTrend(0), c.wantTrend);
    EXPECT_EQ(s.SourceClass(0), c.wantSourceClass);
  }
}

// With a valid position, ZKNW gives class 2 and FPLA class 3; any other source, empty included,
// gives 1.
TEST(FlightStore, SourceClassBySource) {
  for (auto [source, want] : {std::pair{"ZKNW", "2"}, {"FPLA", "3"}, {"XADS", "1"}, {"", "1"}}) {
    Record r;
    r.source = source;
    EXPECT_EQ(StoreOf({r.Line()}).SourceClass(0), want) << source;
  }
}

// Lines shorter than a column give empty text or 0 instead of failing. MergeKey is whatever
// follows the state character, so "P" gives "".
TEST(FlightStore, ShortLinesGiveWhatTheColumnsHold) {
  FlightStore s = StoreOf({"", "ABAW1", "P"});
  s.SetMapWindowOpen(true);
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(s.Destination(i), "");
    EXPECT_EQ(s.StatusText(i), "");
    EXPECT_DOUBLE_EQ(s.Latitude(i), 0);
    EXPECT_EQ(s.MergeKey(i), i == 0 ? "" : s.Get(i).substr(1));
  }
  EXPECT_EQ(s.FlightId(1), "BAW1");
  EXPECT_EQ(s.MapIndex(1), -1) << "the last six characters 'ABAW1' are not a number";
}

TEST(FlightStore, MapIndexNeedsAnOpenMapWindow) {
  // "000042" reads as 42 only after the window is opened; six blanks give -1.
  FlightStore s = StoreOf({Record().Line() + "000042", Record().Line() + "      "});
  EXPECT_EQ(s.MapIndex(0), -1);
  s.SetMapWindowOpen(true);
  EXPECT_EQ(s.MapIndex(0), 42);
  EXPECT_EQ(s.MapIndex(1), -1) << "blank map index";
}

// The key keeps the padding: a 10-column identifier, a 4-column origin and a 10-column
// registration, e.g. "BAW117" plus four blanks, then "EGLL", then "G-BNLA" plus four blanks.
TEST(FlightStore, MergeKeyIsUntrimmedIdOriginRegistration) {
  Record a;
  Record p = skyloom::test::Planned("AAL100");
  FlightStore s = StoreOf({a.Line(), p.Line(), "   "});
  EXPECT_EQ(s.MergeKey(0), "BAW117    EGLLG-BNLA    ");
  EXPECT_EQ(s.MergeKey(1), "AAL100    EGLLN100AA    ");
  EXPECT_EQ(s.MergeKey(2), "");
}

// With data time 10:15, actual departure 09:12 gives 01:03 and estimated arrival 16:05 gives
// 05:50. Across midnight, 23:50 to 00:10 gives 00:20. A departure 45 minutes after the data time
// shows as 23:15, while an arrival already past, an empty or unparsable time, or month 13 show
// 00:00.
TEST(FlightStore, TimeSinceDepartureAndToArrival) {
  struct Case {
    std::string dataTime, actualDep, estArr, since, toArrival;
  } cases[] = {
      {"202612131015", "202612130912", "202612131605", "01:03", "05:50"},
      {"202612140010", "202612132350", "202612140100", "00:20", "00:50"},  // across midnight
      {"202612131015", "", "garbage", "00:00", "00:00"},
      {"202612131015", "202612131100", "202612131000", "23:15", "00:00"},  // departure after data time; arrival past
      {"202612131015", "202613131100", "202612131015", "00:00", "00:00"},  // month 13 does not parse
  };
  for (const auto& c : cases) {
    Record r;
    r.actualDep = c.actualDep;
    r.estArr = c.estArr;
    FlightStore s = StoreOf({r.Line()});
    s.SetDataTime(ParseDataTime(c.dataTime));
    SCOPED_TRACE(c.dataTime + " " + c.actualDep + " " + c.estArr);
    EXPECT_EQ(FormatDurationHHNN(s.TimeSinceDeparture(0)), c.since);
    EXPECT_EQ(FormatDurationHHNN(s.TimeToArrival(0)), c.toArrival);
  }
}

TEST(FlightStore, IndexOfFlightIdFindsTheFirst) {
  Record a, b;
  b.id = "DLH400";
  FlightStore s = StoreOf({b.Line(), a.Line(), a.Line()});
  // The asked identifier is trimmed, and of two equal records the first index wins; an unknown
  // identifier gives -1.
  EXPECT_EQ(s.IndexOfFlightId("  BAW117 "), 1);
  EXPECT_EQ(s.IndexOfFlightId("XXX1"), -1);
}

TEST(ParseDataTime, ValidAndInvalidTexts) {
  // Seconds in a 14-digit text are not kept: "20240229235959" comes out at :00. A leap day parses
  // in 2024.
  EXPECT_EQ(FormatUtc(ParseDataTime("202602281359"), "yyyy-mm-dd hh:nn:ss"), "2026-02-28 13:59:00");
  EXPECT_EQ(FormatUtc(ParseDataTime("20240229235959"), "yyyy-mm-dd hh:nn:ss"), "2024-02-29 23:59:00");
  // Each bad text throws EConvertError: empty, too short, 29 February in 2026, hour 24, minute 60,
  // a letter among the digits, or a leading blank.
  for (const char* bad : {"", "20260229", "202602291200", "202612132400", "202612131260", "2026121310a0", " 02612131015"})
    EXPECT_THROW(ParseDataTime(bad), EConvertError) << bad;
}
