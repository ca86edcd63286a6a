#pragma once
// The flight plan routes on a map: every received route as a yellow dotted line from waypoint to waypoint,
// each placed waypoint marked by a small yellow square. Waypoints that could not be placed are left out, the
// line joining the placed ones on either side.
namespace skyloom {

class FlightPlanRoutes;
class TDuded3;

void DrawFlightPlanRoutes(TDuded3& globe, const FlightPlanRoutes& routes);

}  // namespace skyloom
