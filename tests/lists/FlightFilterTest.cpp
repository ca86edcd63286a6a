// The compiled filter (FlightPassesFilters), Fleet Watch's entries, file and compiled identifiers, and the
// class split, over small stores.
#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <filesystem>
#include <fstream>
#include <unistd.h>

#include "ListsTestSupport.h"
#include "lists/FleetWatch.h"
#include "lists/FlightFilter.h"
#include "platform/AppPaths.h"
#include "refdata/Matchers.h"

using namespace skyloom;
using namespace skyloom::test;

namespace {

Record At(std::string id, std::string lat, std::string lon = "-105.0000") {
  Record r = Flight('A', std::move(id));
  r.lat = std::move(lat);
  r.lon = std::move(lon);
  return r;
}

// Which records pass, as their flight identifiers.
std::vector<std::string> Passing(const Tfligmodu& mod, const FlightFilter& filter, int followed = -1) {
  std::vector<std::string> ids;
  for (int i = 0; i < mod.Store.Count(); ++i)
    if (filter.Passes(mod.Store, i, followed)) ids.push_back(mod.Store.FlightId(i));
  return ids;
}

using Ids = std::vector<std::string>;

TEST(FlightFilter, EachTestAloneOverOneStore) {
  Tfligmodu mod;
  auto rec = [](std::string id, std::string origin, std::string dest, std::string type, std::string altitude,
                std::string registration) {
    Record r = Flight('A', std::move(id));
    r.origin = std::move(origin);
    r.destination = std::move(dest);
    r.type = std::move(type);
    r.altitude = std::move(altitude);
    r.registration = std::move(registration);
    return r;
  };
  Fill(mod, {rec("AAL100", "KJFK", "KLAX", "B744", "9999", "N1AA"),     // 0
             rec("AAL200", "KORD", "KJFK", "A388", "10000", "N2AA"),    // 1
             rec("DLH400", "EDDF", "KORD", "B763", "20000", "D-ABYA"),  // 2
             rec("N123AB", "KBOS", "KBOS", "C172", "20001", ""),        // 3
             rec("UAL9", "KSFO", "KDEN", "B77W", "", "N77UA")});        // 4
  FleetIds fleet;
  fleet.Add("dlh400");
  fleet.Add("N123AB");
  fleet.Add("n77ua");

  struct Case {
    const char* what;
    FlightFilterState state;
    Ids expected;
  };
  auto state = [](auto change) {
    FlightFilterState s;
    change(s);
    return s;
  };
  const Case cases[] = {
      {"nothing armed", {}, {"AAL100", "AAL200", "DLH400", "N123AB", "UAL9"}},
      {"airline pattern on the first three characters", state([](auto& s) { s.airline = " aal "; }),
       {"AAL100", "AAL200"}},
      {"airline wildcard", state([](auto& s) { s.airline = "?A*"; }), {"AAL100", "AAL200", "UAL9"}},
      {"airport at either end", state([](auto& s) { s.airport = "JFK"; }), {"AAL100", "AAL200"}},
      {"airport at neither end", state([](auto& s) { s.airport = "-KJFK"; }), {"DLH400", "N123AB", "UAL9"}},
      {"fleet by identifier or registration, any case", state([](auto& s) { s.fleetWatch = true; }),
       {"DLH400", "N123AB", "UAL9"}},
      {"aircraft list with empty pieces", state([](auto& s) {
         s.aircraftArmed = true;
         s.aircraft = ",,B74*,";
       }),
       {"AAL100"}},
      {"aircraft list of two", state([](auto& s) {
         s.aircraftArmed = true;
         s.aircraft = "B74*, A38*";
       }),
       {"AAL100", "AAL200"}},
      {"aircraft armed with no piece hides all", state([](auto& s) {
         s.aircraftArmed = true;
         s.aircraft = " , ";
       }),
       {}},
      {"aircraft text ignored while up", state([](auto& s) { s.aircraft = "ZZZZ"; }),
       {"AAL100", "AAL200", "DLH400", "N123AB", "UAL9"}},
      // Feet on both sides, limits included; a blank altitude passes.
      {"altitude band inclusive", state([](auto& s) {
         s.altitudeArmed = true;
         s.baseFt = 10000;
         s.topFt = 20000;
       }),
       {"AAL200", "DLH400", "UAL9"}},
      {"airline and aircraft together", state([](auto& s) {
         s.airline = "AAL";
         s.aircraftArmed = true;
         s.aircraft = "A3*";
       }),
       {"AAL200"}},
  };
  for (const Case& c : cases) EXPECT_EQ(Passing(mod, FlightFilter(c.state, &fleet)), c.expected) << c.what;
}

TEST(FlightFilter, FollowedFlightNeverPasses) {
  Tfligmodu mod;
  Fill(mod, {Flight('A', "AAL1"), Flight('A', "AAL2")});
  EXPECT_EQ(Passing(mod, FlightFilter(), 1), Ids{"AAL1"});
  FlightFilterState s;
  s.airline = "AAL";
  EXPECT_EQ(Passing(mod, FlightFilter(s, nullptr), 0), Ids{"AAL2"});
}

TEST(FlightFilter, RangeRoundsToWholeMilesAndExcludesTheRadius) {
  Tfligmodu mod;
  // Due north of 39.75, -105.00 a nautical mile is an arc-minute of latitude.
  Fill(mod, {At("IN2994", "44.74000"), At("OUT2996", "44.74333"), At("AT300", "44.75000"), At("HERE", "39.75000"),
             At("SOUTH", "34.76000")});
  FlightFilterState s;
  s.rangeArmed = true;
  s.radiusNm = 300;
  EXPECT_EQ(Passing(mod, FlightFilter(s, nullptr)), (Ids{"IN2994", "HERE", "SOUTH"}));

  struct Centre {
    const char* lat;
    const char* lon;
  } invalid[] = {{"39,75", "-105.00"}, {"", "-105"}, {"91", "-105"}, {"39.75", "-180.5"}, {"abc", "x"}};
  for (const Centre& c : invalid) {
    s.latitude = c.lat;
    s.longitude = c.lon;
    const FlightFilter f(s, nullptr);
    // A centre that does not convert leaves the test out: the map keeps drawing every flight.
    EXPECT_TRUE(f.RangeCentreInvalid()) << c.lat << " " << c.lon;
    EXPECT_EQ(Passing(mod, f).size(), 5u) << c.lat << " " << c.lon;
  }
  s.latitude = " 39.75 ";
  s.longitude = "-105";
  EXPECT_FALSE(FlightFilter(s, nullptr).RangeCentreInvalid());
}

TEST(FlightFilter, ClassSplitByIdentifier) {
  struct Case {
    bool airline, ga;
    const char* id;
    bool shown;
  } cases[] = {{false, true, "AAL123", false}, {false, true, "N123AB", true}, {true, false, "N123AB", false},
               {true, false, "AAL123", true},  {true, true, "N123AB", true},  {false, false, "AAL123", false}};
  for (const Case& c : cases)
    EXPECT_EQ(FlightClassShown(c.airline, c.ga, c.id), c.shown) << c.id << " " << c.airline << c.ga;
}

TEST(FleetWatch, EntriesNormalisedAsTheEditorDoes) {
  EXPECT_EQ(NormalizeFleetEntries({" N1 ", "N1", "", "n1", "  ", "N2", "AAL*"}), (Ids{"N1", "N2", "AAL*"}));
  EXPECT_TRUE(NormalizeFleetEntries({"", " "}).empty());
}

TEST(FleetWatch, IdsAreCaseInsensitiveAndNeverEmpty) {
  FleetIds ids;
  EXPECT_FALSE(ids.Contains("N1"));
  EXPECT_FALSE(ids.Add(""));
  EXPECT_TRUE(ids.Add("N1"));
  EXPECT_FALSE(ids.Add("n1"));
  EXPECT_TRUE(ids.Contains("n1"));
  EXPECT_FALSE(ids.Contains(""));
  EXPECT_FALSE(ids.Contains("N"));
  EXPECT_FALSE(ids.Contains("N12"));
  // Short entries are compared by their folded words, longer ones also where they are stored: neither kind may
  // meet the other, and case never matters.
  EXPECT_TRUE(ids.Add("ABCDEFGHIJKL"));
  EXPECT_TRUE(ids.Add("ABCDEFGHIJKLM"));
  EXPECT_TRUE(ids.Add("ABCDEFGHIJKLMNOPQRSTU"));
  EXPECT_FALSE(ids.Add("abcdefghijklm"));
  EXPECT_TRUE(ids.Contains("abcdefghijkl") && ids.Contains("abcdefghijklmnopqrstu"));
  EXPECT_FALSE(ids.Contains("ABCDEFGHIJK") || ids.Contains("ABCDEFGHIJKLMN"));
  ids.Clear();
  EXPECT_TRUE(ids.Add("N1"));
  // Enough entries to grow the index several times; every one is still found.
  for (int k = 0; k < 1000; ++k) ids.Add("ID" + std::to_string(k));
  EXPECT_EQ(ids.Size(), 1001u);
  for (int k = 0; k < 1000; k += 37) EXPECT_TRUE(ids.Contains("id" + std::to_string(k))) << k;
  EXPECT_FALSE(ids.Contains("ID1000"));
  ids.Clear();
  EXPECT_FALSE(ids.Contains("N1"));
  EXPECT_EQ(ids.Size(), 0u);
}

// Every length around the word boundaries the index folds identifiers into: the identifier is found in
// either case, and changing any one of its characters, or its length, makes another identifier.
TEST(FleetWatch, EveryCharacterOfAnIdCountsAtEveryLength) {
  for (std::size_t length = 1; length <= 26; ++length) {
    std::string id;
    for (std::size_t k = 0; k < length; ++k) id += static_cast<char>('a' + (k * 7) % 26);
    FleetIds ids;
    ASSERT_TRUE(ids.Add(id));
    EXPECT_TRUE(ids.Contains(AsciiUpper(id))) << id;
    EXPECT_FALSE(ids.Add(AsciiUpper(id))) << id;
    EXPECT_FALSE(ids.Contains(id + "a")) << id;
    EXPECT_FALSE(ids.Contains(id.substr(0, length - 1))) << id;
    for (std::size_t k = 0; k < length; ++k) {
      std::string other = id;
      other[k] = other[k] == 'q' ? 'r' : 'q';
      EXPECT_FALSE(ids.Contains(other)) << id << " at " << k;
    }
  }
  // Only a-z fold: letters outside ASCII and the characters next to the ranges stay what they are.
  FleetIds ids;
  ASSERT_TRUE(ids.Add("N\xe9"));
  EXPECT_FALSE(ids.Contains("N\xc9"));
  ASSERT_TRUE(ids.Add("A`{"));
  EXPECT_FALSE(ids.Contains("A@["));
  EXPECT_TRUE(ids.Contains("a`{"));
}

TEST(FleetWatch, CompilePlainEntriesAndPatternsOverTheStore) {
  Tfligmodu mod;
  Record ga = Flight('A', "N9");
  ga.registration = "N123AB";
  Fill(mod, {Flight('A', "AAL12"), Flight('P', "UAL3"), ga, Flight('L', "AAL7"), Flight('A', "AAL12")});
  FleetIds ids;
  CompileFleetWatch({"N123AB", "AAL*", "", "U?L3", "dlh1"}, mod.Store, ids);
  // Plain entries as they stand, pattern matches in store order, each identifier once.
  EXPECT_EQ(ids.Ordered(), (Ids{"N123AB", "AAL12", "AAL7", "UAL3", "dlh1"}));

  // The filter sees the registration entry through the compiled ids, whatever the flight is called.
  FlightFilterState s;
  s.fleetWatch = true;
  EXPECT_EQ(Passing(mod, FlightFilter(s, &ids)), (Ids{"AAL12", "UAL3", "N9", "AAL7", "AAL12"}));

  // An empty entry never makes a record with an empty registration a member.
  Record noReg = Flight('A', "SWA1");
  noReg.registration = "";
  Fill(mod, {noReg});
  CompileFleetWatch({"", "  "}, mod.Store, ids);
  EXPECT_EQ(ids.Size(), 0u);
  EXPECT_TRUE(Passing(mod, FlightFilter(s, &ids)).empty());
}

class FleetFile : public ::testing::Test {
 protected:
  std::string Path() const { return dir.path().toStdString() + "/D006.dat"; }
  std::string Bytes() const {
    std::string bytes;
    ReadFileBytes(Path(), bytes);
    return bytes;
  }
  QTemporaryDir dir;
};

TEST_F(FleetFile, RoundTripWithCrLfAndNormalisedOnRead) {
  ASSERT_TRUE(WriteFleetFile(Path(), {"N1", "AAL*", "DLH4"}));
  EXPECT_EQ(Bytes(), "N1\r\nAAL*\r\nDLH4\r\n");
  EXPECT_EQ(ReadFleetFile(Path()), (Ids{"N1", "AAL*", "DLH4"}));

  // A file edited by hand reads as the editor would have written it.
  std::ofstream(Path(), std::ios::binary) << " N1 \r\n\r\nn1\nN2\rAAL*";
  EXPECT_EQ(ReadFleetFile(Path()), (Ids{"N1", "N2", "AAL*"}));
  EXPECT_TRUE(ReadFleetFile(Path() + ".missing").empty());

  ASSERT_TRUE(WriteFleetFile(Path(), {}));
  EXPECT_EQ(Bytes(), "");
}

TEST_F(FleetFile, WriteIntoAFolderThatCannotBeWrittenFailsAndKeepsTheOldFile) {
  ASSERT_TRUE(WriteFleetFile(Path(), {"OLD"}));
  namespace fs = std::filesystem;
  fs::permissions(dir.path().toStdString(), fs::perms::owner_read | fs::perms::owner_exec, fs::perm_options::replace);
  // Root writes into any folder it may read; /proc refuses new files to everyone.
  const std::string target = geteuid() == 0 ? "/proc/self/D006.dat" : Path();
  EXPECT_FALSE(WriteFleetFile(target, {"NEW"}));
  fs::permissions(dir.path().toStdString(), fs::perms::owner_all, fs::perm_options::replace);
  EXPECT_EQ(Bytes(), "OLD\r\n");
}

}  // namespace
