#pragma once
// Great-circle distance between two positions in globe units, on the sphere whose circumference is
// 360 degrees of globe units, so that the distance is an arc length in globe units.
#include "platform/GeoUnits.h"

#include <cstdint>

namespace skyloom {

// Haversine distance, rounded half to even, between (lon1, lat1) and (lon2, lat2), all in globe units.
std::int64_t GreatCircleDistance(std::int64_t lon1, std::int64_t lat1, std::int64_t lon2, std::int64_t lat2);

// Globe units to nautical miles (60 to the degree), rounded half to even.
std::int64_t GUToNauticalMiles(std::int64_t gu);

// AirportDegreesToGU lives with the other degree conversions.

}  // namespace skyloom
