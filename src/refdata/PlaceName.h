#pragma once
// The name of the place under a point: state and country from the reference polygons, else the sea.
#include <string>

#include "refdata/GUPoint.h"

namespace skyloom {

class PositionLookup;

// The sea at latitude/longitude in degrees ("Pacific Ocean"...); empty where no rule names one.
std::string SeaName(double latitude, double longitude);
// State (its "," followed by a blank) and country titles, blank-separated; the sea name when both are empty.
std::string PlaceNameAt(PositionLookup& lookup, const GUPoint& position);

}  // namespace skyloom
