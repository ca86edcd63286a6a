#pragma once
// Which entries of the flight context menu are enabled, and which flight the menu stands for: pure functions
// over plain values, so the rules are checked without a window.
#include <string>

namespace skyloom {

class FlightStore;

// What the enable rules look at, read once when the menu opens.
struct FlightMenuInput {
  bool anyMapWindowOpen = false;
  // The menu's flight is a record of the current store.
  bool validFlight = false;
  std::string flightId, origin, destination, aircraftType, state;
  // Some flight is followed (not necessarily the menu's).
  bool following = false;
};

struct FlightMenuState {
  bool findFlights = false;  // the "Find Flights" sub-menu
  bool sameOrigin = false, sameDestination = false, sameAirline = false, sameAircraftType = false;
  bool goTo = false;  // the "Go to" sub-menu
  bool goToOrigin = false, goToDestination = false;
  bool centerFlight = false;
  bool addToFleetWatch = false;
  bool showFlightPlan = false;
  bool followFlight = false;
  bool cancelFollowing = false;

  bool operator==(const FlightMenuState&) const = default;
};

// Nothing without an open map window. With one: the entries that act on the flight need a flight of the
// store, the "Same"/"Go to" entries its field, "Center Flight on Map" a flight in the air, "Add to Fleet Watch"
// an identifier that may be added; "Cancel Flight Following" needs only a followed flight.
FlightMenuState FlightMenuEnables(const FlightMenuInput& in);

// The inputs for record `flight` of the store (any index; one outside the store is no valid flight).
FlightMenuInput FlightMenuInputOf(const FlightStore& store, int flight, bool anyMapWindowOpen, bool following);

// The flight the menu stands for: the followed one while the followed-flight grid has the focus, else the
// selected one.
int MenuFlight(bool followedGridFocused, int followed, int selected);

}  // namespace skyloom
