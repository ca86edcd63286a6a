#pragma once
// Values of a flight record that need the reference tables: the airline logo and silhouette image indexes and
// the distances to the origin and destination airports. Computed on demand from the record's fields, so
// the reference tables need not know the flight store.
#include <cstdint>
#include <string>

namespace skyloom {

class ReferenceData;

// Row of the airline logo list for a flight id's airline; -1 for general aviation and unknown airlines.
int AirlineLogoIndex(const std::string& flightId, const ReferenceData& ref);
// Row of the silhouette list for an aircraft type, as text; empty when there is none.
std::string SilhouetteIndex(const std::string& aircraftType, const ReferenceData& ref);
// Nautical miles from a flight's position (decimal degrees) to its origin / destination airport; -1 when the
// airport is not in the table or lies at 0, 0; 0 when the distance cannot be computed.
int DistanceFromOrigin(double longitude, double latitude, const std::string& origin, const ReferenceData& ref);
int DistanceToDestination(double longitude, double latitude, const std::string& destination, const ReferenceData& ref);

}  // namespace skyloom
