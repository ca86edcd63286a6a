#pragma once
// The row lists behind the grids, owned by the panel: record indexes valid until the next load.
#include <vector>

namespace skyloom {

struct FlightRowLists {
  std::vector<int> MonitorList1, MonitorList2, MonitorList3;
  std::vector<int> SearchResults;
  int MonitorMode = 0;
};

// The six grids, by their control names.
enum class FlightGridId { StringGrid14, StringGrid14b, StringGrid14c, StringGrid4, StringGrid2, StringGrid1 };
constexpr int kFlightGridCount = 6;

}  // namespace skyloom
