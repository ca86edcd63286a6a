/*
 * Builds the time-zone layer from the geo-tz index and feature data, grouping every zone by its
 * whole hours west of UTC. Walker descends the index's quadtree from the whole globe. A leaf list
 * adds its cell as a rectangle for the first zone it names, and a leaf with a byte range decodes
 * Geobuf polygons carrying a "tzid" property. All shapes collect in one multipolygon per offset.
 * BuildTimeZones then unions and simplifies each group and keeps only the exterior rings. It
 * stores them largest first as titled shapes and saves the layer.
 */
#include "TimeZoneLayer.h"

#include <ogr_geometry.h>

#include <QByteArray>
#include <QDateTime>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTimeZone>
#include <algorithm>
#include <map>
#include <vector>
#include <memory>
#include <stdexcept>

#include "Geobuf.h"
#include "LayerKit.h"
#include "NavData.h"
#include "globe/engine/Duded3.h"
#include "globe/engine/GlobeLayer.h"
#include "globe/engine/GlobeObject.h"

namespace skyloom::geodata {

// Integer division truncates toward zero: 19800 s (UTC+5:30) gives 5, then -5; -18000 s (UTC-5)
// gives 5.
int HoursWestOfUtc(int standardOffsetSeconds) { return -(standardOffsetSeconds / 3600); }

namespace {

struct Cell {
  double left, bottom, right, top;
};

struct Walker {
  const QByteArray& features;
  const QJsonArray& zoneNames;
  std::map<QString, int> offsetOfZone;
  std::map<int, std::unique_ptr<OGRMultiPolygon>> byOffset;

  // Cached per zone name, so each name is resolved through QTimeZone only once. A name Qt does not
  // know counts as offset 0. The result depends on the date the tool runs.
  int OffsetOf(const QString& tz) {
    const auto it = offsetOfZone.find(tz);
    if (it != offsetOfZone.end()) return it->second;
    const QTimeZone zone(tz.toUtf8());
    // The standard offset of the current year; ocean zones "Etc/GMT+5" are handled by Qt as well.
    const int seconds = zone.isValid() ? zone.standardTimeOffset(QDateTime::currentDateTimeUtc()) : 0;
    const int west = HoursWestOfUtc(seconds);
    offsetOfZone[tz] = west;
    return west;
  }

  // Creates the group for an offset on first use. Because std::map keeps offsets ascending, the
  // groups are later visited in that order.
  OGRMultiPolygon& Target(int offset) {
    auto& m = byOffset[offset];
    if (!m) m = std::make_unique<OGRMultiPolygon>();
    return *m;
  }

  // Returns a new ring that the caller hands to addRingDirectly, which takes ownership. closeRings
  // repeats the first point at the end when the ring is not already closed.
  static OGRLinearRing* MakeRing(const Ring& r) {
    auto* ring = new OGRLinearRing;
    ring->setNumPoints(static_cast<int>(r.size()));
    for (std::size_t i = 0; i < r.size(); ++i) ring->setPoint(static_cast<int>(i), r[i].lon, r[i].lat);
    ring->closeRings();
    return ring;
  }

  void AddRect(const Cell& c, int offset) {
    OGRPolygon poly;
    poly.addRingDirectly(MakeRing({{c.left, c.bottom}, {c.right, c.bottom}, {c.right, c.top}, {c.left, c.top}}));
    Target(offset).addGeometry(&poly);
  }

  // A child missing from an object comes back as an undefined value and is skipped by the object
  // check. An empty leaf list adds nothing.
  void Walk(const QJsonValue& node, const Cell& c) {
    if (node.isArray()) {
      const QJsonArray list = node.toArray();
      if (!list.isEmpty()) AddRect(c, OffsetOf(zoneNames.at(list.at(0).toInt()).toString()));
      return;
    }
    if (!node.isObject()) return;
    const QJsonObject o = node.toObject();
    if (o.contains("pos")) {
      const qint64 pos = o.value("pos").toInteger(), len = o.value("len").toInteger();
      // The byte range must lie wholly inside the data file. Any other range stops the whole build
      // with an exception.
      if (pos < 0 || len <= 0 || pos + len > features.size()) throw std::runtime_error("time zones: bad cell");
      const auto polys = DecodeGeobufPolygons(std::string_view(features.constData() + pos, static_cast<std::size_t>(len)), "tzid");
      for (const auto& p : polys) {
        // A closed ring needs at least 4 points, so a polygon whose outer ring is shorter is
        // dropped whole. Short inner rings are dropped one by one.
        if (p.rings.empty() || p.rings[0].size() < 4) continue;
        OGRPolygon poly;
        for (const auto& r : p.rings)
          if (r.size() >= 4) poly.addRingDirectly(MakeRing(r));
        Target(OffsetOf(QString::fromStdString(p.property))).addGeometry(&poly);
      }
      return;
    }
    // Quarters at the midpoints: the world cell {-180,-90,180,90} gives "a" = {0,0,180,90}
    // (north-east), "b" north-west, "c" south-west and "d" south-east.
    const double midLon = (c.left + c.right) / 2, midLat = (c.bottom + c.top) / 2;
    Walk(o.value("a"), {midLon, midLat, c.right, c.top});
    Walk(o.value("b"), {c.left, midLat, midLon, c.top});
    Walk(o.value("c"), {c.left, c.bottom, midLon, midLat});
    Walk(o.value("d"), {midLon, c.bottom, c.right, midLat});
  }
};

struct Piece {
  double area;
  std::string title;
  Ring ring;
};

// Flattens polygons, multipolygons and collections into exterior rings only, so holes are lost.
// Any other geometry type, such as a line left over by simplification, is ignored. Each piece
// keeps the area of its source polygon for sorting.
void AddPolygons(const OGRGeometry* g, const std::string& title, std::vector<Piece>& out) {
  if (!g) return;
  const auto type = wkbFlatten(g->getGeometryType());
  if (type == wkbPolygon) {
    const auto* ring = g->toPolygon()->getExteriorRing();
    if (!ring) return;
    Ring r;
    for (int i = 0; i < ring->getNumPoints(); ++i) r.push_back({ring->getX(i), ring->getY(i)});
    out.push_back({g->toPolygon()->get_Area(), title, std::move(r)});
  } else if (type == wkbMultiPolygon || type == wkbGeometryCollection) {
    for (const auto* part : *g->toGeometryCollection()) AddPolygons(part, title, out);
  }
}

}  // namespace

LayerReport BuildTimeZones(const std::string& dir, const std::string& out) {
  const std::string indexText = ReadSourceFile(dir + "/timezones-now.geojson.index.json");
  const std::string dataText = ReadSourceFile(dir + "/timezones-now.geojson.geo.dat");
  const QJsonObject index =
      QJsonDocument::fromJson(QByteArray(indexText.data(), static_cast<qsizetype>(indexText.size()))).object();
  const QByteArray features(dataText.data(), static_cast<qsizetype>(dataText.size()));
  const QJsonArray names = index.value("timezones").toArray();
  // The walker holds references to features and names, so both must outlive the walk.
  Walker walker{features, names, {}, {}};
  walker.Walk(index.value("lookup"), {-180, -90, 180, 90});

  TDuded3 globe;
  TGlobeLayer& layer = *globe.AddLayer("LTZN");
  auto* zones = AddPolygonPresenter(layer, "PTZN", clGray, clGray, false);
  std::vector<Piece> pieces;
  for (auto& [offset, cells] : walker.byOffset) {
    // Cells are cut on a quadtree; their union gives the zone's real outline, simplified to a few minutes.
    std::unique_ptr<OGRGeometry> merged(cells->UnionCascaded());
    if (!merged) continue;
    // The tolerance is 2 arc-minutes in degrees. If simplification yields nothing, the
    // unsimplified union is used instead.
    std::unique_ptr<OGRGeometry> simple(merged->SimplifyPreserveTopology(2.0 / 60));
    // The title is the offset in decimal, for example "-5" for UTC+5:30.
    AddPolygons(simple ? simple.get() : merged.get(), std::to_string(offset), pieces);
  }
  // Largest first: the look-up walks from the end, so a zone enclosed by another is found before it.
  std::stable_sort(pieces.begin(), pieces.end(), [](const Piece& a, const Piece& b) { return a.area > b.area; });
  // Shape ids start at 1 and follow the sorted order.
  int id = 0;
  for (const auto& p : pieces) AddShape(layer, zones, p.ring, p.title, ++id, true, 3);
  LayerReport r{FileNamePart(out), "time zones", "npm geo-tz timezones-now boundaries, merged by standard offset"};
  r.objects = layer.ObjectCount();
  for (const auto* o : layer.Objects()) r.points += o->Count();
  r.bytes = SaveLayer(layer, out);
  return r;
}

}  // namespace skyloom::geodata
