#pragma once
// A made-up world for pictures, benchmarks and fuzz seeds: land areas, rivers and towns spread over the
// globe (some across the date line, one around the south pole), drawn from a fixed seed so every run is the same.
#include "globe/engine/GlobeTypes.h"

#include <cstdint>
#include <string>

namespace skyloom {

class TGlobeLayer;

struct TSampleWorldSpec {
  int polygons = 200;          // land areas
  int polygonPoints = 40;      // vertices per area
  int polylinePoints = 20000;  // points of all rivers together
  int riverPoints = 200;       // points per river
  int towns = 100;             // single points
  std::uint32_t seed = 20261213;
};

// Fills the layer with presenters "Land", "Rivers", "Towns" and the objects that `spec` asks for.
void BuildSampleWorld(TGlobeLayer& layer, const TSampleWorldSpec& spec);

// Writes an 8-bit uncompressed bitmap of width x height pixels (a shaded relief of the same land areas is not
// needed: a latitude-banded ocean with a grid is enough to show the draping).
std::string SampleTextureBmp(int width, int height);

}  // namespace skyloom
