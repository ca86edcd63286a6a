#pragma once
// The flight plan reply of the server, decoded: ","-separated items, each trimmed, empty items kept. Item 0 is
// the flight identifier, item 2 the route (blank-separated waypoint texts), the last item the plan text shown
// to the user and the item before it the text shown when the last one is empty.
#include <string>
#include <string_view>

namespace skyloom {

struct FlightPlanReply {
  // False for a reply saying "not available", an empty reply (a failed fetch) and a reply of fewer than three
  // items; every other field is then empty.
  bool available = false;
  std::string flightId;
  std::string route;
  // The last item, else the item before it; empty when both are.
  std::string planText;
};

// `decoded` is the reply after the reply decoding (markers removed).
FlightPlanReply ParseFlightPlanReply(std::string_view decoded);

}  // namespace skyloom
