#include "refdata/DerivedFlightValues.h"

#include <exception>

#include "flightdata/FlightStore.h"
#include "platform/GeoUnits.h"
#include "platform/Text.h"
#include "refdata/FlightIdRules.h"
#include "refdata/GreatCircle.h"
#include "refdata/ReferenceData.h"

namespace skyloom {

namespace {

bool ValidLine(const FlightStore& store, int line) { return line >= 0 && line < store.Count(); }

int DistanceToAirport(const FlightStore& store, int line, const ReferenceData& ref, const std::string& code) {
  const auto airport = ref.FindAirportRow(code);
  if (!airport) return -1;
  const GUPoint at = ref.AirportPosition(code);
  if (at.Long == 0 && at.Lat == 0) return -1;
  const std::int64_t lon = DecimalDegreesToGU(store.Longitude(line));
  const std::int64_t lat = DecimalDegreesToGU(store.Latitude(line));
  return static_cast<int>(GUToNauticalMiles(GreatCircleDistance(lon, lat, at.Long, at.Lat)));
}

}  // namespace

int AirlineLogoIndex(const FlightStore& store, int line, const ReferenceData& ref) {
  if (!ValidLine(store, line)) return -1;
  const std::string id = store.FlightId(line);
  if (id.empty() || IsGeneralAviationId(id)) return -1;
  const std::string idx = ref.AirlineLogoIdx(ToUpper(id.substr(0, 3) + ".BMP"));
  const auto value = ParseInteger(Trim(idx));
  return value && *value >= 0 && *value < ref.ImageListAirlineLogos().Count() ? static_cast<int>(*value) : -1;
}

std::string SilhouetteIndex(const FlightStore& store, int line, const ReferenceData& ref) {
  if (!ValidLine(store, line)) return {};
  return ref.SilhouetteIdx(ToUpper(store.AircraftType(line) + ".BMP"));
}

int DistanceFromOrigin(const FlightStore& store, int line, const ReferenceData& ref) {
  if (!ValidLine(store, line)) return 0;
  try {
    return DistanceToAirport(store, line, ref, store.Origin(line));
  } catch (const std::exception&) {
    return 0;
  }
}

int DistanceToDestination(const FlightStore& store, int line, const ReferenceData& ref) {
  if (!ValidLine(store, line)) return 0;
  try {
    return DistanceToAirport(store, line, ref, store.Destination(line));
  } catch (const std::exception&) {
    return 0;
  }
}

}  // namespace skyloom
