#pragma once
// Coordinate texts of the map: "N45 30.0" (8 characters) and "W073 45.0" (9 characters), minutes with one
// decimal and "." whatever the locale.
#include <string>

namespace skyloom {

// Degrees (taken at single precision) -> text; empty outside -90..90 / -180..180 and for no number. Minutes
// that round to 60.0 carry into the degrees.
std::string LatitudeText(double degrees);
std::string LongitudeText(double degrees);

}  // namespace skyloom
