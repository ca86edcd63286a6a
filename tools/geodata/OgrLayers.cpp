/*
 * Builds map layers from vector files read through GDAL/OGR. ReadFeatures turns each feature into
 * a Feature holding the requested attribute fields, outer polygon rings, line strings and a summed
 * area, simplified when a tolerance is given. Each Build function makes its own TDuded3 globe with
 * one layer and presenter, adds rings or lines as shapes with ids counting from 1, and passes the
 * layer to Finish. Finish counts the layer's objects and points and then saves it.
 */
#include "OgrLayers.h"

#include <gdal_priv.h>
#include <ogrsf_frmts.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <stdexcept>
#include <vector>

#include "LayerKit.h"
#include "NavData.h"
#include "globe/engine/Duded3.h"
#include "globe/engine/GlobeLayer.h"
#include "globe/engine/GlobeObject.h"
#include "globe/engine/GlobePresenter.h"

namespace skyloom::geodata {
namespace {

// Only the requested fields that are set appear in fields. The area sums the planar areas of the
// outer rings in square degrees and is used only for sorting; polygon holes are not kept.
struct Feature {
  std::map<std::string, std::string> fields;
  std::vector<Ring> outer;   // outer rings of the polygons
  std::vector<Ring> lines;   // line strings
  double area = 0;
};

Ring ToRing(const OGRLineString& ls) {
  Ring r;
  r.reserve(static_cast<std::size_t>(ls.getNumPoints()));
  for (int i = 0; i < ls.getNumPoints(); ++i) r.push_back({ls.getX(i), ls.getY(i)});
  return r;
}

// Uses the shoelace formula in degrees, so the result is not an area on the ground: the unit
// square (0,0) (1,0) (1,1) (0,1) gives 1. A closing point equal to the first adds nothing, and an
// empty ring gives 0.
double RingArea(const Ring& r) {
  double a = 0;
  for (std::size_t i = 0, j = r.size() - 1; i < r.size(); j = i++) a += (r[j].lon + r[i].lon) * (r[j].lat - r[i].lat);
  return std::fabs(a) / 2;
}

// Polygons give their exterior ring and add to the area, line strings go to lines, and collections
// recurse into their parts; points and other types are dropped.
void Take(const OGRGeometry* g, Feature& f) {
  if (!g) return;
  switch (wkbFlatten(g->getGeometryType())) {
    case wkbPolygon: {
      const auto* p = g->toPolygon();
      if (const auto* ring = p->getExteriorRing()) {
        f.outer.push_back(ToRing(*ring));
        f.area += RingArea(f.outer.back());
      }
      break;
    }
    case wkbLineString:
      f.lines.push_back(ToRing(*g->toLineString()));
      break;
    case wkbMultiPolygon:
    case wkbMultiLineString:
    case wkbGeometryCollection:
      for (const auto* part : *g->toGeometryCollection()) Take(part, f);
      break;
    default:
      break;
  }
}

// Lets unique_ptr close a dataset with GDALClose on every exit, including throws.
struct DatasetCloser {
  void operator()(GDALDataset* d) const { GDALClose(d); }
};

// Every feature of a layer of a vector file (the first layer when no name is given), simplified with the given
// tolerance in degrees while topology is kept.
std::vector<Feature> ReadFeatures(const std::string& path, const std::string& layerName, double tolerance,
                                  const std::vector<std::string>& fieldNames) {
  // Checked first, so an unreadable file gets the same error text as every other source file.
  CheckSourceFile(path);
  GDALAllRegister();
  // FlightGear ships the Natural Earth shapes without their index files; GDAL rebuilds them.
  CPLSetConfigOption("SHAPE_RESTORE_SHX", "YES");
  std::unique_ptr<GDALDataset, DatasetCloser> ds(
      static_cast<GDALDataset*>(GDALOpenEx(path.c_str(), GDAL_OF_VECTOR | GDAL_OF_READONLY, nullptr, nullptr, nullptr)));
  if (!ds) throw std::runtime_error("cannot open " + path);
  OGRLayer* layer = layerName.empty() ? ds->GetLayer(0) : ds->GetLayerByName(layerName.c_str());
  if (!layer) throw std::runtime_error("no layer '" + layerName + "' in " + path);
  std::vector<Feature> out;
  for (auto& feature : *layer) {
    Feature f;
    for (const auto& name : fieldNames) {
      const int i = feature->GetFieldIndex(name.c_str());
      if (i >= 0 && feature->IsFieldSetAndNotNull(i)) f.fields[name] = feature->GetFieldAsString(i);
    }
    const OGRGeometry* g = feature->GetGeometryRef();
    // Features without geometry are skipped after their fields have been read.
    if (!g) continue;
    std::unique_ptr<OGRGeometry> simple;
    // A tolerance of 0 keeps the geometry as read. When simplification returns nothing, the
    // original geometry is used.
    if (tolerance > 0) simple.reset(g->SimplifyPreserveTopology(tolerance));
    Take(simple ? simple.get() : g, f);
    out.push_back(std::move(f));
  }
  return out;
}

// Objects and points are counted before SaveLayer, whose return value becomes the byte count.
LayerReport Finish(TGlobeLayer& layer, const std::string& out, const std::string& content, const std::string& source) {
  LayerReport r{FileNamePart(out), content, source};
  r.objects = layer.ObjectCount();
  for (const auto* o : layer.Objects()) r.points += o->Count();
  r.bytes = SaveLayer(layer, out);
  return r;
}

// Polygons are written largest first: a look-up by position walks the layer from the end, so an enclave
// (Lesotho in South Africa, a lake island) is found before the polygon around it.
void SortLargestFirst(std::vector<Feature>& features) {
  // The sort is stable, so features of equal area keep their order in the file.
  std::stable_sort(features.begin(), features.end(), [](const Feature& a, const Feature& b) { return a.area > b.area; });
}

// One arc-minute in degrees, so 0.5 * MINUTE below is a 30 arc-second simplification tolerance.
constexpr double MINUTE = 1.0 / 60;

// A ring cut into proper polygons by vertical strips of the given width (GEOS intersection), each strip
// overlapping its neighbour by a quarter degree (about a pixel of a world view) so that no seam shows.
std::vector<Ring> StripsOf(const Ring& ring, double width) {
  double west = 1e9, east = -1e9;
  for (const auto& p : ring) west = std::min(west, p.lon), east = std::max(east, p.lon);
  // A ring with fewer than four points, one no wider than width, or one running round a pole is
  // returned whole.
  if (ring.size() < 4 || east - west <= width || RunsRoundAPole(ring)) return {ring};
  OGRPolygon poly;
  auto* lr = new OGRLinearRing;
  for (const auto& p : ring) lr->addPoint(p.lon, p.lat);
  lr->closeRings();
  poly.addRingDirectly(lr);
  // MakeValid repairs a self-crossing ring so that Intersection can work on it; when it yields
  // nothing, the ring as built is used.
  std::unique_ptr<OGRGeometry> valid(poly.MakeValid());
  const OGRGeometry* source = valid ? valid.get() : &poly;
  std::vector<Ring> out;
  // Strips start on a multiple of width. With width 10 and a ring from 23.4 W to 5 E, x takes -30,
  // -20, -10 and 0, and the first box spans -30.25 to -19.75.
  for (double x = std::floor(west / width) * width; x < east; x += width) {
    OGRPolygon box;
    auto* b = new OGRLinearRing;
    const double x0 = x - 15 * MINUTE, x1 = x + width + 15 * MINUTE;
    b->addPoint(x0, -90), b->addPoint(x1, -90), b->addPoint(x1, 90), b->addPoint(x0, 90), b->addPoint(x0, -90);
    box.addRingDirectly(b);
    std::unique_ptr<OGRGeometry> cut(source->Intersection(&box));
    if (!cut) continue;
    Feature f;
    Take(cut.get(), f);
    // Only the outer rings of each cut are kept, so holes and line pieces of a cut are dropped.
    for (auto& r : f.outer) out.push_back(std::move(r));
  }
  return out;
}

}  // namespace

LayerReport BuildLand(const std::string& topojson, const std::string& out) {
  auto features = ReadFeatures(topojson, "land", 0.5 * MINUTE, {});
  TDuded3 globe;
  TGlobeLayer& layer = *globe.AddLayer("LWOR");
  auto* land = AddPolygonPresenter(layer, "PWOR", RGB(76, 172, 92), RGB(76, 172, 92), true);
  // Land is cut into overlapping strips; without an outline the cuts do not show.
  static_cast<TPolygonPresenter*>(land)->PolygonPen().SetPenStyle(TPenStyle::psClear);
  int id = 0;
  // Each ring is split at the date line and each part is cut into 10-degree strips. Every strip
  // becomes its own shape with the next id.
  for (auto& f : features)
    for (const auto& ring : f.outer)
      for (const auto& part : SplitAtDateLine(ring))
        for (const auto& strip : StripsOf(part, 10)) AddShape(layer, land, strip, "", ++id, true, 3);
  return Finish(layer, out, "land", "Natural Earth 1:10m land (npm world-atlas land-10m.json)");
}

LayerReport BuildLakes(const std::string& shp, const std::string& out) {
  auto features = ReadFeatures(shp, "", 0.5 * MINUTE, {});
  SortLargestFirst(features);
  TDuded3 globe;
  TGlobeLayer& layer = *globe.AddLayer("LLAK");
  auto* lakes = AddPolygonPresenter(layer, "PLAK", RGB(80, 80, 255), RGB(80, 80, 255), true);
  int id = 0;
  // Each date-line part of each ring gets its own id, so one lake split at the date line becomes
  // two shapes with different ids.
  for (auto& f : features)
    for (const auto& ring : f.outer)
      for (const auto& part : SplitAtDateLine(ring)) AddShape(layer, lakes, part, "", ++id, true, 3);
  return Finish(layer, out, "lakes", "Natural Earth 1:10m lakes (flightgear-data-base Geodata)");
}

LayerReport BuildRivers(const std::string& shp, const std::string& out) {
  auto features = ReadFeatures(shp, "", 0.5 * MINUTE, {});
  TDuded3 globe;
  TGlobeLayer& layer = *globe.AddLayer("LRIV");
  auto* rivers = AddPolylinePresenter(layer, "PRIV", 0xDC0000);
  int id = 0;
  // Only line strings are used; any polygons in the file are ignored.
  for (auto& f : features)
    for (const auto& line : f.lines) AddShape(layer, rivers, line, "", ++id, true, 2);
  return Finish(layer, out, "rivers", "Natural Earth 1:10m rivers and lake centre lines (flightgear-data-base Geodata)");
}

LayerReport BuildUrban(const std::string& shp, const std::string& out) {
  auto features = ReadFeatures(shp, "", 0.5 * MINUTE, {});
  TDuded3 globe;
  TGlobeLayer& layer = *globe.AddLayer("LURB");
  auto* urban = AddPolygonPresenter(layer, "PURB", 0x404040, 0x404040, false);
  int id = 0;
  // Urban outlines matter only close up; above a regional view they would be specks.
  for (auto& f : features)
    for (const auto& ring : f.outer) AddShape(layer, urban, ring, "", ++id, true, 3, 0, ALT_REGION);
  return Finish(layer, out, "urban areas", "Natural Earth 1:10m urban areas (flightgear-data-base Geodata)");
}

LayerReport BuildCountries(const std::string& gpkg, const std::map<std::string, std::string>& countryNames,
                           const std::string& out) {
  auto features = ReadFeatures(gpkg, "countries", 0, {"NAME", "iso_a2", "ISO_A3"});
  SortLargestFirst(features);
  TDuded3 globe;
  TGlobeLayer& layer = *globe.AddLayer("LCTR");
  auto* countries = AddPolygonPresenter(layer, "PCTR", 0x808040, 0x808040, false);
  int id = 0;
  for (auto& f : features) {
    const auto name = countryNames.find(f.fields["iso_a2"]);
    // The title comes from countryNames by iso_a2 when the country is listed there, and otherwise
    // from the file's NAME field; either way it passes through Latin1.
    const std::string title = Latin1(name != countryNames.end() ? name->second : f.fields["NAME"]);
    ++id;
    // All rings of one country share one id, whereas land and lakes give every ring or part its
    // own.
    for (const auto& ring : f.outer) AddShape(layer, countries, ring, title, id, true, 3);
  }
  return Finish(layer, out, "countries", "Natural Earth 1:10m admin 0 (qgis-common world_map.gpkg)");
}

LayerReport BuildStates(const std::string& gpkg, const std::string& out) {
  auto features = ReadFeatures(gpkg, "states_provinces", 0, {"name", "admin"});
  SortLargestFirst(features);
  TDuded3 globe;
  TGlobeLayer& layer = *globe.AddLayer("LSTA");
  auto* states = AddPolygonPresenter(layer, "PSTA", 0x808040, 0x808040, false);
  int id = 0;
  for (auto& f : features) {
    // Each state or province gets one id shared by all its rings, and its title is the name field
    // passed through Latin1.
    ++id;
    for (const auto& ring : f.outer) AddShape(layer, states, ring, Latin1(f.fields["name"]), id, true, 3);
  }
  return Finish(layer, out, "states and provinces", "Natural Earth 1:10m admin 1 (qgis-common world_map.gpkg)");
}

}  // namespace skyloom::geodata
