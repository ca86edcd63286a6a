// Geometry drawing of the globe: polylines and polygons with date-line handling, long/lat lines, small
// and great circles, rotated point chains and the day/night shade.
#include "globe/engine/Duded3.h"

#include <QDate>

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace skyloom {

namespace {

constexpr std::int32_t kBandWidth = 486000000;

// Quadrant band of a longitude relative to the central meridian: -2 ... 1.
inline int Band(std::int32_t lon, std::int32_t cm) {
  return WrapLong(static_cast<std::int64_t>(lon) - cm) / kBandWidth;
}

inline bool Crossing(int prevBand, int band) { return (band < 0 && prevBand > 0) || (band > 0 && prevBand < 0); }

// Longitude distance folded to at most 180 degrees, at least 1 GU.
inline double FoldedDistance(std::int64_t a, std::int64_t b) {
  std::int64_t d = std::llabs(a - b) % GU_360;
  if (d > GU_180) d = GU_360 - d;
  return static_cast<double>(std::max<std::int64_t>(d, 1));
}

// Latitude where the way from p to q meets the map edge e; false when the arithmetic fails.
bool EdgeLatitude(const TGlobePoint& p, const TGlobePoint& q, std::int32_t e, std::int32_t& lat) {
  const double d1 = FoldedDistance(p.Long, e);
  const double d2 = FoldedDistance(p.Long, q.Long);
  const double l = p.Lat + std::nearbyint(d1 / d2 * (static_cast<double>(q.Lat) - p.Lat));
  if (!std::isfinite(l) || l < -2147483648.0 || l > 2147483647.0) return false;
  lat = static_cast<std::int32_t>(l);
  return true;
}

std::int32_t ClampLat(std::int64_t v) { return static_cast<std::int32_t>(std::clamp<std::int64_t>(v, INT32_MIN, INT32_MAX)); }

}  // namespace

// ---- polylines ----

void TDuded3::DrawPolyline(IGlobeGeometry& object) {
  std::uint16_t& st = object.GeoState();
  if (!(st & osExtentValid)) object.GeoEnsureExtent();
  if (!(st & osOnScreen)) object.GeoVisibilityTest();
  if (DrawingFarSide) {
    canvas_->Pen = TransparentPen;
    canvas_->Refresh();
  }
  const bool partly = (st & osPartlyHidden) && (st & osPartlyVisible);
  const auto pts = object.GeoPoints();
  if (!partly && (model_->IsGlobe() || !(st & osDateLineBits))) {
    if (pts.size() < 2) return;
    const TLayerRole role = object.GeoLayerRole();
    int n = 0;
    if (role == TLayerRole::Routes) {
      const int index = object.GeoIndex();
      if (host_ && !host_->RouteShown(index, object.GeoTitle())) return;
      const bool selected = host_ && host_->IsSelectedRoute(index);
      const TColor colour = selected ? host_->SelectedRouteColor() : object.GeoPenColor();
      canvas_->Pen = {colour, 1, TPenStyle::psDot};
      canvas_->Refresh();
      // Copies: each great circle overwrites the point buffer and the object's points stay put.
      for (std::size_t i = 0; i + 1 < pts.size(); ++i) {
        const TGlobePoint a = pts[i], b = pts[i + 1];
        DrawGreatCircle(a, b, 0);
      }
      n = model_->ProjectPoints(object);
      canvas_->Brush = {colour, TBrushStyle::bsSolid};
      canvas_->Pen = {colour, 1, TPenStyle::psSolid};
    } else if (role != TLayerRole::Airways) {
      const std::vector<TPoint>& screen = ScreenPoints(object, false);
      if (screen.size() >= 2) canvas_->Painter().drawPolyline(screen.data(), static_cast<int>(screen.size()));
    } else {
      n = model_->ProjectPoints(object);
      canvas_->Polyline(n, object.GeoClipCode());
      canvas_->Brush = {object.GeoPenColor(), TBrushStyle::bsSolid};
      canvas_->Pen = {object.GeoPenColor(), 1, TPenStyle::psSolid};
    }
    if (role == TLayerRole::Routes || role == TLayerRole::Airways) {
      const int half = role == TLayerRole::Routes ? 2 : 1;
      canvas_->Refresh();
      QPainter& p = canvas_->Painter();
      const QBrush brush = ToQBrush(canvas_->Brush);
      for (int i = 0; i < n; ++i) {
        const TPoint& q = PointBuffer1()[i];
        p.fillRect(QRect(q.x() - half, q.y() - half, 2 * half, 2 * half), brush);
      }
    }
    return;
  }
  if (pts.size() >= 2) DrawSplitPolyline(object);
}

bool TDuded3::ProjectFirstPoint(IGlobeGeometry& object) {
  // Points changed since the extent was worked out may not be in what is kept yet.
  if (!(object.GeoState() & osExtentValid)) return model_->PointLLToXY(object.GeoPoints()[0], 0);
  const std::uint64_t stamp = ViewStamp();
  TScreenAnchor* kept = object.GeoAnchor();
  if (!kept) {
    std::unique_ptr<TPoint3DList>& cache = object.GeoCache();
    if (!cache) cache = std::make_unique<TPoint3DList>();
    kept = &cache->Anchor();
  }
  TScreenAnchor& anchor = *kept;
  if (anchor.viewStamp == stamp && anchor.farSide == DrawingFarSide) {
    if (anchor.visible) PointBuffer1()[0] = anchor.point;
    return anchor.visible;
  }
  if (viewMove_.fromStamp != 0 && anchor.viewStamp == viewMove_.fromStamp && anchor.farSide == DrawingFarSide &&
      anchor.visible) {
    // A drag frame of a flat map: the pixel moves with the map (flat maps keep every point of their extent).
    anchor.point += TPoint(viewMove_.dx, viewMove_.dy);
    anchor.viewStamp = stamp;
    PointBuffer1()[0] = anchor.point;
    return true;
  }
  anchor.visible = model_->ObjectPointToXY(object, 0, 0);
  anchor.point = PointBuffer1()[0];
  anchor.viewStamp = stamp;
  anchor.farSide = DrawingFarSide;
  return anchor.visible;
}

const std::vector<TPoint>& TDuded3::ScreenPoints(IGlobeGeometry& object, bool closed) {
  const std::uint16_t bits = object.GeoState() & (osPartlyHidden | osPartlyVisible);
  const std::uint8_t clip = object.GeoClipCode();
  const std::uint64_t stamp = ViewStamp();
  std::unique_ptr<TPoint3DList>& cache = object.GeoCache();
  if (!cache) cache = std::make_unique<TPoint3DList>();
  TPoint3DList::TScreen& screen = cache->Screen();
  if (screen.viewStamp == stamp && screen.stateBits == bits && screen.clipCode == clip && screen.closed == closed &&
      screen.farSide == DrawingFarSide)
    return screen.points;
  int n = model_->ProjectPoints(object);
  // What the canvas draws of the buffer: an area needs three points before it is clipped.
  if (closed && n <= 2) n = 0;
  else if (clip != 0) n = canvas_->ClipPolygon(n, closed);
  screen.points.assign(PointBuffer1(), PointBuffer1() + std::max(n, 0));
  screen.viewStamp = stamp;
  screen.stateBits = bits;
  screen.clipCode = clip;
  screen.closed = closed;
  screen.farSide = DrawingFarSide;
  return screen.points;
}

// Runs of visible points, broken where the line crosses the map edge opposite the central meridian; each
// run is closed off exactly at the edge.
void TDuded3::DrawSplitPolyline(IGlobeGeometry& object) {
  const auto pts = object.GeoPoints();
  const std::int32_t cm = model_->CentralMeridian();
  const std::int32_t e = WrapLong(static_cast<std::int64_t>(cm) + GU_180);
  const std::uint8_t clip = object.GeoClipCode();
  const int limit = POINT_BUFFER_SIZE - 1;
  int n = 0;
  auto flush = [&] {
    if (n > 1) canvas_->Polyline(n, clip);
    n = 0;
  };
  // The globe keeps each point's 3-D form with the object, so only the rotation runs per paint.
  const TPoint3D* every = model_->EveryPoint3D(object);
  TGlobePoint last = pts[0];
  int prevBand = Band(pts[0].Long, cm);
  for (std::size_t i = 0; i < pts.size(); ++i) {
    const TGlobePoint& p = pts[i];
    const int band = Band(p.Long, cm);
    if (i > 0 && Crossing(prevBand, band)) {
      std::int32_t lat;
      if (EdgeLatitude(last, p, e, lat)) {
        if (n < limit && model_->LLToXY(static_cast<std::int32_t>(static_cast<std::int64_t>(e) - prevBand), lat, n)) ++n;
        flush();
        if (model_->LLToXY(static_cast<std::int32_t>(static_cast<std::int64_t>(e) + prevBand), lat, 0)) n = 1;
      }
    }
    if (n >= limit) flush();
    if (every ? model_->Point3DToXY(every[i], n) : model_->PointLLToXY(p, n)) {
      ++n;
      last = p;
    } else {
      flush();
    }
    prevBand = band;
  }
  flush();
}

// ---- polygons ----

void TDuded3::DrawPolygon(IGlobeGeometry& object) {
  std::uint16_t& st = object.GeoState();
  if (!(st & osExtentValid)) object.GeoEnsureExtent();
  if (DrawingFarSide) {
    canvas_->Brush = TransparentBrush;
    canvas_->Pen = TransparentPen;
    canvas_->Refresh();
  }
  if (model_->IsGlobe() || !(st & osDateLineBits)) {
    const std::vector<TPoint>& screen = ScreenPoints(object, true);
    if (screen.size() >= 2) canvas_->Painter().drawPolygon(screen.data(), static_cast<int>(screen.size()));
    return;
  }
  if (object.GeoPoints().size() >= 3) DrawSplitPolygon(object);
}

// An outline across the map edge becomes two areas, one each side; an outline around a pole is closed
// along the edge and across the bottom of the map.
void TDuded3::DrawSplitPolygon(IGlobeGeometry& object) {
  const auto pts = object.GeoPoints();
  const std::int32_t cm = model_->CentralMeridian();
  const std::int32_t e = WrapLong(static_cast<std::int64_t>(cm) + GU_180);
  const bool odd = (object.GeoState() & osOddCrossings) != 0;
  constexpr std::int32_t lat89 = 89 * GU_DEGREE;
  std::vector<TGlobePoint> sideA, sideB;
  TGlobePoint prev = pts.back();
  bool onA = odd || Band(prev.Long, cm) >= 0;
  auto at = [](std::int64_t lon, std::int32_t lat) { return TGlobePoint{WrapLong(lon), lat, 0}; };
  for (const TGlobePoint& p : pts) {
    const int b = Band(prev.Long, cm);
    if (Crossing(b, Band(p.Long, cm))) {
      std::int32_t lat;
      if (EdgeLatitude(prev, p, e, lat)) {
        if (odd) {
          sideA.push_back(at(static_cast<std::int64_t>(e) - b, lat));
          sideA.push_back(at(static_cast<std::int64_t>(e) - b, -lat89));
          const std::int64_t dir = b > 0 ? -1 : 1;
          for (int k = 1; k < 36; ++k)
            sideA.push_back(at(static_cast<std::int64_t>(e) - b + dir * k * (10LL * GU_DEGREE), -lat89));
          sideA.push_back(at(static_cast<std::int64_t>(e) + b, -lat89));
          sideA.push_back(at(static_cast<std::int64_t>(e) + b, lat));
        } else {
          const std::int32_t eastEdge = WrapLong(static_cast<std::int64_t>(e) - 1);
          // Since the area left the map here before, both sides are joined along the edge between the two
          // crossings: A walks from the earlier crossing to this one, B (which runs the other way round)
          // from this one back towards the earlier.
          const bool walk = !sideA.empty() && sideA.back().Long == eastEdge;
          const std::int32_t from = walk ? sideA.back().Lat : lat;
          const std::int32_t step = lat > from ? GU_DEGREE : -GU_DEGREE;
          if (walk)
            for (std::int64_t l = static_cast<std::int64_t>(from) + step; step > 0 ? l < lat : l > lat; l += step)
              sideA.push_back(at(static_cast<std::int64_t>(e) - 1, ClampLat(l)));
          sideA.push_back(at(static_cast<std::int64_t>(e) - 1, lat));
          sideB.push_back(at(static_cast<std::int64_t>(e) + 1, lat));
          if (walk)
            for (std::int64_t l = static_cast<std::int64_t>(lat) - step; step > 0 ? l > from : l < from; l -= step)
              sideB.push_back(at(static_cast<std::int64_t>(e) + 1, ClampLat(l)));
          onA = !onA;
        }
      }
    }
    (onA ? sideA : sideB).push_back(p);
    prev = p;
  }
  for (const auto* side : {&sideA, &sideB}) {
    int n = 0;
    for (const TGlobePoint& p : *side) {
      if (n >= POINT_BUFFER_SIZE - 1) break;
      if (model_->LLToXY(p.Long, p.Lat, n)) ++n;
    }
    if (n > 2) canvas_->Polygon(n, 255);
  }
}

// ---- lines, circles, arcs ----

void TDuded3::DrawLine(const TGlobePoint& from, const TGlobePoint& to, int steps) {
  canvas_->Refresh();
  if (steps <= 0) steps = 1;
  std::int64_t dLong = static_cast<std::int64_t>(to.Long) - from.Long;
  const int bandFrom = from.Long / kBandWidth;
  const int bandTo = to.Long / kBandWidth;
  if (bandFrom != 0 && bandTo == -bandFrom) dLong = (GU_360 - std::llabs(dLong)) * bandFrom;
  TTempGeometry line;
  line.State = osPartlyVisible | osPartlyHidden | osExtentValid;
  line.Points.reserve(static_cast<std::size_t>(steps) + 1);
  const std::int64_t dLat = static_cast<std::int64_t>(to.Lat) - from.Lat;
  for (int k = 0; k <= steps; ++k) {
    const std::int64_t lon = from.Long + static_cast<std::int64_t>(std::llround(static_cast<double>(dLong) * k / steps));
    const std::int64_t lat = from.Lat + static_cast<std::int64_t>(std::llround(static_cast<double>(dLat) * k / steps));
    line.Points.push_back({WrapLong(lon), ClampLat(lat), from.Height});
  }
  DrawPolyline(line);
}

void TDuded3::DrawRotatedPoints(const double (&v0)[3], const double (&m)[3][3], int n, std::int32_t height) {
  TTempGeometry chain;
  chain.State = osWrapsEdge | osPartlyVisible | osPartlyHidden | osOnScreen;
  double v[3] = {v0[0], v0[1], v0[2]};
  chain.Points.reserve(static_cast<std::size_t>(std::max(n, 0)) + 1);
  for (int i = 0; i <= n; ++i) {
    const double s = std::clamp(v[1], -1.0, 1.0);
    chain.Points.push_back({static_cast<std::int32_t>(std::trunc(std::atan2(v[0], v[2]) * GU_PER_RADIAN)),
                            static_cast<std::int32_t>(std::trunc(std::asin(s) * GU_PER_RADIAN)), height});
    double w[3];
    for (int r = 0; r < 3; ++r) w[r] = m[r][0] * v[0] + m[r][1] * v[1] + m[r][2] * v[2];
    const double len = std::sqrt(w[0] * w[0] + w[1] * w[1] + w[2] * w[2]);
    if (len >= 1e-5)
      for (double& c : w) c /= len;
    v[0] = w[0];
    v[1] = w[1];
    v[2] = w[2];
  }
  DrawPolyline(chain);
}

void TDuded3::DrawCircle(const TGlobePoint& centre, std::int32_t radius, int n) {
  canvas_->Refresh();
  if (n < 3 || n > 360) n = 36;
  double axis[3];
  LLToUnitVector({centre.Long, centre.Lat, 0}, axis);
  double m[3][3];
  AxisRotationMatrix(axis, 2 * kPi / n, m);
  double start[3];
  LLToUnitVector({centre.Long, ClampLat(static_cast<std::int64_t>(centre.Lat) + radius), 0}, start);
  DrawRotatedPoints(start, m, n, centre.Height);
}

void TDuded3::DrawGreatCircle(const TGlobePoint& from, const TGlobePoint& to, int mode) {
  canvas_->Refresh();
  double u[3], w[3];
  LLToUnitVector(from, u);
  LLToUnitVector(to, w);
  const double dot = std::clamp(u[0] * w[0] + u[1] * w[1] + u[2] * w[2], -1.0, 1.0);
  double theta = mode == 0 ? std::acos(dot) : (mode == 1 ? 2 * kPi - std::acos(dot) : 2 * kPi);
  const int k = static_cast<int>(std::trunc(theta * 180 / kPi));
  double axis[3] = {u[1] * w[2] - u[2] * w[1], u[2] * w[0] - u[0] * w[2], u[0] * w[1] - u[1] * w[0]};
  const double len = std::sqrt(axis[0] * axis[0] + axis[1] * axis[1] + axis[2] * axis[2]);
  if (k <= 0 || len == 0) {
    // Too close for an arc (or no single plane through both points): a straight long/lat line.
    DrawLine(from, to, 1);
    return;
  }
  for (double& c : axis) c /= len;
  double m[3][3];
  AxisRotationMatrix(axis, -theta / k, m);
  if (mode == 1) DrawRotatedPoints(w, m, k, from.Height);
  else DrawRotatedPoints(u, m, k, from.Height);
}

// ---- day and night ----

void TDuded3::DrawNightShade(TColor night, TColor twilight, TGlobePoint& subSolar, int s, double t) {
  // Days since 21 December of the previous year (date-times count days from 30 December 1899).
  const double day = std::trunc(t);
  const QDate date = QDate(1899, 12, 30).addDays(static_cast<qint64>(day));
  const double dec21 = static_cast<double>(QDate(1899, 12, 30).daysTo(QDate(date.year() - 1, 12, 21)));
  const double D = day - dec21;
  const double decl = std::atan(0.4333823 * std::cos(2 * kPi * D / 365.24225)) * 180 / kPi;
  const double frac = t - day;
  const std::int64_t q = std::llround(std::nearbyint(frac * 86400));
  const std::int64_t quarter = static_cast<std::int64_t>(std::nearbyint(q * 0.25)) % 21600;
  subSolar = {WrapLong(GU_180 - quarter * 90000), -RoundGU(decl * GU_DEGREE), 0};
  const TPoint3D sun = LLToXYZ(subSolar);
  const double S[3] = {sun.X / 154698615.0, sun.Y / 154698615.0, sun.Z / 154698615.0};
  auto classify = [&](int x, int y) {
    if (!model_->XYToLL(x, y, 0)) return 0;
    const TPoint& ll = PointBuffer1()[0];
    const TPoint3D p = LLToXYZ({ll.x(), ll.y(), 0});
    const double c = p.X * S[0] + p.Y * S[1] + p.Z * S[2];
    if (c > 0) return 1;
    return c >= -64800000.0 ? 3 : 2;
  };
  const int w = canvas_->Width(), h = canvas_->Height();
  auto paint = [&](int x, int y, int cls) {
    if (cls == 2) canvas_->SetPixel(x, y, night);
    else if (cls == 3) canvas_->SetPixel(x, y, twilight);
  };
  if (s < 1) s = 1;
  canvas_->EndPaint();  // pixels go straight into the image
  bool odd = false;
  for (int y = 0; y < h; y += s, odd = !odd) {
    int x = odd ? s / 2 : 0;
    int cls = classify(x, y);
    paint(x, y, cls);
    while (x < w) {
      const int nx = x + 16 * s;
      if (nx >= w) {
        // The last stretch of the row is shorter than a jump: its pixels are classified one by one.
        for (int i = 1; x + i * s < w; ++i) paint(x + i * s, y, classify(x + i * s, y));
        break;
      }
      const int next = classify(nx, y);
      if (next == cls) {
        if (cls == 2 || cls == 3)
          for (int i = 1; i <= 15; ++i) paint(nx - s * i, y, cls);
      } else {
        for (int i = 1; i <= 15; ++i) paint(nx - s * i, y, classify(nx - s * i, y));
        cls = next;
      }
      paint(nx, y, next);
      x = nx;
    }
  }
}

}  // namespace skyloom
