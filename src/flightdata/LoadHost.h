#pragma once
// What the flight data loader needs from the windows above it: the status bar, the cursor, the map windows'
// flight symbols and tracks, the grids, Fleet Watch and the search. The application implements it; every
// method does nothing by default so that the core can load without a window.
#include <string>
#include <utility>
#include <vector>

#include "flightdata/TrackPoint.h"

namespace skyloom {

class LoadHost {
 public:
  virtual ~LoadHost() = default;

  // Status message (type 0, 1 or 2; text; kind); and the fixed panels 0 and 2 of the status bar.
  virtual void ShowStatus(int type, const std::string& text, int kind) {}
  virtual void SetStatusPanel(int panel, const std::string& text) {}
  virtual void SetBusyCursor(bool busy) {}

  // Map windows, addressed 0 .. MapWindowCount()-1; window 0 is the first, ActiveMapWindow() the active one.
  virtual int MapWindowCount() { return 0; }
  virtual int ActiveMapWindow() { return 0; }
  virtual std::vector<TrackPoint> TrackPoints(int window, int mapIndex) { return {}; }
  virtual void RemoveAllFlightSymbols(int window) {}
  virtual void CreateFlightSymbol(int window, int lineIndex) {}
  // Empties the track of the flight with this map index, adds the points and makes the track visible.
  virtual void SetTrack(int window, int mapIndex, const std::vector<TrackPoint>& points) {}
  virtual void UpdateFlightSymbols(int window) {}
  virtual bool CenterMapWithFollowedFlight() { return false; }
  virtual void CenterOnFlightSymbol(int window, int mapIndex) {}

  // Lists.
  virtual void SetAllFlightsRowCount(int rows) {}
  virtual void RepaintFlightGrids() {}
  // Re-applies the selection after a load; the flight symbols were recreated, so it applies even when the index
  // equals the one selected before.
  virtual void SelectFlight(int index) {}
  virtual void RebuildFleetWatch() {}
  virtual void RerunSearch() {}
  virtual void ClearFollowedFlightInfo() {}
};

}  // namespace skyloom
