#pragma once
// What the flight lists need of the main window and of the filters: the status bar, the visibility predicate
// and the compiled Fleet Watch identifiers. Defaults let the lists run on their own (every flight visible,
// Fleet Watch empty, no status bar).
#include <string>

namespace skyloom {

class ListsHost {
 public:
  virtual ~ListsHost() = default;

  // Status message of the main window's message panel (type, text, kind).
  virtual void ShowStatus(int type, const std::string& text, int kind) {}
  virtual bool FlightPassesFilters(int record) { return true; }
  // Exact, case-insensitive membership in the compiled Fleet Watch list.
  virtual bool InFleetIds(const std::string& id) { return false; }
};

}  // namespace skyloom
