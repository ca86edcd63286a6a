/*
 * Builds the same aviation sample on a layer at every run, working from a static table of
 * airports. Six point presenters are created first. Then each airport gets its point, a 3 km
 * runway line, one NDB, one VOR, three fixes and one city. The navaids, fixes and city are
 * scattered around the airport by a generator with a fixed seed. Positions and object ids
 * therefore repeat as long as the table and the order of calls stay the same.
 */
#include "globe/aviation/AviationSample.h"

#include "globe/engine/GlobeLayer.h"
#include "globe/engine/GlobeObject.h"
#include "globe/engine/GlobeUnits.h"
#include "globe/engine/PointPresenter.h"

#include <cmath>
#include <random>

namespace skyloom {

// The table is built on the first call and kept for the whole program. BuildAviationSample reads
// three characters after the first one of each code, so every code needs at least four characters.
const std::vector<TSampleAirport>& SampleAirports() {
  static const std::vector<TSampleAirport> airports = {
      {"EGLL", "London Heathrow", -0.4614, 51.4700, 90},  {"EGKK", "London Gatwick", -0.1903, 51.1481, 80},
      {"LFPG", "Paris Charles de Gaulle", 2.5479, 49.0097, 87}, {"EHAM", "Amsterdam Schiphol", 4.7639, 52.3086, 60},
      {"EDDF", "Frankfurt Main", 8.5706, 50.0333, 70},    {"EDDM", "Munich", 11.7861, 48.3538, 80},
      {"LSZH", "Zurich", 8.5492, 47.4647, 100},           {"LEMD", "Madrid Barajas", -3.5676, 40.4719, 180},
      {"LIRF", "Rome Fiumicino", 12.2389, 41.8003, 160},  {"EKCH", "Copenhagen Kastrup", 12.6561, 55.6180, 40},
      {"ESSA", "Stockholm Arlanda", 17.9186, 59.6519, 10}, {"EIDW", "Dublin", -6.2701, 53.4213, 100},
      {"KJFK", "New York John F Kennedy", -73.7781, 40.6413, 40}, {"KBOS", "Boston Logan", -71.0052, 42.3656, 40},
      {"KORD", "Chicago O'Hare", -87.9073, 41.9742, 90},  {"KATL", "Atlanta Hartsfield", -84.4277, 33.6407, 90},
      {"KLAX", "Los Angeles", -118.4085, 33.9416, 70},    {"KSFO", "San Francisco", -122.3790, 37.6213, 100},
      {"CYYZ", "Toronto Pearson", -79.6248, 43.6777, 60}, {"KDFW", "Dallas Fort Worth", -97.0403, 32.8998, 0},
      {"EG74", "Bruntingthorpe", -1.1275, 52.4906, 60},   {"OMDB", "Dubai", 55.3644, 25.2532, 120},
      {"RJTT", "Tokyo Haneda", 139.7798, 35.5494, 160},   {"YSSY", "Sydney", 151.1772, -33.9399, 160},
  };
  return airports;
}

namespace {

// Decimal degrees become globe units, and the altitude is always 0.
TGlobePoint At(double lon, double lat) { return {DegreesToGU(lon), DegreesToGU(lat), 0}; }

// Creates one presenter and sets its kind, pen colour, brush colour and title alignment; id and
// name go unchanged to CreatePresenter.
TPointPresenter* Kind(TGlobeLayer& layer, std::int16_t id, const char* name, TPointPresenterType type, TColor pen,
                      TColor brush, TTitleAlignment align) {
  auto* p = CreatePresenter<TPointPresenter>(&layer, id, name);
  p->PointType = type;
  p->PointPen().SetPenColor(pen);
  p->PointBrush().SetBrushColor(brush);
  p->SetTitleAlignment(align);
  return p;
}

}  // namespace

void BuildAviationSample(TGlobeLayer& layer) {
  auto* airports = Kind(layer, 1, "Airports", TPointPresenterType::ppapt, RGB(255, 255, 255), clWhite,
                        TTitleAlignment::taBottom);
  auto* runways = Kind(layer, 2, "Runways", TPointPresenterType::pprwy, clWhite, clWhite, TTitleAlignment::taNone);
  auto* ndb = Kind(layer, 3, "NDB", TPointPresenterType::ppndb, RGB(200, 120, 255), clWhite, TTitleAlignment::taRight);
  auto* vor = Kind(layer, 4, "VOR", TPointPresenterType::ppvor, RGB(80, 200, 255), clWhite, TTitleAlignment::taLeft);
  auto* fixes = Kind(layer, 5, "Fixes", TPointPresenterType::ppfix, RGB(255, 200, 0), clWhite, TTitleAlignment::taTop);
  auto* cities = Kind(layer, 6, "Cities", TPointPresenterType::ppcit, RGB(255, 255, 0), RGB(255, 255, 160),
                      TTitleAlignment::taNone);
  // With a fixed seed every run draws the same offsets. The draws are consumed in a fixed order,
  // so adding or removing one draw moves every later object.
  std::mt19937 rng(20261213);
  // Offsets reach up to 0.8 degrees either way. Fixes double them to ±1.6 degrees and cities halve
  // them to ±0.4 degrees.
  std::uniform_real_distribution<double> off(-0.8, 0.8);
  // One id sequence serves all presenters, and each airport takes eight ids in a row: airport,
  // runway, NDB, VOR, three fixes and city. The first airport therefore uses 1 to 8 and the second
  // starts at 9.
  std::int32_t id = 1;
  for (const TSampleAirport& a : SampleAirports()) {
    // The title is "code\nname"; DrawAirport takes the code from the part before the line feed.
    TGlobeObject::CreateObject<TSinglePointObject>(&layer, airports, id++, std::string(a.Code) + "\n" + a.Name)
        ->Put(0, At(a.Lon, a.Lat));
    // The main runway: 3 km through the airport's reference point.
    const double h = a.RunwayHeading * kPi / 180;
    // One degree of latitude is about 111.2 km, and the runway is 1.5 km either side of the point.
    // A heading of 0 puts the whole offset into latitude.
    const double dLat = 1.5 / 111.2 * std::cos(h);
    // A degree of longitude shrinks by cos(latitude). For EGLL, heading 90 at 51.47 degrees: cos ≈
    // 0.623, so dLon ≈ 1.5 / 69.3 ≈ 0.0217 degrees and dLat ≈ 0.
    const double dLon = 1.5 / (111.2 * std::cos(a.Lat * kPi / 180)) * std::sin(h);
    auto* rwy = TGlobeObject::CreateObject<TGeoDataObject>(&layer, runways, id++, a.Code);
    rwy->Add(At(a.Lon - dLon, a.Lat - dLat));
    rwy->Add(At(a.Lon + dLon, a.Lat + dLat));
    // Characters 2 to 4 of the code; EGLL gives "GLL".
    const std::string base(a.Code + 1, 3);
    // The NDB identifier is the first two characters of base followed by N; EGLL gives "GLN".
    TGlobeObject::CreateObject<TSinglePointObject>(&layer, ndb, id++, base.substr(0, 2) + "N\n" + a.Name + " NDB")
        ->Put(0, At(a.Lon + off(rng), a.Lat + off(rng)));
    TGlobeObject::CreateObject<TSinglePointObject>(&layer, vor, id++, base + "\n" + a.Name + " VOR")
        ->Put(0, At(a.Lon + off(rng), a.Lat + off(rng)));
    for (int f = 0; f < 3; ++f) {
      // Fix names for EGLL are FGLAX, FGLBX and FGLCX. NavaidLabel lowercases fix titles in the
      // object when it labels them.
      std::string name = "F" + base.substr(0, 2) + std::string(1, static_cast<char>('A' + f)) + "X";
      TGlobeObject::CreateObject<TSinglePointObject>(&layer, fixes, id++, name)
          ->Put(0, At(a.Lon + 2 * off(rng), a.Lat + 2 * off(rng)));
    }
    // The city takes the airport's name as its title.
    TGlobeObject::CreateObject<TSinglePointObject>(&layer, cities, id++, a.Name)
        ->Put(0, At(a.Lon + off(rng) / 2, a.Lat + off(rng) / 2));
  }
}

}  // namespace skyloom
