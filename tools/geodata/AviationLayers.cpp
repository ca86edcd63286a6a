/*
 * Turns the parsed airport, navaid, fix, airway and city lists into engine layer files. Each
 * builder makes its own globe with one named layer and adds a presenter set. It then creates one
 * object per kept item, with ids counted up from 1, and hands the layer to Finish, which counts
 * objects and points, saves the file and fills the report. Ordering, deduplication and the
 * per-item zoom limits differ from builder to builder.
 */
#include "AviationLayers.h"

#include <algorithm>
#include <set>

#include "LayerKit.h"
#include "globe/engine/Duded3.h"
#include "globe/engine/GlobeLayer.h"
#include "globe/engine/GlobeObject.h"
#include "globe/engine/PointPresenter.h"

namespace skyloom::geodata {
namespace {

// Counts are taken from the layer before SaveLayer writes it; bytes is the size of the written
// file.
LayerReport Finish(TGlobeLayer& layer, const std::string& out, const std::string& content, const std::string& source) {
  LayerReport r{FileNamePart(out), content, source};
  r.objects = layer.ObjectCount();
  for (const auto* o : layer.Objects()) r.points += o->Count();
  r.bytes = SaveLayer(layer, out);
  return r;
}

// Small fields and heliports only show close up; airports with long runways at every altitude, where the
// symbol kind itself turns them into small crosses.
std::int32_t AirportZoomMax(const Airport& a) {
  // The tests run in order, so kind 17 wins over runway length. Otherwise 6000 feet or more gives
  // 0, 3000 to 5999 gives ALT_CONTINENT and anything shorter gives ALT_REGION; for example, 4500
  // feet gives ALT_CONTINENT.
  if (a.kind == 17) return ALT_REGION / 4;
  if (a.longestFeet >= 6000) return 0;
  if (a.longestFeet >= 3000) return ALT_CONTINENT;
  return ALT_REGION;
}

}  // namespace

std::string AirportTitle(const Airport& a) { return Latin1(a.ident + "\n" + a.name); }

LayerReport BuildAirports(const std::vector<Airport>& airports, const std::string& out) {
  TDuded3 globe;
  TGlobeLayer& layer = *globe.AddLayer("LAPT");
  AddLabelPresenters(layer, "PAPT", TPointPresenterType::ppapt, 0x000080);
  TGlobePresenter* first = layer.GetPresenter(FIRST_LABEL_PRESENTER);
  // Largest airports first, so that they are found and labelled before the small fields around them.
  std::vector<const Airport*> order;
  for (const auto& a : airports) order.push_back(&a);
  // The stable sort keeps list order among airports of equal runway length, so ids stay the same
  // between runs on the same input.
  std::stable_sort(order.begin(), order.end(), [](const Airport* x, const Airport* y) { return x->longestFeet > y->longestFeet; });
  int id = 0;
  for (const Airport* a : order) {
    const std::int32_t zoomMax = AirportZoomMax(*a);
    // zoomMin is 1 whenever zoomMax is set and 0 when zoomMax is 0, so both limits are 0 for the
    // largest airports.
    AddPoint(layer, first, a->position, AirportTitle(*a), ++id, zoomMax ? 1 : 0, zoomMax);
  }
  return Finish(layer, out, "airports", "FlightGear apt.dat (flightgear-data-base)");
}

LayerReport BuildRunways(const std::vector<Airport>& airports, const std::string& out) {
  TDuded3 globe;
  TGlobeLayer& layer = *globe.AddLayer("LRWY");
  auto* rwy = AddPointPresenter(layer, "PRWY", TPointPresenterType::pprwy, 0xDDDDDD);
  int id = 0;
  for (const auto& a : airports) {
    for (const auto& r : a.runways) {
      std::string ident = a.ident;
      // Idents shorter than four characters are padded with spaces so the titles line up: "X1"
      // with runway "27" gives "X1   27". Longer idents stay as they are.
      ident.resize(std::max<std::size_t>(ident.size(), 4), ' ');
      // This is a two-point line between the runway ends at exact precision; minPoints 2 drops a
      // runway whose ends round to the same point.
      AddShape(layer, rwy, {r.end0, r.end1}, Latin1(ident + " " + r.name), ++id, false, 2);
    }
  }
  return Finish(layer, out, "runways", "FlightGear apt.dat runway ends (flightgear-data-base)");
}

LayerReport BuildNavaids(const std::vector<Navaid>& navaids, bool vor, const std::string& out) {
  TDuded3 globe;
  TGlobeLayer& layer = *globe.AddLayer(vor ? "LVOR" : "LNDB");
  AddLabelPresenters(layer, vor ? "PVOR" : "PNDB", vor ? TPointPresenterType::ppvor : TPointPresenterType::ppndb,
                     vor ? 0x800000 : 0x004000);
  TGlobePresenter* first = layer.GetPresenter(FIRST_LABEL_PRESENTER);
  int id = 0;
  // The navaid list repeats some stations (one line per frequency use); one symbol each is enough.
  std::set<std::tuple<std::string, std::int32_t, std::int32_t>> seen;
  for (const auto& n : navaids) {
    const TGlobePoint g = ToExact(n.position);
    // The key is the ident plus the rounded position, so a repeated ident at another place still
    // gets its own symbol.
    if (!seen.insert({n.ident, g.Long, g.Lat}).second) continue;
    AddPoint(layer, first, n.position, Latin1(n.ident + "\n" + n.name), ++id, 1, ALT_CONTINENT);
  }
  return Finish(layer, out, vor ? "VORs" : "NDBs", "FlightGear nav.dat (flightgear-data-base)");
}

LayerReport BuildFixes(const std::vector<Navaid>& fixes, const std::string& out) {
  TDuded3 globe;
  TGlobeLayer& layer = *globe.AddLayer("LFIX");
  AddLabelPresenters(layer, "PFIX", TPointPresenterType::ppfix, 0x444444);
  TGlobePresenter* first = layer.GetPresenter(FIRST_LABEL_PRESENTER);
  int id = 0;
  for (const auto& f : fixes) {
    // Grid points named by their coordinates ("0010N") are not published fixes.
    if (!f.ident.empty() && std::isdigit(static_cast<unsigned char>(f.ident[0]))) continue;
    AddPoint(layer, first, f.position, Latin1(f.ident + "\n" + f.name), ++id, 1, ALT_REGION);
  }
  return Finish(layer, out, "fixes", "FlightGear fix.dat (flightgear-data-base)");
}

LayerReport BuildAirways(const std::vector<AirwaySegment>& segments, const std::string& out) {
  TDuded3 globe;
  TGlobeLayer& layer = *globe.AddLayer("LAWY");
  auto* awy = AddPolylinePresenter(layer, "PAWY", 0x6F3915);
  int id = 0;
  std::set<std::tuple<std::int32_t, std::int32_t, std::int32_t, std::int32_t>> seen;
  for (const auto& s : segments) {
    TGlobePoint a = ToExact(s.from), b = ToExact(s.to);
    // The file lists most segments once per direction.
    auto key = std::make_tuple(a.Long, a.Lat, b.Long, b.Lat);
    // The endpoint that compares smaller comes first in the key, so A to B and B to A collide:
    // (5,1)-(2,9) and (2,9)-(5,1) both give (2,9,5,1).
    if (std::tie(b.Long, b.Lat) < std::tie(a.Long, a.Lat)) key = std::make_tuple(b.Long, b.Lat, a.Long, a.Lat);
    if (!seen.insert(key).second) continue;
    // Airways carry zoomMin 1 and zoomMax ALT_CONTINENT, the same limits as the navaids.
    AddShape(layer, awy, {s.from, s.to}, Latin1(s.name), ++id, false, 2, 1, ALT_CONTINENT);
  }
  return Finish(layer, out, "airways", "FlightGear awy.dat (flightgear-data-base)");
}

LayerReport BuildCities(std::vector<City> cities, const std::string& out) {
  TDuded3 globe;
  TGlobeLayer& layer = *globe.AddLayer("LCIT");
  AddLabelPresenters(layer, "PCIT", TPointPresenterType::ppcit, 0x404040);
  TGlobePresenter* first = layer.GetPresenter(FIRST_LABEL_PRESENTER);
  // The list is taken by value so it can be sorted here; the stable sort keeps list order among
  // equal populations.
  std::stable_sort(cities.begin(), cities.end(), [](const City& a, const City& b) { return a.population > b.population; });
  int id = 0;
  for (const auto& c : cities) {
    // Population decides the altitude up to which a city shows: the largest at every altitude.
    const std::int32_t zoomMax = c.population >= 1000000 ? 0 : c.population >= 250000 ? ALT_CONTINENT : ALT_REGION;
    AddPoint(layer, first, c.position, Latin1(c.name + ";" + c.country + ";" + std::to_string(c.population)), ++id,
             zoomMax ? 1 : 0, zoomMax);
  }
  return Finish(layer, out, "cities", "GeoNames cities15000 (libtimezonemap-data)");
}

LayerReport BuildEmpty(const std::string& name, const std::string& content, const std::string& out) {
  TDuded3 globe;
  TGlobeLayer& layer = *globe.AddLayer(name);
  // No objects are added, so the report shows 0 objects and 0 points.
  return Finish(layer, out, content, "none (no free source; empty layer)");
}

}  // namespace skyloom::geodata
