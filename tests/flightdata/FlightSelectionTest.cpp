// The one owner of the selected and the followed flight: who is told, when, and in which order; the selection
// re-announced after a load even when its index stays.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "RecordBuilder.h"
#include "flightdata/FlightLoader.h"
#include "flightdata/FlightSelection.h"
#include "platform/Stream.h"

namespace skyloom {
namespace {

using test::FlightText;
using test::Record;

struct Log {
  std::vector<std::string> seen;
  FlightSelection::Listener As(const std::string& who, const FlightSelection& s) {
    return [this, who, &s](FlightSelection::Change c) {
      seen.push_back(who + (c == FlightSelection::Change::Selected ? " selected " + std::to_string(s.Selected())
                                                                     : " followed " + std::to_string(s.Followed())));
    };
  }
};

TEST(FlightSelection, ChangesAreAnnouncedOnceInSubscriptionOrder) {
  FlightSelection s;
  Log log;
  EXPECT_EQ(s.Selected(), 0);
  EXPECT_EQ(s.Followed(), -1);
  EXPECT_FALSE(s.IsFollowing());
  s.Subscribe(log.As("lists", s));
  s.Subscribe(log.As("maps", s));

  s.Select(3);
  s.Select(3);  // unchanged: nobody is told
  s.Follow(3);
  s.Follow(3);
  s.Follow(-7);  // any negative index means none
  s.StopFollowing();
  EXPECT_EQ(log.seen, (std::vector<std::string>{"lists selected 3", "maps selected 3", "lists followed 3",
                                                 "maps followed 3", "lists followed -1", "maps followed -1"}));
  EXPECT_FALSE(s.IsFollowing());

  // Forced: the same index again is announced (the symbols were rebuilt and must be marked anew).
  log.seen.clear();
  s.Select(3, /*force=*/true);
  EXPECT_EQ(log.seen, (std::vector<std::string>{"lists selected 3", "maps selected 3"}));
}

TEST(FlightSelection, AListenerMayLeaveOrJoinWhileBeingTold) {
  FlightSelection s;
  std::vector<std::string> seen;
  int second = 0;
  const int first = s.Subscribe([&](FlightSelection::Change) {
    seen.push_back("first");
    s.Unsubscribe(first);
    s.Subscribe([&](FlightSelection::Change) { seen.push_back("late"); });
  });
  second = s.Subscribe([&](FlightSelection::Change) { seen.push_back("second"); });
  s.Select(1);
  EXPECT_EQ(seen, (std::vector<std::string>{"first", "second"})) << "changes made while telling apply next time";
  seen.clear();
  s.Select(2);
  EXPECT_EQ(seen, (std::vector<std::string>{"second", "late"}));
  s.Unsubscribe(second);
  seen.clear();
  s.Select(3);
  EXPECT_EQ(seen, (std::vector<std::string>{"late"}));
}

// A load re-applies the selection through FlightSelection: the same index is announced again (forced), an
// index past the new store falls back to 0, and the followed flight is found again by identifier and origin.
TEST(FlightSelection, ALoadReannouncesTheSelectionAndCarriesTheFollowedFlight) {
  Tfligmodu mod;
  LoadHost lists;
  Log log;
  mod.Selection.Subscribe(log.As("maps", mod.Selection));
  Record a, b, c;
  b.id = "DLH400";
  c.id = "KLM641";
  auto load = [&](std::vector<std::string> lines) {
    MemoryStream stream(FlightText("20261213101530", lines));
    Loadfromfile(mod, lists, &stream);
  };
  load({a.Line(), b.Line(), c.Line()});
  mod.Selection.Select(1);
  mod.Selection.Follow(2);
  log.seen.clear();

  load({c.Line(), b.Line(), a.Line()});
  EXPECT_EQ(mod.Selection.Selected(), 1);
  EXPECT_EQ(mod.Selection.Followed(), 0) << "KLM641 moved to the front";
  EXPECT_EQ(log.seen, (std::vector<std::string>{"maps followed -1", "maps followed 0", "maps selected 1"}));

  log.seen.clear();
  load({a.Line()});
  EXPECT_EQ(mod.Selection.Selected(), 0);
  EXPECT_EQ(mod.Selection.Followed(), -1);
  EXPECT_EQ(log.seen, (std::vector<std::string>{"maps followed -1", "maps selected 0"}));
}

}  // namespace
}  // namespace skyloom
