#pragma once
#include <string>
#include <utility>

#include "LayerReport.h"

namespace skyloom::geodata {

// Elevation classes (L013, 1000 to 9000 ft) and sea-depth classes (L014, -10000 and -15000 ft) contoured from
// Marble's grey relief model on a 10-arc-minute grid, land and sea told apart by the land polygons.
std::pair<LayerReport, LayerReport> BuildReliefLayers(const std::string& srtmDir, const std::string& landTopojson,
                                                      const std::string& elevationOut, const std::string& depthOut);

// Grey level of the relief model -> metres, for land or sea pixels; piecewise linear through the reference
// points the generator calibrated (see the README).
double GreyToMetres(int grey, bool land);

}  // namespace skyloom::geodata
