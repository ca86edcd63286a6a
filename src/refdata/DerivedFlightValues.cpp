/*
 * Derives a flight's image indexes and airport distances from reference-table look-ups. Both
 * distance functions go through GuardedDistance, which turns any std::exception from the look-up
 * or the arithmetic into 0. DistanceToAirport, in turn, returns -1 for an unknown airport or one
 * stored at 0, 0.
 */
#include "refdata/DerivedFlightValues.h"

#include <exception>

#include "platform/GeoUnits.h"
#include "platform/Text.h"
#include "refdata/FlightIdRules.h"
#include "refdata/GreatCircle.h"
#include "refdata/ReferenceData.h"

namespace skyloom {

namespace {

int DistanceToAirport(double longitude, double latitude, const std::string& code, const ReferenceData& ref) {
  const auto airport = ref.FindAirportRow(code);
  if (!airport) return -1;
  const GUPoint at = ref.AirportPosition(code);
  if (at.Long == 0 && at.Lat == 0) return -1;
  // The flight's degrees are converted to globe units so both ends share the airport's unit; the
  // arc in globe units is then turned into whole nautical miles.
  const std::int64_t lon = DecimalDegreesToGU(longitude);
  const std::int64_t lat = DecimalDegreesToGU(latitude);
  return static_cast<int>(GUToNauticalMiles(GreatCircleDistance(lon, lat, at.Long, at.Lat)));
}

int GuardedDistance(double longitude, double latitude, const std::string& code, const ReferenceData& ref) {
  try {
    return DistanceToAirport(longitude, latitude, code, ref);
  } catch (const std::exception&) {
    return 0;
  }
}

}  // namespace

int AirlineLogoIndex(const std::string& id, const ReferenceData& ref) {
  if (id.empty() || IsGeneralAviationId(id)) return -1;
  // The airline is the id's first three characters, so "BAW123" looks up "BAW.BMP"; row text that
  // is no integer, or lies outside the loaded logos, gives -1.
  const std::string idx = ref.AirlineLogoIdx(ToUpper(id.substr(0, 3) + ".BMP"));
  const auto value = ParseInteger(Trim(idx));
  return value && *value >= 0 && *value < ref.ImageListAirlineLogos().Count() ? static_cast<int>(*value) : -1;
}

std::string SilhouetteIndex(const std::string& aircraftType, const ReferenceData& ref) {
  return ref.SilhouetteIdx(ToUpper(aircraftType + ".BMP"));
}

int DistanceFromOrigin(double longitude, double latitude, const std::string& origin, const ReferenceData& ref) {
  return GuardedDistance(longitude, latitude, origin, ref);
}

int DistanceToDestination(double longitude, double latitude, const std::string& destination, const ReferenceData& ref) {
  return GuardedDistance(longitude, latitude, destination, ref);
}

}  // namespace skyloom
