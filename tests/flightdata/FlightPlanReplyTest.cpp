// The flight plan reply as the server sends it and the routes kept from the replies.
#include <gtest/gtest.h>

#include "flightdata/FlightPlanReply.h"
#include "flightdata/FlightPlanRoutes.h"
#include "flightdata/ServerInterface.h"

namespace skyloom {
namespace {

// Each row states the reply parser's contract. A reply is available only with at least three
// comma-separated items, none of them reading "not available". Item 0 is the identifier and item 2
// the route. The plan text is the last item, or the one before it when the last is empty, all
// trimmed. So with exactly three items the route doubles as the plan text, and two blank final
// items give an empty text.
TEST(ParseFlightPlanReplyTest, ItemsOfTheReply) {
  struct Case {
    const char* name;
    std::string reply;
    bool available;
    const char* id;
    const char* route;
    const char* text;
  } cases[] = {
      {"server form",
       "DLH10,EDDF-SBBR,EDDF 4722N00323E SBBR,A333,F390,N0470,DLH10 EDDF-SBBR A333 F390,(FPL-DLH10-IS\r\n-A333/H)",
       true, "DLH10", "EDDF 4722N00323E SBBR", "(FPL-DLH10-IS\r\n-A333/H)"},
      {"not available", "Flight plan not available", false, "", "", ""},
      {"not available among items", "AAL1,x,KJFK KLAX,not available", false, "", "", ""},
      {"empty (failed fetch)", "", false, "", "", ""},
      {"two items", "AAL1,KJFK KLAX", false, "", "", ""},
      {"three items: the route is the last item too", "AAL1,x,KJFK KLAX", true, "AAL1", "KJFK KLAX", "KJFK KLAX"},
      {"empty last item", "AAL1,x,KJFK KLAX,summary text,", true, "AAL1", "KJFK KLAX", "summary text"},
      {"last two empty", "AAL1,x,KJFK KLAX, , ", true, "AAL1", "KJFK KLAX", ""},
      {"empty route", "AAL1,x,,plan", true, "AAL1", "", "plan"},
      {"items trimmed", "  AAL1 ,x,  KJFK KLAX  ,\r\n plan \r\n", true, "AAL1", "KJFK KLAX", "plan"},
      {"ten-character identifier", "N123456789,x,4530N07345W KJFK,plan", true, "N123456789", "4530N07345W KJFK",
       "plan"},
  };
  // Each row is parsed on its own, and its name goes with every failed expectation so the failing
  // row can be found.
  for (const auto& c : cases) {
    const FlightPlanReply r = ParseFlightPlanReply(c.reply);
    EXPECT_EQ(r.available, c.available) << c.name;
    EXPECT_EQ(r.flightId, c.id) << c.name;
    EXPECT_EQ(r.route, c.route) << c.name;
    EXPECT_EQ(r.planText, c.text) << c.name;
  }
}

// The eight-item reply survives EncodeReply then DecodeReply unchanged as far as the parser can
// tell: identifier from item 0, route from item 2, plan text from the last item.
TEST(ParseFlightPlanReplyTest, ScrambledReplyDecodesToTheSameItems) {
  const std::string text = "BAW117,EGLL-KJFK,EGLL 5130N02000W KJFK,B744,F350,N0480,summary,(FPL-BAW117)";
  const FlightPlanReply r = ParseFlightPlanReply(DecodeReply(EncodeReply(text)));
  EXPECT_TRUE(r.available);
  EXPECT_EQ(r.flightId, "BAW117");
  EXPECT_EQ(r.route, "EGLL 5130N02000W KJFK");
  EXPECT_EQ(r.planText, "(FPL-BAW117)");
}

TEST(FlightPlanRoutesTest, EntriesKeepIdentifierAndPlacedWaypointsInArrivalOrder) {
  FlightPlanRoutes routes;
  EXPECT_TRUE(routes.Empty());
  std::vector<std::string> asked;
  // Records every text it is asked to place, in call order. Each placed point's first coordinate
  // is the text's length, so a position shows which waypoint it came from. Only "UNKNOWN" gets no
  // position.
  auto place = [&](std::string_view t) -> std::optional<TGlobePoint> {
    asked.emplace_back(t);
    if (t == "UNKNOWN") return std::nullopt;
    return TGlobePoint{static_cast<std::int32_t>(t.size()), 1, 0};
  };
  // An identifier of ten characters stays apart from the first waypoint; runs of blanks give no waypoint.
  routes.Append("N123456789", "  KJFK   UNKNOWN 4530N07345W ", place);
  routes.Append("AAL1", "KJFK", place);
  // Identical routes are not merged or cached: the placer is asked again and a separate entry is
  // kept.
  routes.Append("AAL1", "KJFK", place);  // asked twice: drawn twice
  ASSERT_EQ(routes.Entries().size(), 3u);
  const FlightPlanRoute& first = routes.Entries()[0];
  EXPECT_EQ(first.flightId, "N123456789");
  ASSERT_EQ(first.waypoints.size(), 3u);
  EXPECT_EQ(first.waypoints[0].text, "KJFK");
  // "KJFK" has 4 characters, so its placed point is {4, 1, 0}.
  EXPECT_EQ(first.waypoints[0].position, (TGlobePoint{4, 1, 0}));
  EXPECT_EQ(first.waypoints[1].text, "UNKNOWN");
  // A waypoint that cannot be placed keeps its text and an empty position instead of being
  // dropped, so the count stays 3.
  EXPECT_FALSE(first.waypoints[1].position.has_value());
  // "4530N07345W" has 11 characters, giving {11, 1, 0}.
  EXPECT_EQ(first.waypoints[2].position, (TGlobePoint{11, 1, 0}));
  // The placer sees the waypoints in route order, once each, across all three appends.
  EXPECT_EQ(asked, (std::vector<std::string>{"KJFK", "UNKNOWN", "4530N07345W", "KJFK", "KJFK"}));
  EXPECT_EQ(routes.Entries()[2].flightId, "AAL1");

  // A route of only blanks still adds an entry, but one with no waypoints.
  routes.Append("X", "   ", place);
  EXPECT_TRUE(routes.Entries().back().waypoints.empty());
}

}  // namespace
}  // namespace skyloom
