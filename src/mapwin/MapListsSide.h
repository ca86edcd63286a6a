#pragma once
// What the map windows read from the flight lists' side of the program: the filters, the monitor mode and its
// airport, the split by flight class and the "centre on the followed flight" check box. The application
// implements it over the lists; the defaults (every flight shown, nothing monitored) serve tests and tools.
#include <QPoint>
#include <string>
#include <vector>

namespace skyloom {

class MapListsSide {
 public:
  virtual ~MapListsSide() = default;

  // May throw; an exception counts as "passes".
  virtual bool FlightPassesFilters(int lineIndex) { return true; }
  // A map window became active: the filters judge every in-flight record (store line indexes) anew. Filters
  // that keep per-record verdicts refresh them here; the default asks FlightPassesFilters for each line.
  virtual void ReevaluateFlightFilters(const std::vector<int>& inFlightLines) {
    for (int line : inFlightLines) {
      try {
        FlightPassesFilters(line);
      } catch (...) {
        // counts as passing, as in the drawing
      }
    }
  }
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
  // The right button on a flight symbol: the flight context menu for this record at this screen position.
  virtual void OpenFlightMenu(int lineIndex, const QPoint& globalPos) {}
};

// The side used while the application has installed none.
inline MapListsSide& DefaultMapListsSide() {
  static MapListsSide side;
  return side;
}

}  // namespace skyloom
