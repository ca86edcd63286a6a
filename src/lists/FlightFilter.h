#pragma once
// The visibility predicate of the maps: the airline and airport boxes, Fleet Watch, and the aircraft, altitude
// and range tests of the advanced filters. The widgets' state is compiled into a FlightFilter whenever it
// changes (patterns split and upper-cased, the range centre converted to globe units once), so that
// Passes(), which runs for every in-flight record on every map paint, only reads the record and allocates
// nothing.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "refdata/Matchers.h"

namespace skyloom {

class FlightStore;
class FleetIds;

// What the filter widgets hold, as they hold it.
struct FlightFilterState {
  std::string airline;  // airline box text
  std::string airport;  // airport box text
  bool fleetWatch = false;

  bool aircraftArmed = false;
  std::string aircraft;  // type patterns separated by ","
  bool altitudeArmed = false;
  int baseFt = 0, topFt = 15000;
  bool rangeArmed = false;
  std::string latitude = "39.75", longitude = "-105.00";
  int radiusNm = 300;
};

// A centre coordinate typed with "." as separator, blanks around it allowed; nothing when the text is no
// number or lies beyond `limit` degrees.
std::optional<double> CentreCoordinate(const std::string& text, double limit);

class FlightFilter {
 public:
  // Nothing armed: every flight but the followed one passes.
  FlightFilter() = default;
  // `fleet` is read at every test (a recompile of Fleet Watch shows at once) and must outlive the filter.
  FlightFilter(const FlightFilterState& state, const FleetIds* fleet);

  // FlightPassesFilters: false for the followed flight (the flight layer draws it by itself), else every
  // armed test must hold; tests run cheapest first and stop at the first that fails.
  bool Passes(const FlightStore& store, int line, int followed) const;

  // The range test is armed but its centre did not convert: it is left out (every flight passes it).
  bool RangeCentreInvalid() const { return rangeArmed_ && !rangeOn_; }

 private:
  bool AltitudePasses(const FlightStore& store, int line) const;
  bool RangePasses(const FlightStore& store, int line) const;

  bool hasAirline_ = false;
  CompiledWildcard airline_;
  bool hasAirport_ = false;
  CompiledAirportCode airport_;
  const FleetIds* fleet_ = nullptr;  // set while Fleet Watch is ticked
  bool aircraftArmed_ = false;
  std::vector<CompiledWildcard> aircraft_;  // empty while armed: nothing passes
  bool altitudeArmed_ = false;
  long baseFt_ = 0, topFt_ = 0;
  bool rangeArmed_ = false, rangeOn_ = false;
  std::int32_t centreLon_ = 0, centreLat_ = 0;  // globe units
  std::int64_t radiusNm_ = 0;
  std::int64_t latitudeReachGU_ = 0;  // farther north or south than this is out of range
};

// The class split of the flight layer: false when the flight's class is switched off.
bool FlightClassShown(bool showAirline, bool showGeneralAviation, std::string_view flightId);

}  // namespace skyloom
