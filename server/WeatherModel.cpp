/*
 * Turns a seed into fixed sets of radar and cloud cells, then, for any UTC time, moves and pulses
 * each cell and emits its nested outlines as polygons. The constructor draws every cell parameter
 * once, in a fixed order, from one Rng stream. Polygons is const and recomputes each outline from
 * the stored cells and the time alone. Outline traces a wobbly 24-point ring around a moving
 * centre. The archive name helpers build and parse the file names the polygons are stored under.
 */
#include "server/WeatherModel.h"

#include <algorithm>
#include <cmath>

#include "server/Rng.h"

namespace skyloom::server {
namespace {

// Regions where radar echoes are drawn: North America and Europe, where the receivers are.
struct Region {
  double latMin, latMax, lonMin, lonMax;
};
constexpr Region kRadarRegions[] = {{26, 50, -124, -68}, {36, 60, -10, 30}};

// Maps v into [lo, hi) by wrapping its offset from lo; fmod keeps the sign of v - lo, so a
// negative offset is shifted up by one span. With lo=-124 and hi=-68 (span 56), v=-130 gives fmod
// -6, plus 56 is 50, so the result is -74.
double Wrap(double v, double lo, double hi) {
  double span = hi - lo;
  double x = std::fmod(v - lo, span);
  if (x < 0) x += span;
  return lo + x;
}

// Builds a ring of 24 points around c, plus the repeated first point. The radius is perturbed by
// two sine harmonics whose amplitudes, phases and orders k1 and k2 come only from shapeSeed. Only
// the first harmonic moves with hours, at 0.3 rad per hour, so the outline slowly wobbles.
std::vector<LatLon> Outline(LatLon c, double radiusDeg, std::uint64_t shapeSeed, double hours) {
  Rng r(shapeSeed);
  const int points = 24;
  double a1 = r.Range(0.1, 0.25), a2 = r.Range(0.05, 0.15), p1 = r.Range(0, 6.28), p2 = r.Range(0, 6.28);
  int k1 = r.Between(2, 4), k2 = r.Between(5, 7);
  std::vector<LatLon> ring;
  ring.reserve(points + 1);
  // Longitude offsets are stretched by 1/cos(lat) so that rings stay roughly round on the ground;
  // the 0.2 floor caps the stretch at 5x near the poles.
  const double lonScale = 1.0 / std::max(0.2, std::cos(Rad(c.lat)));
  // Decreasing angle from north-east round: clockwise on the map.
  for (int i = 0; i < points; ++i) {
    // i=0 gives th=2π and i=23 gives 2π/24, so no angle repeats before the ring is closed.
    double th = 2 * kPi * (points - i) / points;
    double rr = radiusDeg * (1 + a1 * std::sin(k1 * th + p1 + hours * 0.3) + a2 * std::sin(k2 * th + p2));
    double lat = std::clamp(c.lat + rr * std::sin(th), -85.0, 85.0);
    double lon = std::clamp(c.lon + rr * std::cos(th) * lonScale, -179.9, 179.9);
    // Coordinates are rounded to four decimal places.
    ring.push_back({std::round(lat * 1e4) / 1e4, std::round(lon * 1e4) / 1e4});
  }
  ring.push_back(ring.front());
  return ring;
}

}  // namespace

// The 12 time digits, ".anz" and "nex" or "cld" make 19 characters, which is the length
// ParseWeatherArchiveName requires.
std::string WeatherArchiveName(WeatherKind kind, UtcSeconds t) {
  return FormatUtc(t, "yyyymmddhhnn") + ".anz" + (kind == WeatherKind::NexRad ? "nex" : "cld");
}

bool ParseWeatherArchiveName(const std::string& name, WeatherKind& kind, UtcSeconds& t) {
  if (name.size() != 19 || name.compare(12, 4, ".anz") != 0) return false;
  for (int i = 0; i < 12; ++i)
    if (name[static_cast<std::size_t>(i)] < '0' || name[static_cast<std::size_t>(i)] > '9') return false;
  const std::string k = name.substr(16);
  if (k == "nex") kind = WeatherKind::NexRad;
  else if (k == "cld") kind = WeatherKind::Cloud;
  else return false;
  // A 12-digit stamp can still be an impossible time; a throw from ParseDataTime becomes false
  // rather than escaping.
  try {
    t = ParseDataTime(name.substr(0, 12));
  } catch (const std::exception&) {
    return false;
  }
  return true;
}

// All draws come from this one stream in a fixed order, so reordering or adding a draw changes
// every later cell.
WeatherModel::WeatherModel(std::uint64_t seed) {
  Rng r(HashOf(seed, 0x3ea7e4));
  for (int i = 0; i < 28; ++i) {
    // Even indices use the first region and odd indices the second, which gives 14 radar cells
    // each.
    const Region& g = kRadarRegions[i % 2 == 0 ? 0 : 1];
    Cell c;
    c.origin = {r.Range(g.latMin, g.latMax), r.Range(g.lonMin, g.lonMax)};
    c.lonMin = g.lonMin;
    c.lonMax = g.lonMax;
    c.driftLatPerHour = r.Range(-0.3, 0.3);
    c.driftLonPerHour = r.Range(0.2, 0.9);  // weather moves east
    c.radiusDeg = r.Range(0.4, 1.6);
    c.strength = r.Range(0.2, 1.0);
    c.pulsePeriodHours = r.Range(2, 6);
    c.phase = r.Range(0, 2 * kPi);
    c.shapeSeed = r.Next();
    radar_.push_back(c);
  }
  for (int i = 0; i < 40; ++i) {
    Cell c;
    // Cloud cells keep Cell's default longitude window, which Polygons uses for wrapping.
    c.origin = {r.Range(-60, 65), r.Range(-170, 170)};
    c.driftLatPerHour = r.Range(-0.2, 0.2);
    // Cells poleward of 25° drift east and the others drift west. Either branch makes exactly one
    // draw, so the stream stays aligned.
    c.driftLonPerHour = c.origin.lat > 25 || c.origin.lat < -25 ? r.Range(0.3, 1.0) : r.Range(-0.8, -0.2);
    c.radiusDeg = r.Range(2, 6);
    c.strength = r.Range(0.2, 1.0);
    c.pulsePeriodHours = r.Range(4, 12);
    c.phase = r.Range(0, 2 * kPi);
    c.shapeSeed = r.Next();
    cloud_.push_back(c);
  }
}

std::vector<WeatherPolygon> WeatherModel::Polygons(WeatherKind kind, UtcSeconds t) const {
  // Time is taken modulo 400 days, so hours runs from 0 to 9600 and the whole pattern repeats with
  // that period.
  const double hours = static_cast<double>(t % (400LL * kSecondsPerDay)) / 3600.0;
  std::vector<WeatherPolygon> out;
  const auto& cells = kind == WeatherKind::NexRad ? radar_ : cloud_;
  for (const Cell& c : cells) {
    // Latitude swings back and forth as sin(hours/24), with an amplitude of 24 times the drift.
    // Longitude advances steadily and wraps inside the cell's window, so a cell leaving on the
    // east re-enters on the west.
    LatLon centre{c.origin.lat + c.driftLatPerHour * std::sin(hours / 24.0) * 24.0,
                  Wrap(c.origin.lon + c.driftLonPerHour * hours, c.lonMin, c.lonMax)};
    centre.lat = std::clamp(centre.lat, -70.0, 75.0);
    // The pulse scales strength by 0.4 to 1.1, and the clamp keeps s within 0..1.
    double s = std::clamp(c.strength * (0.75 + 0.35 * std::sin(2 * kPi * hours / c.pulsePeriodHours + c.phase)), 0.0,
                          1.0);
    if (kind == WeatherKind::NexRad) {
      // 20 dBZ outline always, then one ring per 10 dBZ up to the cell's peak.
      int peak = 20 + static_cast<int>(s * 54);
      // s=0.5 gives a peak of 47, so rings come out at 20, 30 and 40 with radii 1.0, 0.8 and 0.6
      // of radiusDeg.
      int level = 0;
      for (int v = 20; v <= peak; v += 10, ++level) {
        // Each cell adds its own fixed 0..4 from shapeSeed, capped at 74.
        int value = std::min(74, v + static_cast<int>(c.shapeSeed % 5));
        double radius = c.radiusDeg * (1.0 - 0.2 * level);
        // At level 5 the radius factor reaches zero, so at most five rings come out.
        if (radius <= 0.05) break;
        // Seeding each ring with shapeSeed plus its level gives every ring its own wobble.
        out.push_back({value, Outline(centre, radius, c.shapeSeed + static_cast<std::uint64_t>(level), hours)});
      }
    } else {
      // Maps s in 0..1 to the classes 1..5, and 4.999 keeps s=1 at 5. s=0.5 gives top 3, with
      // radii of 1.0, 0.83 and 0.66 of radiusDeg.
      int top = 1 + static_cast<int>(s * 4.999);
      for (int v = 1; v <= top; ++v) {
        double radius = c.radiusDeg * (1.0 - 0.17 * (v - 1));
        out.push_back({v, Outline(centre, radius, c.shapeSeed + static_cast<std::uint64_t>(v), hours)});
      }
    }
  }
  return out;
}

}  // namespace skyloom::server
