#pragma once
// What the local-time rules and the place names need to know of a position: the titles of the reference
// polygons that hold it. The map windows answer from the hidden reference globe; tests answer from a table.
#include <optional>
#include <string>

#include "refdata/GUPoint.h"

namespace skyloom {

class PositionLookup {
 public:
  virtual ~PositionLookup() = default;
  // Title of the time-zone polygon holding the position; nothing when none holds it.
  virtual std::optional<std::string> TimeZoneTitle(const GUPoint& position) = 0;
  // Title of the country / state polygon holding the position; empty when none holds it.
  virtual std::string CountryTitle(const GUPoint& position) = 0;
  virtual std::string StateTitle(const GUPoint& position) = 0;
};

// The same titles wherever it is asked: the batch form of the local-time command, which is given the titles
// found at each position, and the tests. The position itself still decides hemisphere and sea zones.
class GivenTitles : public PositionLookup {
 public:
  std::optional<std::string> zone;
  std::string country, state;
  std::optional<std::string> TimeZoneTitle(const GUPoint&) override { return zone; }
  std::string CountryTitle(const GUPoint&) override { return country; }
  std::string StateTitle(const GUPoint&) override { return state; }
};

}  // namespace skyloom
