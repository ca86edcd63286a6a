/*
 * Approximates ATC boundaries from a GeoPackage of country outlines and the airport list. Each
 * airport with an ICAO prefix is counted in the first country whose envelope and simplified
 * outline contain it. Countries are then grouped under their most frequent prefix, and each group
 * is dissolved by union and simplified. The exterior rings of its larger polygons are written as
 * closed polylines to layer LATB, whose counts and file size fill the report.
 */
#include "AtcLayer.h"

#include <gdal_priv.h>
#include <ogrsf_frmts.h>

#include <algorithm>
#include <cctype>
#include <map>
#include <memory>
#include <stdexcept>

#include "LayerKit.h"
#include "NavData.h"
#include "globe/engine/Duded3.h"
#include "globe/engine/GlobeLayer.h"
#include "globe/engine/GlobeObject.h"

namespace skyloom::geodata {
namespace {

// ICAO location prefix of an airport ident: one letter for the regions that use one (USA, Canada, Australia,
// China, Russia), else two; empty for idents that are not ICAO codes.
std::string IcaoPrefix(const std::string& ident) {
  // Exactly four upper-case letters, else no prefix: "EGLL" gives "EG", "KJFK" gives "K", and
  // "egll" or "EGLLX" give an empty string.
  if (ident.size() != 4 || !std::all_of(ident.begin(), ident.end(), [](char c) { return std::isupper(static_cast<unsigned char>(c)); }))
    return {};
  if (std::string("KCYZU").find(ident[0]) != std::string::npos) return ident.substr(0, 1);
  return ident.substr(0, 2);
}

// The simplified outline, its envelope for cheap rejection before the exact test, and the airports
// counted inside per prefix.
struct Country {
  std::unique_ptr<OGRGeometry> shape;
  OGREnvelope box;
  std::map<std::string, int> prefixes;
};

}  // namespace

LayerReport BuildAtcBoundaries(const std::string& gpkg, const std::vector<Airport>& airports, const std::string& out) {
  CheckSourceFile(gpkg);
  GDALAllRegister();
  GDALDataset* ds = static_cast<GDALDataset*>(GDALOpenEx(gpkg.c_str(), GDAL_OF_VECTOR | GDAL_OF_READONLY, nullptr, nullptr, nullptr));
  if (!ds) throw std::runtime_error("cannot open " + gpkg);
  std::vector<Country> countries;
  // Without a countries layer no outline is read, no airport is counted and an empty layer is
  // written.
  if (OGRLayer* layer = ds->GetLayerByName("countries")) {
    for (auto& f : *layer) {
      const OGRGeometry* g = f->GetGeometryRef();
      if (!g) continue;
      Country c;
      // The simplified copy is a new geometry owned here, so the outlines stay valid after
      // GDALClose; a feature whose simplification fails is skipped.
      c.shape.reset(g->SimplifyPreserveTopology(0.05));
      if (!c.shape) continue;
      c.shape->getEnvelope(&c.box);
      countries.push_back(std::move(c));
    }
  }
  GDALClose(ds);
  for (const auto& a : airports) {
    if (a.kind != 1) continue;
    const std::string prefix = IcaoPrefix(a.ident);
    if (prefix.empty()) continue;
    OGRPoint p(a.position.lon, a.position.lat);
    // The break counts each airport once, for the first country in file order that contains it.
    for (auto& c : countries) {
      if (a.position.lon < c.box.MinX || a.position.lon > c.box.MaxX || a.position.lat < c.box.MinY ||
          a.position.lat > c.box.MaxY || !c.shape->Contains(&p))
        continue;
      ++c.prefixes[prefix];
      break;
    }
  }
  std::map<std::string, std::unique_ptr<OGRMultiPolygon>> regions;
  for (auto& c : countries) {
    if (c.prefixes.empty()) continue;
    // Ties go to the first maximum, which is the alphabetically smaller prefix: {"EG": 3, "EI": 3}
    // picks "EG".
    const auto best = std::max_element(c.prefixes.begin(), c.prefixes.end(),
                                       [](const auto& x, const auto& y) { return x.second < y.second; });
    auto& region = regions[best->first];
    if (!region) region = std::make_unique<OGRMultiPolygon>();
    const auto type = wkbFlatten(c.shape->getGeometryType());
    // Only polygon and multipolygon outlines join a region; other geometry types are left out.
    if (type == wkbPolygon) region->addGeometry(c.shape.get());
    else if (type == wkbMultiPolygon)
      for (const auto* part : *c.shape->toMultiPolygon()) region->addGeometry(part);
  }
  TDuded3 globe;
  TGlobeLayer& layer = *globe.AddLayer("LATB");
  auto* atb = AddPolylinePresenter(layer, "PATB", 0x000080);
  int id = 0;
  for (auto& [prefix, shape] : regions) {
    // The union removes the borders between countries of one group. A failed union skips the
    // group, and a failed simplification falls back to the unioned shape.
    std::unique_ptr<OGRGeometry> merged(shape->UnionCascaded());
    if (!merged) continue;
    std::unique_ptr<OGRGeometry> simple(merged->SimplifyPreserveTopology(0.1));
    const OGRGeometry* g = simple ? simple.get() : merged.get();
    std::vector<const OGRPolygon*> polys;
    if (wkbFlatten(g->getGeometryType()) == wkbPolygon) polys.push_back(g->toPolygon());
    else if (wkbFlatten(g->getGeometryType()) == wkbMultiPolygon)
      for (const auto* part : *g->toMultiPolygon()) polys.push_back(part);
    // Only exterior rings are drawn; holes in a region are ignored.
    for (const auto* poly : polys) {
      const auto* ring = poly->getExteriorRing();
      if (!ring || poly->get_Area() < 0.5) continue;  // islands below about 0.5 square degrees carry no boundary
      Ring r;
      for (int i = 0; i < ring->getNumPoints(); ++i) r.push_back({ring->getX(i), ring->getY(i)});
      // Every point has height code 0: the boundary is drawn as straight segments back to the start.
      AddShape(layer, atb, r, prefix, ++id, true, 3);
      // AddShape drops a ring's closing point, so the first point is appended again to close the
      // polyline; the check leaves an object alone if it already ends where it starts.
      auto* o = static_cast<TGeoDataObject*>(layer.GetObject(layer.ObjectCount() - 1));
      if (o && o->Count() > 0 && !(o->Get(0) == o->Get(o->Count() - 1))) o->Add(o->Get(0));
    }
  }
  LayerReport r{FileNamePart(out), "ATC boundaries (approx.)",
                "approximation: Natural Earth countries grouped by the ICAO prefix of their airports"};
  r.objects = layer.ObjectCount();
  for (const auto* o : layer.Objects()) r.points += o->Count();
  r.bytes = SaveLayer(layer, out);
  return r;
}

}  // namespace skyloom::geodata
