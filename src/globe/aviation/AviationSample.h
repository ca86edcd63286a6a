#pragma once
// A small aviation map for pictures, benchmarks and tests: real airports of Europe and North America with
// their main runway, navaids and fixes made up around them, and a few cities, each kind with its own point
// presenter. Every run builds the same objects.
#include <string>
#include <vector>

namespace skyloom {

class TGlobeLayer;

struct TSampleAirport {
  const char* Code;
  const char* Name;
  double Lon;
  double Lat;
  double RunwayHeading;  // degrees true of the main runway
};
const std::vector<TSampleAirport>& SampleAirports();

// Presenters "Airports", "Runways", "NDB", "VOR", "Fixes", "Cities" and their objects.
void BuildAviationSample(TGlobeLayer& layer);

}  // namespace skyloom
