#pragma once
// What the flight lists need of the filters: the visibility predicate and the compiled Fleet Watch
// identifiers. Defaults let the lists run on their own (every flight visible, Fleet Watch empty). The status
// bar, the map windows and the selection come from the flight data module.
#include <string>

namespace skyloom {

class ListsHost {
 public:
  virtual ~ListsHost() = default;

  virtual bool FlightPassesFilters(int record) { return true; }
  // Exact, case-insensitive membership in the compiled Fleet Watch list.
  virtual bool InFleetIds(const std::string& id) { return false; }
};

}  // namespace skyloom
