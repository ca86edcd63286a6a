#pragma once
// Values of a flight record that need the reference tables: the airline logo and silhouette image indexes and
// the distances to the origin and destination airports. Computed on demand from the record's line index.
#include <cstdint>
#include <string>

namespace skyloom {

class FlightStore;
class ReferenceData;

// Row of the airline logo list for the flight's airline; -1 for general aviation and unknown airlines.
int AirlineLogoIndex(const FlightStore& store, int line, const ReferenceData& ref);
// Row of the silhouette list for the aircraft type, as text; empty when there is none.
std::string SilhouetteIndex(const FlightStore& store, int line, const ReferenceData& ref);
// Nautical miles from the flight's position to its origin / destination airport; -1 when the airport is not
// in the table or lies at 0, 0; 0 when the distance cannot be computed.
int DistanceFromOrigin(const FlightStore& store, int line, const ReferenceData& ref);
int DistanceToDestination(const FlightStore& store, int line, const ReferenceData& ref);

}  // namespace skyloom
