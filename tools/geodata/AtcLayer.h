#pragma once
#include <string>
#include <vector>

#include "LayerReport.h"
#include "NavData.h"

namespace skyloom::geodata {

// Approximate ATC boundaries: no free source of flight information regions exists, so country outlines are
// grouped by the ICAO prefix most of their airports carry and each group's outline is drawn as boundary
// segments (height code 0: straight lines).
LayerReport BuildAtcBoundaries(const std::string& gpkg, const std::vector<Airport>& airports, const std::string& out);

}  // namespace skyloom::geodata
