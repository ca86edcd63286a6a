#pragma once
// What the flight data loader needs of the flight lists: the all-flights row count, repaints, Fleet Watch,
// the search and the followed-flight panel. The status bar, the map windows and the selection are not here:
// the loader reaches them through the flight data module (Status(), Maps(), Selection). Every method does
// nothing by default so that the core can load without a window.
namespace skyloom {

class LoadHost {
 public:
  virtual ~LoadHost() = default;

  // The "Center Map with Followed Flight" check box of the followed-flight page.
  virtual bool CenterMapWithFollowedFlight() { return false; }
  virtual void SetAllFlightsRowCount(int rows) {}
  virtual void RepaintFlightGrids() {}
  virtual void RebuildFleetWatch() {}
  virtual void RerunSearch() {}
  virtual void ClearFollowedFlightInfo() {}
};

}  // namespace skyloom
