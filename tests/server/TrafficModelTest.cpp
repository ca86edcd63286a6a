// The traffic model and the record writer: exact columns, every state, plausible motion; and the server's
// option and reference table parsing.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <set>

#include "flightdata/FlightStore.h"
#include "server/FlightRecordWriter.h"
#include "server/ServerOptions.h"
#include "server/ServerReplies.h"
#include "server/TrafficModel.h"

namespace skyloom::server {
namespace {

// A fixed simulated "now"; At builds other instants on the same day, so the expected columns below
// can be written out as digits (At(1, 20, 5) renders as 20261213012005).
const UtcSeconds kT = ToUtcSeconds(CivilTime{2026, 12, 13, 14, 0, 0});
UtcSeconds At(int h, int m, int s = 0) { return ToUtcSeconds(CivilTime{2026, 12, 13, h, m, s}); }

TEST(FlightRecordWriterTest, WritesTheExactColumns) {
  FlightState a;
  a.state = 'A';
  a.id = "UAL901";
  a.origin = "KSFO";
  a.destination = "EGLL";
  a.scheduledDeparture = At(1, 0);
  a.actualDeparture = At(1, 20);
  a.scheduledArrival = At(11, 20);
  a.estimatedArrival = At(11, 30);
  a.hasPosition = true;
  a.lon = -122.37494;
  a.lat = 5.5;
  a.type = "B789";
  a.altitudeFt = 900;
  a.speedKt = 48;
  a.heading = 5;
  a.verticalRate = -300;
  a.registration = "N29961";
  a.source = "ZKNW";
  a.progress = 7;
  a.status = "Descend";
  a.departureValue = At(1, 20, 5);
  a.departureMark = 'A';
  a.arrivalValue = At(11, 30);
  a.arrivalMark = 'E';
  // The planned copy keeps every other column of a, so any difference in its expected text comes
  // only from the fields changed here.
  FlightState p = a;
  p.state = 'P';
  // A zero time renders as twelve blanks, as the planned record's actual-departure and
  // estimated-arrival columns show.
  p.actualDeparture = p.estimatedArrival = 0;
  p.status = "Planned";
  p.progress = 0;
  p.departureMark = 'S';
  FlightState none = a;
  // Without a position the longitude and latitude columns keep their width but hold -99.99, and a
  // zero vertical rate prints as 00000; the other columns are unchanged from a.
  none.hasPosition = false;
  none.verticalRate = 0;

  struct Case {
    const FlightState* f;
    const char* line;
  } cases[] = {
      {&a, "AUAL901    KSFOEGLL202612130100202612130120202612131120202612131130-122.3749  5.5000B78900900  48005 -300"
           "N29961    ZKNW  7          ADescend  20261213012005A20261213113000E"},
      {&p, "PUAL901    KSFOEGLL202612130100            202612131120            B789N29961          0          "
           "PPlanned  20261213012005S20261213113000E"},
      {&none, "AUAL901    KSFOEGLL202612130100202612130120202612131120202612131130   -99.99  -99.99B78900900  4800500000"
              "N29961    ZKNW  7          ADescend  20261213012005A20261213113000E"},
  };
  // Worked columns from a: longitude -122.37494 prints as -122.3749, latitude 5.5 as "  5.5000",
  // altitude 900 as 00900, speed 48 as "  48", heading 5 as 005, and vertical rate -300 as "
  // -300".
  for (const Case& c : cases) {
    std::string line = FormatFlightRecord(*c.f);
    EXPECT_EQ(line, c.line);
    // Only airborne records carry the position, motion and source columns, so they are 34
    // characters longer than the others; the record without a position still has the full airborne
    // width.
    EXPECT_EQ(line.size(), c.f->state == 'A' ? 172u : 138u);
  }
}

TEST(FlightRecordWriterTest, FileHasHeaderEndLineAndTrailer) {
  // The third argument is the flight count (6000 below yields 6000 flights), so this file should
  // hold 30 records.
  TrafficModel model(ReferenceData::Builtin(), 5, 30);
  std::string text = FormatFlightDataText(At(14, 0, 30), model.Snapshot(At(14, 0, 30)));
  std::vector<std::string> lines;
  // Only lines ending in CRLF are collected, so the trailer also has to end with CRLF to be
  // counted.
  for (std::size_t p = 0, e; (e = text.find("\r\n", p)) != std::string::npos; p = e + 2) lines.push_back(text.substr(p, e - p));
  // 33 lines: one header, the 30 records, the '#' end line and the trailer.
  ASSERT_EQ(lines.size(), 33u);
  // The header's time stamp starts after its first character, in yyyymmddhhmmss form.
  EXPECT_EQ(lines[0].substr(1, 14), "20261213140030");
  EXPECT_EQ(lines[31][0], '#');
  EXPECT_EQ(lines[32].substr(0, 7), "TRAILER");

  FlightState x = model.Extras(kT)[0];
  // Each blocked identifier is followed by a comma, then ';' and the records; with neither
  // identifiers nor records the result is ";;", and identifiers without records give the list
  // alone.
  EXPECT_EQ(FormatBlockedList({"N1AB", "D-EXYZ"}, {x}), "N1AB,D-EXYZ,;" + FormatFlightRecord(x));
  EXPECT_EQ(FormatBlockedList({}, {}), ";;");
  EXPECT_EQ(FormatBlockedList({"N1AB"}, {}), "N1AB,");
}

TEST(TrafficModelTest, SnapshotHoldsEveryStateWithPlausibleValues) {
  TrafficModel model(ReferenceData::Builtin(), 1, 6000);
  auto flights = model.Snapshot(kT);
  ASSERT_EQ(flights.size(), 6000u);
  std::map<char, int> states;
  std::set<std::string> sources, ids;
  int ga = 0, blocked = 0;
  for (const FlightState& f : flights) {
    states[f.state]++;
    EXPECT_TRUE(ids.insert(f.id).second) << "duplicate identifier " << f.id;
    EXPECT_NE(f.origin, f.destination);
    EXPECT_LE(f.id.size(), 10u);
    EXPECT_LE(f.scheduledDeparture, f.scheduledArrival);
    // Scheduled departures fall on five-minute boundaries (300 seconds).
    EXPECT_EQ(f.scheduledDeparture % 300, 0) << f.id;
    const FlightSlot& slot = model.Slots()[static_cast<std::size_t>(f.slot)];
    // A negative airline index marks general aviation, whose identifier is its registration, with
    // '#' in front when the slot is blocked.
    if (slot.airline < 0) {
      ++ga;
      EXPECT_EQ(f.id, (slot.blocked ? "#" : "") + f.registration);
    }
    // Blocked flights are counted by the '#' prefix across every slot, not only general aviation.
    blocked += f.id[0] == '#';
    if (f.state == 'P') {
      EXPECT_EQ(f.actualDeparture, 0);
    }
    // Motion and timing checks apply only to airborne flights.
    if (f.state != 'A') continue;
    // A flight's aircraft type comes from its slot, and that type's cruise level caps its
    // altitude.
    const AircraftType& type = model.Reference().types[static_cast<std::size_t>(slot.type)];
    sources.insert(f.source);
    EXPECT_GT(f.actualDeparture, 0);
    EXPECT_LE(f.actualDeparture, kT);
    EXPECT_GT(f.estimatedArrival, kT);
    EXPECT_LE(f.altitudeFt, type.cruiseFt);
    EXPECT_GE(f.speedKt, 100);
    EXPECT_LT(f.speedKt, 700);
    EXPECT_GE(f.heading, 0);
    EXPECT_LT(f.heading, 360);
    EXPECT_GE(f.progress, 0);
    EXPECT_LE(f.progress, 100);
    if (f.status == "Climb") {
      EXPECT_GT(f.verticalRate, 0) << f.id;
    }
    if (f.status == "Descend") {
      EXPECT_LT(f.verticalRate, 0) << f.id;
    }
    // Level-flight statuses need a zero vertical rate and at least 3000 ft.
    if (f.status == "Cruise" || f.status == "Active" || f.status == "In-Flight" || f.status == "Leveled") {
      EXPECT_EQ(f.verticalRate, 0) << f.id;
      EXPECT_GE(f.altitudeFt, 3000) << f.id;
    }
  }
  // 6000 flights should hold every state letter; D and U are checked only as a pair.
  for (char s : {'P', 'A', 'L', 'K', 'T', 'C'}) EXPECT_GT(states[s], 0) << s;
  EXPECT_GT(states['D'] + states['U'], 0);
  EXPECT_GT(states['A'], 1500);
  for (const char* s : {"ZKNW", "FPLA"}) EXPECT_TRUE(sources.count(s)) << s;
  EXPECT_GT(sources.size(), 2u);
  EXPECT_GT(ga, 200);
  EXPECT_GT(blocked, 10);
  EXPECT_FALSE(model.PermittedIds().empty());
}

TEST(TrafficModelTest, FlightsMoveAlongTheirHeading) {
  TrafficModel model(ReferenceData::Builtin(), 2, 400);
  int checked = 0;
  for (int i = 0; i < 400; ++i) {
    FlightState a = model.StateAt(i, kT), b = model.StateAt(i, kT + 120);
    // Flights that land, change leg or lack a position between the two samples are skipped, since
    // their motion would not follow one heading.
    if (a.state != 'A' || b.state != 'A' || !a.hasPosition || !b.hasPosition || a.leg != b.leg) continue;
    ++checked;
    // 120 seconds is 1/30 hour: at 480 kt the expected distance is 16 NM, with a tolerance of 16 ×
    // 0.6 + 1 = 10.6 NM.
    double moved = DistanceNm({a.lat, a.lon}, {b.lat, b.lon});
    // Two minutes at the reported speed, give or take the climb and the wind.
    EXPECT_NEAR(moved, a.speedKt / 30.0, a.speedKt / 30.0 * 0.6 + 1) << a.id;
    double course = CourseDeg({a.lat, a.lon}, {b.lat, b.lon});
    // Wraps the difference into 0..180 degrees: a course of 359 against a heading of 1 gives
    // fmod(898, 360) = 178, so |178 − 180| = 2.
    double diff = std::fabs(std::fmod(course - a.heading + 540.0, 360.0) - 180.0);
    EXPECT_LT(diff, 5.0) << a.id;
    EXPECT_GE(b.progress, a.progress);
  }
  EXPECT_GT(checked, 50);
}

TEST(ReplyTextTest, RouteCoordinates) {
  struct {
    LatLon p;
    const char* text;
  } cases[] = {{{45.5, -73.75}, "4530N07345W"}, {{-33.9461, 151.1772}, "3357S15111E"}, {{0, 0}, "0000N00000E"},
               {{51.99999, -0.00001}, "5200N00000W"}};
  // Minutes are rounded, not truncated: 0.9461° × 60 = 56.77 gives 57, and 51.99999 rounds up to
  // 60 minutes, which carries into 5200; a longitude that rounds to zero still keeps its W.
  for (auto& c : cases) EXPECT_EQ(RouteCoordinate(c.p), c.text);
}

TEST(ServerOptionsTest, ParsesOptionsAndRejectsBadValues) {
  ServerOptions o;
  // A false result means the options parsed; each bad list below must give a true result.
  EXPECT_FALSE(ParseServerOptions({"--port", "0", "--flights", "100000", "--clock", "202612131405", "--time-scale",
                                   "60", "--location", "50.03,8.57", "--fault", "refusal=0.25", "--fault", "slow",
                                   "--mode", "2", "--interval", "0.5"},
                                  o));
  EXPECT_EQ(o.port, 0);
  EXPECT_EQ(o.flights, 100000);
  // The 12-digit clock is yyyymmddhhmm, so 202612131405 is 14:05 on the test day.
  EXPECT_EQ(*o.clock, At(14, 5));
  EXPECT_EQ(o.timeScale, 60);
  EXPECT_EQ(o.location.lat, 50.03);
  EXPECT_EQ(o.faults[static_cast<std::size_t>(Fault::Refusal)], 0.25);
  // A fault named without "=value" is set to 1.0.
  EXPECT_EQ(o.faults[static_cast<std::size_t>(Fault::Slow)], 1.0);
  EXPECT_EQ(o.mode, 2);
  for (std::vector<std::string> bad : std::vector<std::vector<std::string>>{
           {"--port", "70000"}, {"--clock", "202613131400"}, {"--clock", "2026121314"}, {"--location", "91,0"},
           {"--fault", "nosuch"}, {"--fault", "refusal=2"}, {"--mode", "12"}, {"--flights"}, {"--bogus"}}) {
    ServerOptions x;
    // Rejected: port above 65535, month 13, a clock short of 12 digits, latitude 91, an unknown
    // fault, a fault rate of 2, mode 12, an option without its value and an unknown option.
    EXPECT_TRUE(ParseServerOptions(bad, x)) << bad[0];
  }
}

// Traffic as a real airport sees it, with a full airline table and thousands of small fields as the data
// folder brings them: a big airport's airline flights are mostly the big carriers of its region (not hundreds
// of table names drawn at random), general aviation hops between nearby fields, mostly small ones, and the
// same seed gives the same traffic.
TEST(TrafficModelTest, AirlinesAndGeneralAviationFlyWhereTheyBelong) {
  ReferenceData ref = ReferenceData::Builtin();
  for (int i = 0; i < 700; ++i) {
    // Generated codes end in Q: i = 27 gives "BBQ".
    std::string code = {static_cast<char>('A' + i / 26 % 26), static_cast<char>('A' + i % 26), 'Q'};
    ref.airlines.push_back(Airline{code, "", "Table airline", "N", {}, 1, false});
  }
  for (int i = 0; i < 3000; ++i) {  // small fields spread over North America and Europe
    const bool us = i % 2 == 0;
    // Worked case i = 1 (European): latitude 42 + 37/100 = 42.37, longitude -5 + 0.53 × 0.6 =
    // -4.682, code "EAAB".
    const double lat = (us ? 30 : 42) + (i * 37 % 1700) / 100.0;
    const double lon = (us ? -120 : -5) + (i * 53 % 4000) / 100.0 * (us ? 1.2 : 0.6);
    const std::string icao = std::string(us ? "K" : "E") + static_cast<char>('A' + i / 676 % 26) +
                             static_cast<char>('A' + i / 26 % 26) + static_cast<char>('A' + i % 26);
    // The last field, 0, is the weight the check below treats as a small field.
    ref.airports.push_back(Airport{icao, "", "Field", "", "", {lat, lon}, 0});
  }
  // Reindexing is needed before AirportIndex can find the appended fields.
  ref.Reindex();
  const TrafficModel model(ref, 7, 6000);
  const int jfk = ref.AirportIndex("KJFK");
  ASSERT_GE(jfk, 0);

  int atJfk = 0, byHubCarrier = 0, ga = 0, gaNear = 0, gaSmall = 0;
  for (const FlightSlot& s : model.Slots()) {
    // Extra slots are left out of the route statistics.
    if (s.extra) continue;
    const Airport& from = ref.airports[static_cast<std::size_t>(s.from)];
    const Airport& to = ref.airports[static_cast<std::size_t>(s.to)];
    if (s.airline >= 0 && (s.from == jfk || s.to == jfk)) {
      ++atJfk;
      if (!ref.airlines[static_cast<std::size_t>(s.airline)].hubs.empty()) ++byHubCarrier;
    }
    if (s.airline < 0) {
      ++ga;
      if (DistanceNm(from.pos, to.pos) <= 600) ++gaNear;
      if (from.weight == 0 || to.weight == 0) ++gaSmall;
    }
  }
  ASSERT_GT(atJfk, 20);
  // Ratios are compared by cross-multiplying to stay in integers: at least 80% of airline flights
  // touching KJFK must belong to carriers with hubs.
  EXPECT_GE(byHubCarrier * 10, atJfk * 8) << byHubCarrier << " of " << atJfk << " flights at KJFK";
  ASSERT_GT(ga, 100);
  // At least 95% of general aviation legs within 600 NM, and at least 80% touching a zero-weight
  // field.
  EXPECT_GE(gaNear * 100, ga * 95) << gaNear << " of " << ga << " general aviation legs within 600 NM";
  EXPECT_GE(gaSmall * 100, ga * 80) << gaSmall << " of " << ga << " general aviation legs at small fields";

  // Building again with the same seed and inputs must reproduce every slot's identifier and route.
  const TrafficModel again(ref, 7, 6000);
  ASSERT_EQ(again.Slots().size(), model.Slots().size());
  for (std::size_t i = 0; i < model.Slots().size(); ++i) {
    EXPECT_EQ(again.Slots()[i].idOut, model.Slots()[i].idOut);
    EXPECT_EQ(again.Slots()[i].from, model.Slots()[i].from);
    EXPECT_EQ(again.Slots()[i].to, model.Slots()[i].to);
  }
}

TEST(ReferenceDataTest, DataFolderTablesAddToTheBuiltinSet) {
  // The process id keeps concurrent runs from sharing a folder.
  auto dir = std::filesystem::temp_directory_path() / ("skyloom-server-ref-" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir);
  {
    std::ofstream(dir / "D004.dat") << "\"IDENT4\",\"IDENT3\",\"NAME\",\"CITY\",\"STATE\",\"COUNTRY\",\"FAC\",\"LAT\",\"LONG\"\r\n"
                                       "\"KJFK\",\"JFK\",\"Kennedy, NY\",\"New York\",\"NY\",\"United States\",\"APT\",\"40.5\",\"-73.5\"\r\n"
                                       "\"EDDP\",\"LEJ\",\"Leipzig/Halle\",\"Leipzig\",\"\",\"Germany\",\"APT\",\"51.4239\",\"12.2364\"\r\n"
                                       "\"BAD\",\"XX\",\"short codes\",\"\",\"\",\"\",\"APT\",\"1\",\"1\"\r\n"
                                       "\"EDDQ\",\"QQQ\",\"no position\",\"\",\"\",\"\",\"APT\",\"x\",\"1\"\r\n";
    std::ofstream(dir / "D003.dat") << "THREECODE,TWOCODE,AIRLINE,MAINAIRLINE\nDLH,LH,Deutsche Lufthansa AG,1\nXYZ,XY,Zed Air,1\nABC,AB,Minor,0\n";
  }
  ReferenceData d = ReferenceData::Load(dir.string());
  // The folder is removed before any assertion can stop the test and leave it behind.
  std::filesystem::remove_all(dir);
  ReferenceData builtin = ReferenceData::Builtin();
  // Only EDDP adds an airport: the KJFK row replaces the built-in entry (its latitude becomes
  // 40.5), BAD is dropped for its short codes and EDDQ for its unreadable latitude.
  ASSERT_EQ(d.airports.size(), builtin.airports.size() + 1);
  // Airports can also be found by their three-letter code.
  const Airport& jfk = d.airports[static_cast<std::size_t>(d.AirportIndex("JFK"))];
  EXPECT_EQ(jfk.pos.lat, 40.5);
  EXPECT_EQ(jfk.name, "Kennedy  NY");  // commas would break the ","-separated replies
  EXPECT_EQ(d.airports[static_cast<std::size_t>(d.AirportIndex("EDDP"))].city, "Leipzig");
  EXPECT_EQ(d.AirportIndex("EDDQ"), -1);
  // Of the three airline rows only XYZ adds an entry; DLH adds none and ABC, with main flag 0, is
  // left out.
  EXPECT_EQ(d.airlines.size(), builtin.airlines.size() + 1);
  EXPECT_EQ(d.airlines.back().icao, "XYZ");
  // A folder without tables leaves the built-in set as it is.
  EXPECT_EQ(ReferenceData::Load("/nonexistent").airports.size(), builtin.airports.size());
}

}  // namespace
}  // namespace skyloom::server
