#pragma once
// Simulated weather: radar echo cells and cloud fields that drift and change strength with simulated time.
// Each becomes a set of closed outlines with an integer value: radar reflectivity 20..74, cloud cover class
// 1..5. Stronger outlines lie inside weaker ones of the same cell.
#include <cstdint>
#include <string>
#include <vector>

#include "platform/DateTime.h"
#include "server/GeoMath.h"

namespace skyloom::server {

struct WeatherPolygon {
  int value = 0;
  std::vector<LatLon> ring;  // closed (first point repeated last), clockwise as shapefiles want outer rings
};

enum class WeatherKind { NexRad, Cloud };

// Archive file names: the weather time stamp "yyyymmddhhnn", ".anz" and three letters naming the kind.
std::string WeatherArchiveName(WeatherKind kind, UtcSeconds t);
// The kind and time of an archive name; false for anything else.
bool ParseWeatherArchiveName(const std::string& name, WeatherKind& kind, UtcSeconds& t);

class WeatherModel {
 public:
  explicit WeatherModel(std::uint64_t seed);
  std::vector<WeatherPolygon> Polygons(WeatherKind kind, UtcSeconds t) const;

 private:
  struct Cell {
    LatLon origin;
    double driftLatPerHour = 0, driftLonPerHour = 0;
    double radiusDeg = 1;
    double strength = 0.5;  // 0..1
    double pulsePeriodHours = 3, phase = 0;
    double lonMin = -170, lonMax = 170;
    std::uint64_t shapeSeed = 0;
  };
  std::vector<Cell> radar_, cloud_;
};

}  // namespace skyloom::server
