#pragma once
// The reference tables' name for a position in globe units: the same type as the engine's.
#include "platform/GeoUnits.h"

namespace skyloom {

using GUPoint = TGlobePoint;

}  // namespace skyloom
