#pragma once
#include <string>

#include "LayerReport.h"

namespace skyloom::geodata {

// Time-zone polygons of the geo-tz package ("timezones-now": zones that keep the same clock today are already
// merged), merged again by standard offset and titled with the whole hours west of UTC.
LayerReport BuildTimeZones(const std::string& geoTzDataDir, const std::string& out);

// Whole hours west of UTC of a zone's standard time, truncated toward zero (UTC+5:30 gives -5).
int HoursWestOfUtc(int standardOffsetSeconds);

}  // namespace skyloom::geodata
