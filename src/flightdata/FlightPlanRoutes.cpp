/*
 * Builds one route entry per flight plan from its blank-separated waypoint texts and keeps the
 * entries in arrival order.
 */
#include "flightdata/FlightPlanRoutes.h"

namespace skyloom {

const FlightPlanRoute& FlightPlanRoutes::Append(std::string flightId, std::string_view route, const Placer& place) {
  FlightPlanRoute entry;
  entry.flightId = std::move(flightId);
  std::size_t at = 0;
  while (at < route.size()) {
    // Each pass skips the blanks before a waypoint; blanks at the end stop the loop without an
    // empty waypoint.
    const std::size_t start = route.find_first_not_of(' ', at);
    if (start == std::string_view::npos) break;
    std::size_t end = route.find(' ', start);
    if (end == std::string_view::npos) end = route.size();
    RouteWaypoint waypoint;
    waypoint.text = std::string(route.substr(start, end - start));
    // Without a placer every position stays empty.
    if (place) waypoint.position = place(waypoint.text);
    entry.waypoints.push_back(std::move(waypoint));
    at = end;
  }
  entries_.push_back(std::move(entry));
  // The reference points into entries_, and a later Append that reallocates invalidates it.
  return entries_.back();
}

}  // namespace skyloom
