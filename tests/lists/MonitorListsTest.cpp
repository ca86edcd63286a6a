/*
 * Tests ChooseMonitorMode and BuildMonitorLists, the step that turns the store and the filter
 * boxes into up to three monitor lists. Each test fills a Tfligmodu store with records through
 * Fill, builds the lists for one set of boxes and compares each list's flight ids in order. Mode 0
 * uses no filter, 1 the airport box, 2 the airline box and 3 fleet watch, and the mode decides
 * which records go into which list and how each list is sorted.
 */
#include <gtest/gtest.h>

#include "ListsTestSupport.h"
#include "lists/MonitorLists.h"

using namespace skyloom;
using namespace skyloom::test;

namespace {

// Maps the record indexes of a result list to their flight ids and keeps the list's order, so
// order mistakes show up as readable ids.
std::vector<std::string> Ids(const Tfligmodu& mod, const std::vector<int>& list) {
  std::vector<std::string> ids;
  for (int i : list) ids.push_back(mod.Store.FlightId(i));
  return ids;
}

// The default departure and arrival values are the same for every record, so only the values a
// test passes itself break ties.
Record At(char state, std::string id, std::string origin, std::string destination, std::string progress,
          std::string depValue = "20261213091200A", std::string arrValue = "20261213160500E") {
  Record r = Flight(state, std::move(id), std::move(progress));
  r.origin = std::move(origin);
  r.destination = std::move(destination);
  r.depValue = std::move(depValue);
  r.arrValue = std::move(arrValue);
  return r;
}

}  // namespace

// The table sets the precedence: the airline box wins over fleet watch and the airport box
// ({"BAW", "", true} gives 2), fleet watch wins over the airport box ({"", "EGLL", true} gives 3),
// and the airport alone gives 1.
TEST(MonitorLists, ModeFollowsTheFilterBoxes) {
  struct Case {
    const char* airline;
    const char* airport;
    bool fleetWatch;
    int mode;
  } cases[] = {
      {"", "", false, 0}, {"", "EGLL", false, 1}, {"BAW", "", false, 2}, {"BAW", "EGLL", false, 2},
      {"BAW", "", true, 2}, {"", "", true, 3},    {"", "EGLL", true, 3},
  };
  // The streamed text names the failing case, because one loop covers every row of the table.
  for (const auto& c : cases)
    EXPECT_EQ(ChooseMonitorMode({c.airline, c.airport, c.fleetWatch}), c.mode)
        << "'" << c.airline << "' '" << c.airport << "' " << c.fleetWatch;
}

// Mode 0 keeps every state, even 'C' and 'P', and sorts by flight id as a string, so "AAL0" <
// "AAL1" < "BAW9" < "DLH400". No fleet callback is needed.
TEST(MonitorLists, NoFilterListsEveryRecordByFlightId) {
  Tfligmodu mod;
  Fill(mod, {Flight('A', "DLH400"), Flight('T', "AAL1"), Flight('C', "BAW9"), Flight('P', "AAL0")});
  const MonitorResult r = BuildMonitorLists(mod.Store, {}, nullptr);
  EXPECT_EQ(r.mode, 0);
  EXPECT_EQ(Ids(mod, r.list1), (std::vector<std::string>{"AAL0", "AAL1", "BAW9", "DLH400"}));
  EXPECT_TRUE(r.list2.empty());
  EXPECT_TRUE(r.list3.empty());
}

TEST(MonitorLists, ArrivalsPutUnknownProgressFirstAndLaterArrivalFirstOnTies) {
  Tfligmodu mod;
  Fill(mod, {
                At('A', "ARR100", "KJFK", "EGLL", "100"),
                At('A', "ARR_EARLY", "KJFK", "EGLL", "60", "x", "20261213150000E"),
                At('A', "ARRUNK", "KJFK", "EGLL", "-1"),
                At('A', "ARR_LATE", "KJFK", "EGLL", "60", "x", "20261213170000E"),
                At('T', "ARRTIMEOUT", "KJFK", "EGLL", "30"),  // states do not matter in this mode
                At('A', "DEP_LATE", "EGLL", "KJFK", "10", "20261213120000A"),
                At('P', "DEPUNK", "EGLL", "LFPG", "-1"),
                At('A', "DEP_EARLY", "EGLL", "KJFK", "10", "20261213080000A"),
                At('A', "ROUND", "EGLL", "EGLL", "70"),
                At('A', "ELSEWHERE", "KJFK", "LFPG", "70"),
            });
  const MonitorResult r = BuildMonitorLists(mod.Store, {"", "EGLL", false}, nullptr);
  EXPECT_EQ(r.mode, 1);
  // Arrivals at EGLL sort unknown progress (-1) first and then by falling progress: 100, 70, 60,
  // 60, 30. The two at 60 put the 17:00 arrival before the 15:00 one. ROUND counts as an arrival
  // here.
  EXPECT_EQ(Ids(mod, r.list1),
            (std::vector<std::string>{"ARRUNK", "ARR100", "ROUND", "ARR_LATE", "ARR_EARLY", "ARRTIMEOUT"}));
  // Departures from EGLL sort unknown first and then by rising progress: 10, 10, 70. On the tie at
  // 10 the 08:00 departure comes before the 12:00 one. ELSEWHERE touches no EGLL and is in neither
  // list.
  EXPECT_EQ(Ids(mod, r.list2), (std::vector<std::string>{"DEPUNK", "DEP_EARLY", "DEP_LATE", "ROUND"}));
  EXPECT_TRUE(r.list3.empty());
}

// "egll" finds nothing, and "EGL" matches only the record whose destination is exactly "EGL", not
// "EGLL", so there is no prefix or case folding.
TEST(MonitorLists, AirportIsComparedExactlyAndCaseSensitively) {
  Tfligmodu mod;
  Fill(mod, {At('A', "ONE", "KJFK", "EGLL", "1"), At('A', "TWO", "KJFK", "EGL", "1")});
  EXPECT_TRUE(BuildMonitorLists(mod.Store, {"", "egll", false}, nullptr).list1.empty());
  EXPECT_EQ(Ids(mod, BuildMonitorLists(mod.Store, {"", "EGL", false}, nullptr).list1),
            (std::vector<std::string>{"TWO"}));
}

TEST(MonitorLists, AirlineModeSplitsByStateOrdersEachListAndDropsTimeOutAndCancelled) {
  Tfligmodu mod;
  Fill(mod, {
                At('A', "BAW3", "EGLL", "KJFK", "80"),
                At('A', "BAW1", "EGLL", "KJFK", "20"),
                At('L', "BAW5", "KJFK", "EGLL", "100", "x", "20261213170000A"),
                At('K', "BAW6", "KJFK", "EGLL", "100", "x", "20261213110000A"),
                At('P', "BAW7", "EGLL", "LFPG", "0", "20261213200000S"),
                At('P', "BAW8", "EGLL", "LFPG", "0", "20261213070000S"),
                At('T', "BAW9", "EGLL", "KJFK", "50"),
                At('C', "BAW10", "EGLL", "KJFK", "0"),
                At('X', "BAW11", "EGLL", "KJFK", "0"),
                At('A', "BA12", "EGLL", "KJFK", "10"),
                At('A', "DLH1", "EGLL", "KJFK", "10"),
                At('A', "BAWBAD", "EGLL", "KJFK", "ab"),  // a progress that is no number must not stop the rebuild
            });
  const MonitorResult r = BuildMonitorLists(mod.Store, {"BAW", "", false}, nullptr);
  EXPECT_EQ(r.mode, 2);
  // The airline box matches ids that start with "BAW", so BA12 and DLH1 stay out. In-flight
  // records sort by rising progress, and the non-numeric "ab" sorts ahead of 20.
  EXPECT_EQ(Ids(mod, r.list1), (std::vector<std::string>{"BAWBAD", "BAW1", "BAW3"}));
  // The 'L' and 'K' records share the second list, ordered by arrival value: 11:00 before 17:00.
  EXPECT_EQ(Ids(mod, r.list2), (std::vector<std::string>{"BAW6", "BAW5"}));
  // Planned records sort by departure value, 07:00 before 20:00. The 'T', 'C' and 'X' records
  // appear in no list.
  EXPECT_EQ(Ids(mod, r.list3), (std::vector<std::string>{"BAW8", "BAW7"}));

  // Adding an airport narrows every list to flights at LFPG. Only BAW7 and BAW8 fly there, so two
  // lists end up empty.
  const MonitorResult atAirport = BuildMonitorLists(mod.Store, {"BAW", "LFPG", false}, nullptr);
  EXPECT_TRUE(atAirport.list1.empty());
  EXPECT_TRUE(atAirport.list2.empty());
  EXPECT_EQ(Ids(mod, atAirport.list3), (std::vector<std::string>{"BAW8", "BAW7"}));
}

TEST(MonitorLists, FleetWatchTakesRegistrationOrFlightIdAndDropsTimeOutAndCancelled) {
  Tfligmodu mod;
  Record byReg = At('A', "DLH1", "EDDF", "KJFK", "30");
  byReg.registration = "D-ABYA";
  Record byId = At('L', "UAL9", "KSFO", "KJFK", "100");
  byId.registration = "N12345";
  Record noReg = At('P', "N777GA", "KTEB", "KPBI", "0");
  noReg.registration = "";
  Record timeout = At('T', "DLH2", "EDDF", "KJFK", "30");
  timeout.registration = "D-ABYA";
  Record cancelled = At('C', "UAL9", "KSFO", "KJFK", "0");
  Record stranger = At('A', "AFR1", "LFPG", "KJFK", "30");
  Fill(mod, {byReg, byId, noReg, timeout, cancelled, stranger});
  const std::set<std::string> fleet = {"D-ABYA", "UAL9", "N777GA"};
  // Mirrors FakeHost::InFleetIds and upper-cases the text before the lookup.
  auto inFleet = [&](const std::string& id) { return fleet.count(ToUpper(id)) > 0; };

  // DLH1 matches by its registration, UAL9 by its flight id although its registration is not in
  // the fleet, and N777GA by its id because it has no registration. The 'T' and 'C' records match
  // too but are dropped, and the lists split by state as in airline mode.
  const MonitorResult r = BuildMonitorLists(mod.Store, {"", "", true}, inFleet);
  EXPECT_EQ(r.mode, 3);
  EXPECT_EQ(Ids(mod, r.list1), (std::vector<std::string>{"DLH1"}));
  EXPECT_EQ(Ids(mod, r.list2), (std::vector<std::string>{"UAL9"}));
  EXPECT_EQ(Ids(mod, r.list3), (std::vector<std::string>{"N777GA"}));
}
