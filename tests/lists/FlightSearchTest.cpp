// RunFlightSearch over a small store: each criterion, the state items, blocked identifiers, and the sort.
#include <gtest/gtest.h>

#include "ListsTestSupport.h"
#include "lists/FlightSearch.h"

using namespace skyloom;
using namespace skyloom::test;

namespace {

// Only the fields the search reads are set. Every record shares the default departure time except
// records 0 and 8, which the default sort tells apart by time.
Record Rec(char state, const char* id, const char* origin, const char* destination, const char* type,
           const char* schedDep = "202612130900") {
  Record r;
  r.state = state;
  r.id = id;
  r.origin = origin;
  r.destination = destination;
  r.type = type;
  r.schedDep = schedDep;
  return r;
}

// The store indices in the trailing comments are what RunFlightSearch returns. The state letters
// map to the cases below: A in flight, P planned, L landed, T time-out, C cancelled, K other.
class FlightSearchTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Record 7 has the identifier "#N123". The cases expect FlightId to show it as BLOCKED, and a
    // search for N123 does not find it.
    Fill(mod, {
                  Rec('A', "AAL123", "KJFK", "KLAX", "B772", "202612130900"),  // 0
                  Rec('P', "AAL1", "KLAX", "KJFK", "A320"),                    // 1
                  Rec('A', "AAL9", "KORD", "KDFW", "A319"),                    // 2
                  Rec('L', "DAL23", "KJFK", "KJFK", "A343"),                   // 3
                  Rec('T', "UAL5", "EGLL", "KJFK", "B77"),                     // 4
                  Rec('K', "UAL7", "KDEN", "KSFO", "B738"),                    // 5
                  Rec('C', "BAW1", "EGLL", "KORD", "B744"),                    // 6
                  Rec('A', "#N123", "KSEA", "KSFO", "C172"),                   // 7
                  Rec('A', "AAL200", "KJFK", "KBOS", "B763", "202612130800"),  // 8
              });
  }

  // The result order is exactly the order RunFlightSearch returns, translated to shown
  // identifiers.
  std::vector<std::string> Found(const SearchCriteria& c) const {
    std::vector<std::string> ids;
    for (int i : RunFlightSearch(mod.Store, c)) ids.push_back(mod.Store.FlightId(i));
    return ids;
  }

  Tfligmodu mod;
};

// Clearing every sort key leaves results in store order, so each case lists its expected
// identifiers by index.
SearchCriteria Unsorted() {
  SearchCriteria c;
  c.sort.fill(SearchSortKey::None);
  return c;
}

using Ids = std::vector<std::string>;

// Some cases show the matching rules. Empty or blank boxes find nothing whatever the state. A
// flight identifier without wildcards must match the whole identifier: "123" alone finds nothing,
// while airline AAL plus "123" finds AAL123. A three-letter airport matches its four-letter form,
// and "-" negates the match. A trailing "?" also matches nothing, so "B77?" finds both B772 and
// B77.
TEST_F(FlightSearchTest, CriteriaAndStates) {
  struct Case {
    const char* name;
    SearchCriteria c;
    Ids found;
  };
  // Each case starts unsorted and sets its fields in a generic lambda. Inside it, the comma
  // operator chains several assignments into one statement.
  auto with = [](auto set) {
    SearchCriteria c = Unsorted();
    set(c);
    return c;
  };
  const Case cases[] = {
      {"flight id pattern", with([](auto& c) { c.flightId = "AAL1*"; }), {"AAL123", "AAL1"}},
      {"leading star", with([](auto& c) { c.flightId = "*23"; }), {"AAL123", "DAL23"}},
      {"case ignored", with([](auto& c) { c.flightId = "aal1*"; }), {"AAL123", "AAL1"}},
      {"airline + number", with([](auto& c) { c.airline = "AAL", c.flightId = "123"; }), {"AAL123"}},
      {"number alone", with([](auto& c) { c.flightId = "123"; }), {}},
      {"airline", with([](auto& c) { c.airline = "AAL"; }), {"AAL123", "AAL1", "AAL9", "AAL200"}},
      {"boxes trimmed", with([](auto& c) { c.airline = " AAL ", c.flightId = " 1* "; }), {"AAL123", "AAL1"}},
      {"aircraft", with([](auto& c) { c.aircraft = "A3*"; }), {"AAL1", "AAL9", "DAL23"}},
      {"? at the end", with([](auto& c) { c.aircraft = "B77?"; }), {"AAL123", "UAL5"}},
      {"origin 3 letters", with([](auto& c) { c.origin = "JFK"; }), {"AAL123", "DAL23", "AAL200"}},
      {"origin not", with([](auto& c) { c.origin = "-KJFK"; }), {"AAL1", "AAL9", "UAL5", "UAL7", "BAW1", "BLOCKED"}},
      {"destination", with([](auto& c) { c.destination = "KSFO"; }), {"UAL7", "BLOCKED"}},
      {"airport either end", with([](auto& c) { c.airport = "KJFK"; }), {"AAL123", "AAL1", "DAL23", "UAL5", "AAL200"}},
      {"airport neither end", with([](auto& c) { c.airport = "-KJFK"; }), {"AAL9", "UAL7", "BAW1", "BLOCKED"}},
      {"all criteria",
       with([](auto& c) { c.airline = "AAL", c.flightId = "2*", c.origin = "KJFK", c.destination = "BOS",
                          c.aircraft = "B76?", c.airport = "JFK", c.state = SearchState::InFlight; }),
       {"AAL200"}},
      {"landed with empty boxes", with([](auto& c) { c.state = SearchState::Landed; }), {}},
      {"blank boxes", with([](auto& c) { c.airline = "  ", c.state = SearchState::All; }), {}},
      {"in flight", with([](auto& c) { c.flightId = "*", c.state = SearchState::InFlight; }),
       {"AAL123", "AAL9", "BLOCKED", "AAL200"}},
      {"planned", with([](auto& c) { c.flightId = "*", c.state = SearchState::Planned; }), {"AAL1"}},
      {"landed", with([](auto& c) { c.flightId = "*", c.state = SearchState::Landed; }), {"DAL23"}},
      {"time-out", with([](auto& c) { c.flightId = "*", c.state = SearchState::TimeOut; }), {"UAL5"}},
      {"cancelled", with([](auto& c) { c.flightId = "*", c.state = SearchState::Cancelled; }), {"BAW1"}},
      {"other", with([](auto& c) { c.flightId = "*", c.state = SearchState::Other; }), {"UAL7"}},
      {"blocked by its shown id", with([](auto& c) { c.flightId = "BLOCKED"; }), {"BLOCKED"}},
      {"blocked not by its hidden id", with([](auto& c) { c.flightId = "N123"; }), {}},
  };
  for (const Case& c : cases) EXPECT_EQ(Found(c.c), c.found) << c.name;

  // A permitted blocked flight is found by its own identifier.
  mod.Store.SetPermittedBlockedIds("N123,");
  SearchCriteria c = Unsorted();
  c.flightId = "N12?";
  EXPECT_EQ(Found(c), Ids{"N123"});
}

// Here is how the expected order comes about. States sort by letter, A before C, K, L, P and T.
// Among the A records, the three AAL ones come before BLOCKED. Among those three, origin KJFK
// comes before KORD, which puts AAL9 last of them. AAL200 precedes AAL123 because 0800 is earlier
// than 0900.
TEST_F(FlightSearchTest, DefaultKeysPutStatesThenAirlinesThenOriginsThenTimes) {
  SearchCriteria c;  // Status, Airline, Origin, Origin Time
  c.flightId = "*";
  EXPECT_EQ(Found(c), (Ids{"AAL200", "AAL123", "AAL9", "BLOCKED", "BAW1", "UAL7", "DAL23", "AAL1", "UAL5"}));
}

// Comparison is by raw bytes. "AB" comes before "AB1", then "ZZ", then "ab", and last the
// identifier whose first byte is above 0x7F. That gives store indices 4, 3, 2, 0, 1.
TEST(FlightSearchSortTest, ByteWiseAndStable) {
  Tfligmodu mod;
  // Byte-wise: upper case before lower case, a prefix before its extensions, Latin-1 letters last.
  Fill(mod, {Rec('A', "ab", "A", "B", "X"), Rec('A', "\xc4" "B", "A", "B", "X"), Rec('A', "ZZ", "A", "B", "X"),
             Rec('A', "AB1", "A", "B", "X"), Rec('A', "AB", "A", "B", "X")});
  SearchCriteria c;
  c.flightId = "*";
  c.sort = {SearchSortKey::FlightId, SearchSortKey::None, SearchSortKey::None, SearchSortKey::None,
            SearchSortKey::None};
  std::vector<int> expected{4, 3, 2, 0, 1};
  EXPECT_EQ(RunFlightSearch(mod.Store, c), expected);

  // Sixty records, odd ones in flight, even ones planned; every fourth goes to KBOS, the others to KLAX. Equal
  // keys keep store order, however many key bytes there are; a later key decides only among records equal in
  // the earlier ones.
  std::vector<Record> records;
  // The identifiers run from F59 down to F00, so store order is the reverse of identifier order. A
  // stable sort can therefore be told apart from one that falls back to the identifier.
  for (int i = 0; i < 60; ++i) {
    char id[16];
    std::snprintf(id, sizeof id, "F%02d", 59 - i);
    records.push_back(Rec(i % 2 ? 'A' : 'P', id, "KJFK", i % 4 == 0 ? "KBOS" : "KLAX", "B738"));
  }
  Fill(mod, records);
  // Every origin is KJFK, so the Origin key after the empty slot changes nothing. KBOS, the
  // multiples of 4, comes before KLAX, and each group keeps store order.
  c.sort = {SearchSortKey::Destination, SearchSortKey::None, SearchSortKey::Origin, SearchSortKey::None,
            SearchSortKey::None};
  std::vector<int> byDestination;
  for (int i = 0; i < 60; i += 4) byDestination.push_back(i);
  for (int i = 0; i < 60; ++i)
    if (i % 4) byDestination.push_back(i);
  EXPECT_EQ(RunFlightSearch(mod.Store, c), byDestination);

  // The odd A records come before the even P records, and each group keeps store order.
  c.sort = {SearchSortKey::Status, SearchSortKey::None, SearchSortKey::None, SearchSortKey::None,
            SearchSortKey::None};
  std::vector<int> byState;
  for (int i = 1; i < 60; i += 2) byState.push_back(i);
  for (int i = 0; i < 60; i += 2) byState.push_back(i);
  EXPECT_EQ(RunFlightSearch(mod.Store, c), byState);

  // The FlightId key only decides among records equal in Status and Destination, and there the
  // higher index has the lower identifier.
  c.sort = {SearchSortKey::Status, SearchSortKey::Destination, SearchSortKey::None, SearchSortKey::None,
            SearchSortKey::FlightId};
  const std::vector<int> found = RunFlightSearch(mod.Store, c);
  ASSERT_EQ(found.size(), 60u);
  // A (odd) before P (even); among the A records all go to KLAX and the higher index has the lower id.
  EXPECT_EQ(std::vector<int>(found.begin(), found.begin() + 3), (std::vector<int>{59, 57, 55}));
  // Among the P records, KBOS (multiples of 4) first, by id.
  EXPECT_EQ(std::vector<int>(found.begin() + 30, found.begin() + 33), (std::vector<int>{56, 52, 48}));
  // The P records fill positions 30 to 59. The fifteen KBOS ones (0, 4, …, 56) come first. The
  // first KLAX one by identifier is the highest index among 2, 6, …, 58, which is 58 at position
  // 45.
  EXPECT_EQ(found[45], 58);
}

}  // namespace
