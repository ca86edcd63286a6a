// Every reply of the running server, read back with the client's own request builder, reply decoding,
// container reader and loader.
#include <gtest/gtest.h>

#include <cmath>

#include "flightdata/FlightDataFile.h"
#include "flightdata/FlightLoader.h"
#include "platform/DateTime.h"
#include "platform/Text.h"
#include "ServerTestSupport.h"

namespace skyloom::server::testing {
namespace {

// Splits the decoded reply into lines, trims each and drops the blank ones, so indexes count only
// lines with content.
std::vector<std::string> ReplyLines(const std::string& decoded) {
  std::vector<std::string> lines, out;
  SplitLines(decoded, lines);
  for (auto& l : lines)
    if (!Trim(l).empty()) out.push_back(Trim(l));
  return out;
}

// The client's reading of the status line: from "http" after the first "- http", cut after ".txt.ant".
std::string FileAddress(const std::string& line) {
  // p + 2 skips "- " so the address starts at "http", and e + 8 keeps the whole ".txt.ant". A line
  // missing either part gives an empty address.
  auto p = line.find("- http");
  if (p == std::string::npos) return {};
  std::string a = Trim(line.substr(p + 2));
  auto e = a.find(".txt.ant");
  return e == std::string::npos ? std::string() : a.substr(0, e + 8);
}

// The client's reading of a weather announcement: after "- ", cut after three characters following ".anz".
std::string ArchiveAddress(const std::string& line) {
  // The check looks for "- http", but the cut starts after the first "- " anywhere in the line. e
  // + 7 keeps ".anz" and the three characters after it.
  if (line.find("- http") == std::string::npos) return {};
  std::string a = Trim(line.substr(line.find("- ") + 2));
  auto e = a.find(".anz");
  return e == std::string::npos ? std::string() : a.substr(0, e + 7);
}

// All tests share one server, started once for the suite, and one request builder carrying the
// user given here. A test that advances the server changes what later tests see.
class ServerRepliesTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    server_ = new FlightDataServer(TestOptions());
    ASSERT_GT(server_->Start(), 0);
    requests_ = ServerRequests(ScriptAddress(server_->Port()), "pilot one@example.com");
  }
  static void TearDownTestSuite() {
    delete server_;
    server_ = nullptr;
  }
  // An address that gives no body yields an empty string, so callers fail on their size checks.
  static std::string Decoded(const std::string& address) {
    auto body = Get(address);
    return body ? DecodeReply(*body) : std::string();
  }
  static FlightDataServer* server_;
  static ServerRequests requests_;
};
FlightDataServer* ServerRepliesTest::server_ = nullptr;
ServerRequests ServerRepliesTest::requests_;

TEST_F(ServerRepliesTest, StatusReplyAnnouncesFileAndWeatherArchivesForBothRequestTypes) {
  // Both request types must give a first line with status "0" and a file address on the server's
  // loopback port ending in ".txt.ant". Weather archive lines must follow at indexes 2 and 3.
  for (int type : {0, 1}) {
    SCOPED_TRACE(type);
    auto lines = ReplyLines(Decoded(requests_.FlightDataCheck(type)));
    ASSERT_GE(lines.size(), 4u);
    EXPECT_EQ(lines[0][0], '0');
    std::string file = FileAddress(lines[0]);
    EXPECT_TRUE(StartsWith(file, "http://127.0.0.1:" + std::to_string(server_->Port()) + "/")) << file;
    EXPECT_EQ(file.substr(file.size() - 8), ".txt.ant");
    for (int i : {2, 3}) {
      std::string a = ArchiveAddress(lines[static_cast<std::size_t>(i)]);
      ASSERT_FALSE(a.empty()) << lines[static_cast<std::size_t>(i)];
      // The archive name begins after "Images/", and its first 12 characters must parse as a data
      // time.
      std::string name = a.substr(a.find("Images/") + 7);
      // The archive's name begins with its time stamp; the four characters before ".anz" are hhnn.
      EXPECT_NO_THROW(ParseDataTime(name.substr(0, 12))) << name;
      const std::string& l = lines[static_cast<std::size_t>(i)];
      EXPECT_EQ(l.substr(l.find(".anz") - 4, 4), "1400");
    }
    // The two archive lines must announce different archives.
    EXPECT_NE(ArchiveAddress(lines[2]), ArchiveAddress(lines[3]));
  }
}

TEST_F(ServerRepliesTest, FlightDataFileLoadsWithTheModelsCountsAndBlockedList) {
  auto lines = ReplyLines(Decoded(requests_.FlightDataCheck(0)));
  ASSERT_FALSE(lines.empty());
  auto bytes = Get(FileAddress(lines[0]));
  ASSERT_TRUE(bytes.has_value());
  // The container must start with "AACS" before the client's reader opens it.
  ASSERT_EQ(bytes->substr(0, 4), "AACS");

  Tfligmodu mod;
  HttplibFetcher fetcher;
  mod.Server = requests_;
  LoadHost host;
  auto stream = OpenFlightDataFile(*bytes);
  // The client loader reads the file with the blocked list fetched from the same server.
  Loadfromfile(mod, host, stream.get(), FetchBlockedList(mod.Server, fetcher));

  const TrafficModel& model = server_->Model();
  auto snap = server_->Current();
  auto flights = model.Snapshot(snap->dataTime);
  auto extras = model.Extras(snap->dataTime);
  const FlightStore& s = mod.Store;
  // The store holds the model's snapshot followed by its extras, so an index below the snapshot
  // size maps to flights and the rest map to extras.
  ASSERT_EQ(s.Count(), static_cast<int>(flights.size() + extras.size()));
  EXPECT_EQ(s.DataTime(), snap->dataTime);

  int blockedShown = 0, permittedShown = 0;
  for (int i = 0; i < s.Count(); ++i) {
    const FlightState& f = i < static_cast<int>(flights.size()) ? flights[static_cast<std::size_t>(i)]
                                                               : extras[i - flights.size()];
    SCOPED_TRACE(s.Get(i));
    ASSERT_EQ(s.State(i), std::string(1, f.state));
    // A record is 178 characters for state 'A' and 138 otherwise.
    EXPECT_EQ(s.Get(i).size(), f.state == 'A' ? 172u + 6u : 138u);
    EXPECT_EQ(s.Origin(i), f.origin);
    EXPECT_EQ(s.Destination(i), f.destination);
    EXPECT_EQ(s.AircraftType(i), f.type);
    EXPECT_EQ(s.StatusText(i), std::string(1, f.state) + f.status);
    // An id beginning with "#" marks a slot flight. It shows the slot's registration when
    // permitted and "BLOCKED" otherwise, and each outcome must occur at least once.
    if (f.id[0] == '#') {
      const FlightSlot& slot = model.Slots()[static_cast<std::size_t>(f.slot)];
      EXPECT_EQ(s.FlightId(i), slot.permitted ? slot.registration : "BLOCKED");
      (slot.permitted ? permittedShown : blockedShown)++;
    } else {
      EXPECT_EQ(s.FlightId(i), f.id);
      EXPECT_EQ(s.Registration(i), f.registration);
    }
    // Position fields are compared only for airborne records with a position, and an airborne one
    // without a position must give source class "0".
    if (f.state == 'A' && f.hasPosition) {
      EXPECT_NEAR(s.Latitude(i), f.lat, 1e-4);
      EXPECT_NEAR(s.Longitude(i), f.lon, 1e-4);
      EXPECT_EQ(std::stoi(s.Altitude(i)), f.altitudeFt);
      EXPECT_EQ(s.GroundSpeed(i), std::to_string(f.speedKt));
      EXPECT_EQ(s.PositionSource(i), f.source);
    }
    if (f.state == 'A' && !f.hasPosition) {
      EXPECT_EQ(s.SourceClass(i), "0");
    }
    EXPECT_EQ(Trim(s.Progress(i)), std::to_string(f.progress));
  }
  EXPECT_GT(blockedShown, 0);
  EXPECT_GT(permittedShown, 0);
}

TEST_F(ServerRepliesTest, FlightPlanGivesRouteCoordinatesAlongTheGreatCircle) {
  const TrafficModel& model = server_->Model();
  auto snap = server_->Current();
  auto flights = model.Snapshot(snap->dataTime);
  // Takes the first airborne flight with a real id whose airports lie more than 1500 nm apart, so
  // the route has waypoints between them.
  auto it = std::find_if(flights.begin(), flights.end(), [&](const FlightState& f) {
    return f.state == 'A' && f.id[0] != '#' &&
           DistanceNm(model.Reference().airports[model.Reference().AirportIndex(f.origin)].pos,
                      model.Reference().airports[model.Reference().AirportIndex(f.destination)].pos) > 1500;
  });
  ASSERT_NE(it, flights.end());
  std::string reply = Decoded(requests_.FlightPlan(it->id, it->origin));
  ASSERT_EQ(reply.find("not available"), std::string::npos) << reply;
  auto items = Split(reply, ',');
  ASSERT_GE(items.size(), 4u);
  EXPECT_EQ(Trim(items[0]), it->id);
  EXPECT_FALSE(Trim(items.back()).empty());
  // The third comma item is the route: origin, waypoints and destination, separated by blanks.
  auto route = Split(Trim(items[2]), ' ');
  ASSERT_GE(route.size(), 3u);
  EXPECT_EQ(route.front(), it->origin);
  EXPECT_EQ(route.back(), it->destination);
  const auto& ref = model.Reference();
  LatLon a = ref.airports[ref.AirportIndex(it->origin)].pos, b = ref.airports[ref.AirportIndex(it->destination)].pos;
  for (std::size_t k = 1; k + 1 < route.size(); ++k) {
    const std::string& w = route[k];
    ASSERT_EQ(w.size(), 11u) << w;
    // A waypoint is DDMM, a hemisphere letter, DDDMM, then another hemisphere letter. For example,
    // "4530N07345W" gives 45 + 30/60 = 45.5 north and 73 + 45/60 = 73.75, negated for west.
    double lat = std::stoi(w.substr(0, 2)) + std::stoi(w.substr(2, 2)) / 60.0;
    double lon = std::stoi(w.substr(5, 3)) + std::stoi(w.substr(8, 2)) / 60.0;
    if (w[4] == 'S') lat = -lat;
    if (w[10] == 'W') lon = -lon;
    // Every waypoint lies on the way: the detour through it is small.
    double detour = DistanceNm(a, {lat, lon}) + DistanceNm({lat, lon}, b) - DistanceNm(a, b);
    EXPECT_LT(detour, 5.0) << w;
  }

  // An unknown flight id, or a known id with an unknown origin, gets "not available".
  for (auto [id, org] : {std::pair{"ZZZ999", "KJFK"}, std::pair{it->id.c_str(), "XXXX"}}) {
    EXPECT_NE(Decoded(requests_.FlightPlan(id, org)).find("not available"), std::string::npos) << id;
  }
}

TEST_F(ServerRepliesTest, WeatherReportsAndLocation) {
  auto metar = Get(requests_.Metar("KJFK"));
  ASSERT_TRUE(metar.has_value());
  EXPECT_TRUE(StartsWith(*metar, "KJFK ")) << *metar;
  auto decoded = Get(requests_.MetarDecoded("EGLL"));
  ASSERT_TRUE(decoded.has_value());
  EXPECT_EQ(decoded->find("Not Found"), std::string::npos);
  EXPECT_GT(std::count(decoded->begin(), decoded->end(), '\n'), 3);
  // An unknown code and an empty one both get exactly "Not Found".
  for (const char* unknown : {"QQQQ", ""}) EXPECT_EQ(Get(requests_.MetarDecoded(unknown)).value_or(""), "Not Found");

  auto loc = Get(requests_.Location());
  ASSERT_TRUE(loc.has_value());
  ASSERT_TRUE(StartsWith(*loc, "OK"));
  // Fields 6 and 7 of the semicolon list are the latitude and longitude.
  auto fields = Split(*loc, ';');
  ASSERT_GE(fields.size(), 8u);
  EXPECT_NEAR(*ParseDecimal(fields[6]), 40.7128, 1e-9);
  EXPECT_NEAR(*ParseDecimal(fields[7]), -74.0060, 1e-9);
}

TEST_F(ServerRepliesTest, OldFilesStayAvailableForAFewCyclesThenGo) {
  std::string first = FileAddress(ReplyLines(Decoded(requests_.FlightDataCheck(1)))[0]);
  // Each advance publishes a new file address, and the previous file is still served after one
  // advance.
  server_->Advance();
  std::string second = FileAddress(ReplyLines(Decoded(requests_.FlightDataCheck(1)))[0]);
  EXPECT_NE(first, second);
  int status = 0;
  ASSERT_TRUE(Get(first, &status));
  EXPECT_EQ(status, 200);
  // After five advances in all, the first file gives 404 while the current address still gives
  // 200. ASSERT_TRUE only checks that a reply arrived.
  for (int i = 0; i < 4; ++i) server_->Advance();
  ASSERT_TRUE(Get(first, &status));
  EXPECT_EQ(status, 404);
  ASSERT_TRUE(Get(FileAddress(ReplyLines(Decoded(requests_.FlightDataCheck(1)))[0]), &status));
  EXPECT_EQ(status, 200);
}

}  // namespace
}  // namespace skyloom::server::testing
