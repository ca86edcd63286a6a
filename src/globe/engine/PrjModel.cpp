// The part of the projections common to all models: parameters, extent visibility, the flat outline and
// the graticule.
#include "globe/engine/Duded3.h"
#include "globe/engine/Projection.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace skyloom {

namespace {
constexpr std::int32_t kSampleStep = 81000000;  // 15 degrees
}

TPrjModel::TPrjModel(TDuded3* globe) : globe_(globe) {
  xRotation_ = 126900000;  // 23.5 degrees: the earth's tilt
}

void TPrjModel::Setup(const TGlobeRect& extent, int meridianSteps, int parallelSteps, std::uint8_t capabilities) {
  extent_ = extent;
  meridianSteps_ = meridianSteps;
  parallelSteps_ = parallelSteps;
  capabilities_ = capabilities;
  const TGlobeCanvas& c = globe_->Canvas();
  const long double ew = std::fabs(static_cast<long double>(extent.Right) - extent.Left);
  const long double eh = std::fabs(static_cast<long double>(extent.Bottom) - extent.Top);
  // The scale fits the whole extent in the canvas, so the smaller pixel-per-unit ratio wins. For a
  // 1000 x 400 canvas and an extent twice as wide as it is tall (ew = 2 eh), width gives 1000 / ew
  // and height gives 400 / eh = 800 / ew, so height decides.
  SetScaleFactor(std::min(c.Height() / eh, c.Width() / ew));
  XOrigin = c.Width() / 2;
  YOrigin = c.Height() / 2;
}

void TPrjModel::SetScaleFactor(long double s) { scale_ = s; }

std::int32_t TPrjModel::Parameter(int index) const {
  switch (index) {
    case ppXRotation: return xRotation_;
    case ppYRotation: return yRotation_;
    case ppZRotation: return zRotation_;
    case ppCentralMeridian: return centralMeridian_;
    case ppFirstParallel: return firstParallel_;
    case ppSecondParallel: return secondParallel_;
    case ppCentralParallel: return centralParallel_;
    default: return 0;
  }
}

void TPrjModel::StoreParameter(int index, std::int32_t value) {
  switch (index) {
    case ppXRotation: xRotation_ = value; break;
    case ppYRotation: yRotation_ = value; break;
    case ppZRotation: zRotation_ = value; break;
    case ppCentralMeridian: centralMeridian_ = value; break;
    case ppFirstParallel: firstParallel_ = value; break;
    case ppSecondParallel: secondParallel_ = value; break;
    case ppCentralParallel: centralParallel_ = value; break;
    default: break;
  }
}

void TPrjModel::SetParameter(int index, std::int32_t value) { StoreParameter(index, value); }

bool TPrjModel::LLToXY(std::int32_t lon, std::int32_t lat, int index) {
  return PointLLToXY({WrapLong(lon), lat, 0}, index);
}

bool TPrjModel::ScreenBoxVisible(int n, std::uint8_t* outcode, TGlobeRect* box) const {
  if (n <= 1) return false;
  const TPoint* buf = PointBuffer1();
  // The box spans buffer entries 0 to n - 1. For n <= 1 nothing is written, not even box or
  // outcode.
  int minX = buf[0].x(), maxX = minX, minY = buf[0].y(), maxY = minY;
  for (int i = 1; i < n; ++i) {
    minX = std::min(minX, buf[i].x());
    maxX = std::max(maxX, buf[i].x());
    minY = std::min(minY, buf[i].y());
    maxY = std::max(maxY, buf[i].y());
  }
  if (box) *box = {minX, minY, maxX, maxY};
  const int w = globe_->Canvas().Width();
  const int h = globe_->Canvas().Height();
  auto code = [w, h](int x, int y) {
    return static_cast<std::uint8_t>((x < 0 ? 1 : 0) | (x > w ? 2 : 0) | (y < 0 ? 4 : 0) | (y > h ? 8 : 0));
  };
  // Each corner's code has 1 for left of the canvas, 2 for right, 4 for above and 8 for below, and
  // the top-left corner's code goes in the high nibble. A box from x = -50 to 900 on an 800-wide
  // canvas, with y inside, gives 0x12.
  if (outcode) *outcode = static_cast<std::uint8_t>((code(minX, minY) << 4) | code(maxX, maxY));
  // The box counts as visible when it overlaps the canvas, even if no entry lies on it, and the
  // box and outcode are written either way.
  return !(maxX < 0 || minX > w || maxY < 0 || minY > h);
}

// Projects the corners and 15-degree samples of the rectangle into consecutive buffer entries; n is the
// number of points and v the number found visible. A flat model writes nothing for a point outside its
// extent, so such a point is entered at the latitude limit of the model instead: the box is then built
// from real pixels of the map rather than from whatever an earlier drawing left in the buffer.
bool TPrjModel::RectVisible(std::int32_t west, std::int32_t south, std::int32_t east, std::int32_t north, int& n,
                            int& v) {
  n = 0;
  v = 0;
  auto add = [&](std::int64_t lon, std::int64_t lat) {
    if (n >= POINT_BUFFER_SIZE) return;
    // Callers pass sums such as Top + Height that may leave the 32-bit range, so both coordinates
    // are clamped first.
    const std::int32_t la = static_cast<std::int32_t>(std::clamp<std::int64_t>(lat, INT32_MIN, INT32_MAX));
    const std::int32_t lo = static_cast<std::int32_t>(std::clamp<std::int64_t>(lon, INT32_MIN, INT32_MAX));
    if (LLToXY(lo, la, n)) {
      ++v;
    } else if (!IsGlobe()) {
      LLToXY(lo, std::clamp(la, extent_.Top, extent_.Bottom), n);
    }
    ++n;
  };
  add(west, south);
  add(west, north);
  add(east, north);
  add(east, south);
  // Longitude samples lie strictly between west and east. West 0 and east 40 degrees give samples
  // at 15 and 30, so 4 corners plus 4 edge points make n = 8.
  for (std::int64_t x = static_cast<std::int64_t>(west) + kSampleStep; x < east; x += kSampleStep) {
    add(x, south);
    add(x, north);
  }
  for (std::int64_t y = static_cast<std::int64_t>(south) + kSampleStep; y < north; y += kSampleStep) {
    add(west, y);
    add(east, y);
  }
  return true;
}

bool TPrjModel::ExtentVisible(const TGlobeExtent& e, IGlobeGeometry* object, std::uint8_t* outcode) {
  TObjectInFocus focus(*this, object);
  if (object) {
    std::uint16_t& st = object->GeoState();
    // The extent wraps the map edge when its west side, taken relative to the central meridian,
    // plus its width passes 180 degrees (972,000,000 units). Left 170 and width 20 degrees with
    // central meridian 0 give 190, which sets the bit.
    if (static_cast<std::int64_t>(WrapLong(static_cast<std::int64_t>(e.Left) - centralMeridian_)) + e.Width >= 972000001)
      st |= osWrapsEdge;
    else
      st &= static_cast<std::uint16_t>(~osWrapsEdge);
  }
  int boxes = 0;
  // With an object, the result is the screen-box test alone and the object's hidden and visible
  // bits are updated. Without one, at least one sample must also be visible.
  auto test = [&](std::int64_t west, std::int64_t east) {
    int n = 0, v = 0;
    const std::int64_t north = static_cast<std::int64_t>(e.Top) + e.Height;
    RectVisible(static_cast<std::int32_t>(west), e.Top, static_cast<std::int32_t>(east),
                static_cast<std::int32_t>(std::clamp<std::int64_t>(north, INT32_MIN, INT32_MAX)), n, v);
    TGlobeRect pixels;
    const bool box = ScreenBoxVisible(n, outcode, &pixels);
    if (object) {
      if (TGlobeRect* kept = object->GeoScreenBox()) {
        // An extent across the map edge is tested in two parts: the box covers both.
        if (boxes++ == 0) *kept = pixels;
        else *kept = {std::min(kept->Left, pixels.Left), std::min(kept->Top, pixels.Top),
                      std::max(kept->Right, pixels.Right), std::max(kept->Bottom, pixels.Bottom)};
      }
      std::uint16_t& st = object->GeoState();
      // The object is partly hidden when any sample failed and partly visible when any succeeded,
      // so both bits can hold at once.
      st = static_cast<std::uint16_t>(v != n ? (st | osPartlyHidden) : (st & ~osPartlyHidden));
      st = static_cast<std::uint16_t>(v > 0 ? (st | osPartlyVisible) : (st & ~osPartlyVisible));
      return box;
    }
    return v != 0 && box;
  };
  const std::int64_t east = static_cast<std::int64_t>(e.Left) + e.Width;
  // An extent ending at or before the edge is tested once; otherwise Left to the edge is tested,
  // then -180 degrees to east minus a full turn. If the first part is visible the second is never
  // tested, so the box and bits come from the first part alone.
  if (east < 972000001) return test(e.Left, east);
  if (test(e.Left, 972000000)) return true;
  return test(-972000000, east - 1944000000);
}

int TPrjModel::ProjectPoints(IGlobeGeometry& object) {
  const auto pts = object.GeoPoints();
  TPoint* buf = PointBuffer1();
  int k = 0;
  const int limit = POINT_BUFFER_SIZE - 1;
  for (const TGlobePoint& p : pts) {
    if (k >= limit) break;
    if (!PointLLToXY(p, k)) continue;
    // A point within one pixel of the kept one before it on both axes is overwritten by the next
    // point. Pixels (10,10), (11,10), (13,10) keep (10,10) and (13,10).
    if (k == 0 || std::abs(buf[k].x() - buf[k - 1].x()) > 1 || std::abs(buf[k].y() - buf[k - 1].y()) > 1) ++k;
  }
  return k;
}

// Outline of the flat map: 108 points around the extent, filled and outlined with the current pen and brush.
void TPrjModel::PaintSurface() {
  const std::int32_t cm = centralMeridian_;
  // The outline is laid out in the extent's own coordinates, so the central meridian is zeroed
  // while projecting and put back before the fill.
  centralMeridian_ = 0;
  const TGlobeRect& e = extent_;
  constexpr std::int32_t step = 54000000;  // 10 degrees
  std::vector<TGlobePoint> outline;
  outline.reserve(108);
  // Thirty-six ten-degree steps span the top and bottom edges and 18 span the sides. The east edge
  // is taken one unit inside Right.
  for (int i = 0; i < 36; ++i) outline.push_back({e.Left + i * step, e.Top, 0});
  for (int i = 0; i < 18; ++i) outline.push_back({e.Right - 1, e.Top + i * step, 0});
  for (int i = 0; i < 36; ++i) outline.push_back({e.Right - 1 - i * step, e.Bottom, 0});
  for (int i = 0; i < 18; ++i) outline.push_back({e.Left, e.Bottom - i * step, 0});
  int n = 0;
  for (const TGlobePoint& p : outline)
    if (PointLLToXY(p, n)) ++n;
  centralMeridian_ = cm;
  globe_->Canvas().Polygon(n, 255);
}

void TPrjModel::PaintGraticule() {
  const std::int64_t lonStep = static_cast<std::int64_t>(globe_->LongitudeStep()) * GU_DEGREE;
  const std::int64_t latStep = static_cast<std::int64_t>(globe_->LatitudeStep()) * GU_DEGREE;
  constexpr std::int32_t lat89 = 89 * GU_DEGREE;
  if (lonStep > 0) {
    for (std::int64_t lon = -GU_180; lon < GU_180; lon += lonStep) {
      const auto l = static_cast<std::int32_t>(lon);
      globe_->DrawLine({l, -lat89, 0}, {l, lat89, 0}, std::max(2, meridianSteps_));
    }
  }
  if (latStep > 0) {
    const int steps = std::max(2, parallelSteps_);
    // Parallels run up to but not including 85 degrees each side (459,000,000 units). A 30-degree
    // step draws 0, +-30 and +-60, and the equator is drawn once for each sign.
    for (std::int64_t lat = 0; lat < 459000000; lat += latStep) {
      for (int sign : {1, -1}) {
        const auto l = static_cast<std::int32_t>(sign * lat);
        // Each parallel is drawn as two halves that meet at meridian 0, each starting one unit
        // inside the edge.
        globe_->DrawLine({971999999, l, 0}, {0, l, 0}, steps);
        globe_->DrawLine({0, l, 0}, {-971999999, l, 0}, steps);
      }
    }
  }
}

}  // namespace skyloom
