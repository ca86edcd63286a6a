#pragma once
// Waypoints of a filed route: the 11-character coordinate "DDMM[NS]DDDMM[EW]" and the placing of a route token
// (a coordinate, else an airport or navaid identifier of the airport table).
#include <optional>
#include <string_view>

#include "refdata/GUPoint.h"

namespace skyloom {

class ReferenceData;

// "4530N07345W" -> 45.5 N, 73.75 W in globe units, height 0. Exactly 11 characters, digits where digits
// belong, minutes 0..59, latitude at most 90 and longitude at most 180 degrees (their minutes included); on
// anything else `target` is left as it was and the result is false.
bool ParseRouteCoordinate(std::string_view text, GUPoint& target);

// Where a route token lies: a route coordinate, else an identifier of the airport table (`reference` may be
// null: no identifier is known). Nothing when neither places it.
std::optional<GUPoint> PlaceRouteToken(std::string_view token, const ReferenceData* reference);

}  // namespace skyloom
