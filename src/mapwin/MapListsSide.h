#pragma once
// What the map windows read from the flight lists' side of the program: the filters, the monitor mode and its
// airport, the split by flight class and the "centre on the followed flight" check box. The application
// implements it over the lists; the defaults (every flight shown, nothing monitored) serve tests and tools.
#include <string>

namespace skyloom {

class MapListsSide {
 public:
  virtual ~MapListsSide() = default;

  // May throw; an exception counts as "passes".
  virtual bool FlightPassesFilters(int lineIndex) { return true; }
  // 0 ... 3; 1 colours arrivals and departures of the monitored airport.
  virtual int MonitorMode() const { return 0; }
  virtual std::string MonitoredAirportText() const { return {}; }
  // Non-zero while an airport is monitored.
  virtual int MonitoredAirportTag() const { return 0; }
  virtual bool ShowAirlineFlights() const { return true; }
  virtual bool ShowGeneralAviationFlights() const { return true; }
  // Switches both flight classes on (the filters would otherwise hide every flight).
  virtual void ShowAllFlightClasses() {}
  virtual bool CenterMapWithFollowedFlight() const { return false; }
};

// The side used while the application has installed none.
inline MapListsSide& DefaultMapListsSide() {
  static MapListsSide side;
  return side;
}

}  // namespace skyloom
