#include "lists/FlightFilter.h"

#include <cmath>

#include "flightdata/FlightStore.h"
#include "lists/FleetWatch.h"
#include "platform/GeoUnits.h"
#include "platform/Text.h"
#include "refdata/FlightIdRules.h"
#include "refdata/GreatCircle.h"

namespace skyloom {

std::optional<double> CentreCoordinate(const std::string& text, double limit) {
  const auto v = ParseDecimal(TrimView(text));
  if (!v || !std::isfinite(*v) || std::fabs(*v) > limit) return std::nullopt;
  return *v;
}

FlightFilter::FlightFilter(const FlightFilterState& state, const FleetIds* fleet) {
  const std::string_view airline = TrimView(state.airline);
  hasAirline_ = !airline.empty();
  if (hasAirline_) airline_ = CompiledWildcard(airline);
  const std::string_view airport = TrimView(state.airport);
  hasAirport_ = !airport.empty();
  if (hasAirport_) airport_ = CompiledAirportCode(airport);
  if (state.fleetWatch) fleet_ = fleet;

  aircraftArmed_ = state.aircraftArmed;
  if (aircraftArmed_) {
    for (const std::string& piece : Split(state.aircraft, ',')) {
      const std::string_view p = TrimView(piece);
      if (!p.empty()) aircraft_.emplace_back(p);
    }
  }

  altitudeArmed_ = state.altitudeArmed;
  baseFt_ = state.baseFt;
  topFt_ = state.topFt;

  rangeArmed_ = state.rangeArmed;
  if (rangeArmed_) {
    const auto lat = CentreCoordinate(state.latitude, 90);
    const auto lon = CentreCoordinate(state.longitude, 180);
    rangeOn_ = lat && lon;
    if (rangeOn_) {
      centreLat_ = DecimalDegreesToGU(*lat);
      centreLon_ = DecimalDegreesToGU(*lon);
      radiusNm_ = state.radiusNm;
      // One mile beyond the radius: what lies further rounds to more than the radius.
      latitudeReachGU_ = (radiusNm_ + 1) * std::int64_t{kGUPerMinute};
    }
  }
}

bool FlightFilter::AltitudePasses(const FlightStore& store, int line) const {
  const std::string altitude = store.Altitude(line);
  long value = 0;
  bool anyDigit = false;
  for (char c : altitude) {
    if (c < '0' || c > '9') continue;
    anyDigit = true;
    value = value * 10 + (c - '0');
  }
  // The field is feet, as the flight label and the flight information read it.
  return !anyDigit || (value >= baseFt_ && value <= topFt_);
}

bool FlightFilter::RangePasses(const FlightStore& store, int line) const {
  const std::int32_t lat = DecimalDegreesToGU(store.Latitude(line));
  // The arc between two points is never shorter than their difference in latitude: a flight that far north or
  // south is out without its longitude and the trigonometry.
  const std::int64_t dLat = static_cast<std::int64_t>(lat) - centreLat_;
  if (dLat > latitudeReachGU_ || -dLat > latitudeReachGU_) return false;
  const std::int64_t gu =
      GreatCircleDistance(centreLon_, centreLat_, DecimalDegreesToGU(store.Longitude(line)), lat);
  return GUToNauticalMiles(gu) < radiusNm_;
}

bool FlightFilter::Passes(const FlightStore& store, int line, int followed) const {
  if (line == followed) return false;
  // Cheapest first: texts cut from the record, then the Fleet Watch look-up, then the distance.
  std::string id;
  if (hasAirline_) {
    id = store.FlightId(line);
    if (!airline_.Matches(std::string_view(id).substr(0, 3))) return false;
  }
  if (hasAirport_ && !airport_.MatchesEitherEnd(store.Origin(line), store.Destination(line))) return false;
  if (aircraftArmed_) {
    const std::string type = store.AircraftType(line);
    bool any = false;
    for (const CompiledWildcard& pattern : aircraft_) {
      if (pattern.Matches(type)) {
        any = true;
        break;
      }
    }
    if (!any) return false;
  }
  if (altitudeArmed_ && !AltitudePasses(store, line)) return false;
  if (fleet_) {
    if (!hasAirline_) id = store.FlightId(line);
    if (!fleet_->Contains(id) && !fleet_->Contains(store.Registration(line))) return false;
  }
  if (rangeOn_ && !RangePasses(store, line)) return false;
  return true;
}

bool FlightClassShown(bool showAirline, bool showGeneralAviation, std::string_view flightId) {
  return IsGeneralAviationId(flightId) ? showGeneralAviation : showAirline;
}

}  // namespace skyloom
