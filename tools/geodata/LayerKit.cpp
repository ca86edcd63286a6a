/*
 * Provides the shared helpers from which each generator layer is built: conversion to the engine's
 * integer units, presenter factories, objects from rings and points, date-line splitting, ring
 * simplification, title encoding and saving. Callers create presenters on a layer first, then add
 * objects that reference them, and call SaveLayer last. Rings stay plain lon/lat degree lists
 * until AddShape or AddPoint round them into TGlobePoints.
 */
#include "LayerKit.h"

#include <QString>
#include <cmath>
#include <filesystem>

#include "globe/engine/Duded3.h"
#include "globe/engine/GlobeLayer.h"
#include "globe/engine/GlobeObject.h"
#include "globe/engine/GlobePresenter.h"
#include "globe/engine/PointPresenter.h"

namespace skyloom::geodata {

// Rounds to the nearest whole GU through a 64-bit intermediate before narrowing to 32 bits.
std::int32_t DegreesToGU(double degrees) { return static_cast<std::int32_t>(std::llround(degrees * GU_DEGREE)); }

TGlobePoint ToMinutes(const LonLat& p) {
  // Rounds to whole arc-minutes first and only then scales, so each stored coordinate is a
  // multiple of GU_MINUTE; latitude is clamped to the poles.
  const auto minutes = [](double deg) { return static_cast<std::int32_t>(std::llround(deg * 60.0)) * GU_MINUTE; };
  return {WrapLong(minutes(p.lon)), std::clamp(minutes(p.lat), -GU_90, GU_90), 0};
}

TGlobePoint ToExact(const LonLat& p) {
  return {WrapLong(DegreesToGU(p.lon)), std::clamp(DegreesToGU(p.lat), -GU_90, GU_90), 0};
}

TGlobePresenter* AddPolygonPresenter(TGlobeLayer& layer, const std::string& name, TColor pen, TColor brush,
                                     bool filled) {
  auto* p = CreatePresenter<TPolygonPresenter>(&layer, 0, name);
  p->PolygonPen().SetPenColor(pen);
  p->PolygonBrush().SetBrushColor(brush);
  // A clear brush draws the outline only.
  p->PolygonBrush().SetBrushStyle(filled ? TBrushStyle::bsSolid : TBrushStyle::bsClear);
  return p;
}

TGlobePresenter* AddPolylinePresenter(TGlobeLayer& layer, const std::string& name, TColor pen) {
  auto* p = CreatePresenter<TPolylinePresenter>(&layer, 0, name);
  p->PolylinePen().SetPenColor(pen);
  return p;
}

TPointPresenter* AddPointPresenter(TGlobeLayer& layer, const std::string& name, TPointPresenterType type,
                                   TColor pen) {
  auto* p = CreatePresenter<TPointPresenter>(&layer, 0, name);
  p->PointType = type;
  p->PointPen().SetPenColor(pen);
  // The brush takes the pen colour, so point symbols are filled in the same colour.
  p->PointBrush().SetBrushColor(pen);
  p->TitleFont().SetFontName("Arial");
  // The box of a two-line navaid title is two font sizes high and must hold two lines of the 9-pixel label
  // font, descenders included.
  p->TitleFont().SetFontSize(9);
  return p;
}

void AddLabelPresenters(TGlobeLayer& layer, const std::string& prefix, TPointPresenterType type, TColor pen) {
  using A = TTitleAlignment;
  // Index -> alignment; the pass goes 1 -> 4 -> 6 -> 2 -> 5 -> 7 -> 3 -> 0.
  const A alignments[8] = {A::taNone,  A::taRight,   A::taBottomLeft,   A::taTopRight,
                           A::taLeft,  A::taTopLeft, A::taTop,          A::taBottomRight};
  for (int i = 0; i < 8; ++i) {
    // Names are the prefix plus the index, for example "PAPT0" to "PAPT7".
    auto* p = AddPointPresenter(layer, prefix + std::to_string(i), type, pen);
    p->SetTitleAlignment(alignments[i]);
  }
}

namespace {

void SetZoom(TGlobeObject& o, std::int32_t zoomMin, std::int32_t zoomMax) {
  o.ZoomMin = zoomMin;
  o.ZoomMax = zoomMax;
}

}  // namespace

bool AddShape(TGlobeLayer& layer, TGlobePresenter* presenter, const Ring& ring, const std::string& title,
              std::int32_t id, bool minutes, std::size_t minPoints, std::int32_t zoomMin, std::int32_t zoomMax) {
  std::vector<TGlobePoint> points;
  points.reserve(ring.size());
  for (const LonLat& p : ring) {
    const TGlobePoint g = minutes ? ToMinutes(p) : ToExact(p);
    // Only consecutive repeats are dropped. With minutes set, (0,0), (0.001,0), (1,0), (0,0)
    // rounds 0.001 degrees to 0 minutes and keeps (0,0), (1,0), (0,0); the closing step below then
    // leaves two points.
    if (points.empty() || !(points.back() == g)) points.push_back(g);
  }
  // A closed ring repeats its first point; the polygon drawing closes it anyway.
  if (points.size() > 1 && points.front() == points.back()) points.pop_back();
  if (points.size() < minPoints) return false;
  auto* o = TGlobeObject::CreateObject<TGeoDataObject>(&layer, presenter, id, title);
  o->SetCapacity(static_cast<std::int32_t>(points.size()));
  for (const auto& g : points) o->Add(g);
  SetZoom(*o, zoomMin, zoomMax);
  return true;
}

void AddPoint(TGlobeLayer& layer, TGlobePresenter* presenter, const LonLat& p, const std::string& title,
              std::int32_t id, std::int32_t zoomMin, std::int32_t zoomMax) {
  auto* o = TGlobeObject::CreateObject<TSinglePointObject>(&layer, presenter, id, title);
  o->Put(0, ToExact(p));
  SetZoom(*o, zoomMin, zoomMax);
}

namespace {

// Planar distance in degrees from p to segment ab: t projects p onto the line and is clamped to
// the segment. A zero-length segment gives the distance to a, which covers a closed ring in
// Simplify.
double SegmentDistance(const LonLat& p, const LonLat& a, const LonLat& b) {
  const double dx = b.lon - a.lon, dy = b.lat - a.lat;
  const double len2 = dx * dx + dy * dy;
  double t = len2 > 0 ? ((p.lon - a.lon) * dx + (p.lat - a.lat) * dy) / len2 : 0;
  t = std::clamp(t, 0.0, 1.0);
  const double ex = a.lon + t * dx - p.lon, ey = a.lat + t * dy - p.lat;
  return std::sqrt(ex * ex + ey * ey);
}

}  // namespace

namespace {

// Sutherland-Hodgman against one vertical line: keeps the part with lon >= x (keepEast) or lon <= x.
Ring ClipAtLongitude(const Ring& ring, double x, bool keepEast) {
  Ring out;
  const auto inside = [&](const LonLat& p) { return keepEast ? p.lon >= x : p.lon <= x; };
  for (std::size_t i = 0; i < ring.size(); ++i) {
    const LonLat& a = ring[i];
    // The index wraps so the ring is treated as closed; a repeated closing point gives a
    // zero-length edge that adds nothing.
    const LonLat& b = ring[(i + 1) % ring.size()];
    const bool ina = inside(a), inb = inside(b);
    if (ina) out.push_back(a);
    if (ina != inb) {
      // ina differs from inb, so the two points lie on opposite sides of x and b.lon - a.lon is
      // never 0.
      const double t = (x - a.lon) / (b.lon - a.lon);
      out.push_back({x, a.lat + t * (b.lat - a.lat)});
    }
  }
  return out;
}

}  // namespace

std::vector<Ring> SplitAtDateLine(const Ring& input) {
  // Some sources run past 180 degrees instead of jumping; wrap first so that every crossing is a jump.
  Ring ring = input;
  for (auto& p : ring) {
    while (p.lon > 180) p.lon -= 360;
    while (p.lon < -180) p.lon += 360;
  }
  int jumps = 0;
  for (std::size_t i = 1; i < ring.size(); ++i)
    if (std::fabs(ring[i].lon - ring[i - 1].lon) > 180) ++jumps;
  // No crossing, or a ring that runs once round a pole (Antarctica): the engine draws those as they are.
  if (jumps == 0 || jumps % 2) return {input};
  Ring unwrapped{ring.front()};
  for (std::size_t i = 1; i < ring.size(); ++i) {
    double lon = ring[i].lon;
    const double prev = unwrapped.back().lon;
    while (lon - prev > 180) lon -= 360;
    while (lon - prev < -180) lon += 360;
    unwrapped.push_back({lon, ring[i].lat});
  }
  std::vector<Ring> out;
  for (const double shift : {-360.0, 0.0, 360.0}) {
    // The band [-180, 180] + shift, moved back by the shift.
    Ring part = ClipAtLongitude(ClipAtLongitude(unwrapped, -180 + shift, true), 180 + shift, false);
    // A piece with fewer than three points encloses no area and is dropped.
    if (part.size() < 3) continue;
    // The engine wraps 180 E to 180 W, so the eastern cut stays one arc-minute short of it.
    for (auto& p : part) p.lon = std::clamp(p.lon - shift, -180.0, 180.0 - 1.0 / 60);
    out.push_back(std::move(part));
  }
  return out;
}

Ring Simplify(const Ring& ring, double tolerance) {
  if (ring.size() < 3 || tolerance <= 0) return ring;
  std::vector<char> keep(ring.size(), 0);
  keep.front() = keep.back() = 1;
  // An explicit stack of index ranges replaces recursion, so long rings do not deepen the call
  // stack.
  std::vector<std::pair<std::size_t, std::size_t>> stack{{0, ring.size() - 1}};
  while (!stack.empty()) {
    const auto [first, last] = stack.back();
    stack.pop_back();
    double worst = -1;
    std::size_t at = first;
    for (std::size_t i = first + 1; i < last; ++i) {
      const double d = SegmentDistance(ring[i], ring[first], ring[last]);
      if (d > worst) worst = d, at = i;
    }
    // A range whose farthest point lies within tolerance keeps only its ends; otherwise the
    // farthest point is kept and both halves are examined.
    if (worst > tolerance) {
      keep[at] = 1;
      stack.emplace_back(first, at);
      stack.emplace_back(at, last);
    }
  }
  Ring out;
  for (std::size_t i = 0; i < ring.size(); ++i)
    if (keep[i]) out.push_back(ring[i]);
  return out;
}

std::string Latin1(const std::string& utf8) {
  const QByteArray bytes = QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size())).toLatin1();
  return std::string(bytes.constData(), static_cast<std::size_t>(bytes.size()));
}

std::size_t SaveLayer(TGlobeLayer& layer, const std::string& path) {
  // Recalculating first makes the saved extent cover every object added.
  layer.RecalcExtent();
  layer.SaveToFile(path);
  // std::filesystem::file_size throws if the file was not written.
  return static_cast<std::size_t>(std::filesystem::file_size(path));
}

}  // namespace skyloom::geodata

namespace skyloom::geodata {

bool RunsRoundAPole(const Ring& ring) {
  // This uses the same jump count as SplitAtDateLine, but on the raw longitudes, without wrapping
  // them into -180 to 180 first.
  int jumps = 0;
  for (std::size_t i = 1; i < ring.size(); ++i)
    if (std::fabs(ring[i].lon - ring[i - 1].lon) > 180) ++jumps;
  return jumps % 2 == 1;
}

}  // namespace skyloom::geodata
