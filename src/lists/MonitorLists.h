#pragma once
// The airport and fleet monitor's grouping: which mode the filter boxes ask for, which records go into which of
// the three lists, and their orders. Pure functions over the store, so the rebuild is testable without widgets.
#include <functional>
#include <string>
#include <vector>

namespace skyloom {

class FlightStore;

struct MonitorFilter {
  std::string airline;  // trimmed text of the airline box
  std::string airport;  // trimmed text of the airport box
  bool fleetWatch = false;
};

struct MonitorResult {
  int mode = 0;
  std::vector<int> list1, list2, list3;
};

// 0: no filter; 1: airport alone; 2: airline (Fleet Watch either way); 3: Fleet Watch without airline.
int ChooseMonitorMode(const MonitorFilter& filter);

// One pass over the store and one sort per list. `inFleetIds` answers Fleet Watch membership (mode 3 only).
MonitorResult BuildMonitorLists(const FlightStore& store, const MonitorFilter& filter,
                                const std::function<bool(const std::string&)>& inFleetIds);

// Integer value of a progress text; -1 (unknown) when the text is not an integer.
int ProgressValue(const std::string& text);

}  // namespace skyloom
