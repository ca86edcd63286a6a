/*
 * Turns a snapshot of one record into the menu's enable flags. FlightMenuInputOf copies the
 * record's fields from the store, and FlightMenuEnables applies the rules to those plain values.
 */
#include "lists/FlightMenuEnables.h"

#include "flightdata/FlightStore.h"
#include "lists/FlightFilters.h"
#include "platform/Text.h"

namespace skyloom {

FlightMenuState FlightMenuEnables(const FlightMenuInput& in) {
  FlightMenuState s;
  // Without a map window, every flag stays false, Cancel Flight Following included.
  if (!in.anyMapWindowOpen) return s;
  // Set before the flight check, so cancelling stays possible when the menu has no valid flight.
  s.cancelFollowing = in.following;
  if (!in.validFlight) return s;
  s.findFlights = s.goTo = true;
  // A field of only blanks counts as empty.
  s.sameOrigin = s.goToOrigin = !Trim(in.origin).empty();
  s.sameDestination = s.goToDestination = !Trim(in.destination).empty();
  // Always enabled, even for a registration; FindFlights then leaves the criteria empty.
  s.sameAirline = true;
  s.sameAircraftType = !Trim(in.aircraftType).empty();
  // Requires a state of exactly "A", compared untrimmed.
  s.centerFlight = in.state == "A";
  s.addToFleetWatch = FlightFilters::CanAddToFleetWatch(Trim(in.flightId));
  s.showFlightPlan = true;
  s.followFlight = true;
  return s;
}

FlightMenuInput FlightMenuInputOf(const FlightStore& store, int flight, bool anyMapWindowOpen, bool following) {
  FlightMenuInput in;
  in.anyMapWindowOpen = anyMapWindowOpen;
  in.following = following;
  in.validFlight = flight >= 0 && flight < store.Count();
  if (!in.validFlight) return in;
  in.flightId = store.FlightId(flight);
  in.origin = store.Origin(flight);
  in.destination = store.Destination(flight);
  in.aircraftType = store.AircraftType(flight);
  in.state = store.State(flight);
  return in;
}

int MenuFlight(bool followedGridFocused, int followed, int selected) {
  return followedGridFocused ? followed : selected;
}

}  // namespace skyloom
