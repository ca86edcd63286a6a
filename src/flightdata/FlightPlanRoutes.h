#pragma once
// The routes of every flight plan received in this run, in the order they arrived; every map window draws them
// all. An entry keeps the flight identifier apart from its route, so an identifier of any length never runs
// into the first waypoint, and each waypoint with the position it was placed at (or none: it is skipped when
// drawn). Nothing is ever removed while the program runs. Main thread only.
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/GeoUnits.h"

namespace skyloom {

struct RouteWaypoint {
  std::string text;
  std::optional<TGlobePoint> position;
};

struct FlightPlanRoute {
  std::string flightId;
  std::vector<RouteWaypoint> waypoints;
};

class FlightPlanRoutes {
 public:
  // Where a waypoint text lies, or nothing.
  using Placer = std::function<std::optional<TGlobePoint>(std::string_view text)>;

  // Appends the route of one flight plan: `route` is split at blanks (runs of blanks give no empty waypoint)
  // and each waypoint placed once, now. Returns the new entry.
  const FlightPlanRoute& Append(std::string flightId, std::string_view route, const Placer& place);

  const std::vector<FlightPlanRoute>& Entries() const { return entries_; }
  bool Empty() const { return entries_.empty(); }

 private:
  std::vector<FlightPlanRoute> entries_;
};

}  // namespace skyloom
