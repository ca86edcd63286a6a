#pragma once
// The bounding box of a list of points with the date-line rule, gathered one point at a time, so that the
// stream reader can build it while it decodes the points instead of walking them a second time.
#include "globe/engine/GlobeTypes.h"

#include <algorithm>
#include <cstdint>
#include <limits>

namespace skyloom {

struct TPointExtent {
  TGlobeExtent extent;
  bool crossesDateLine = false;
  bool oddCrossings = false;
  // Set where the box is held for later use: it stays true until the points change.
  bool known = false;
};

class TPointExtentScan {
 public:
  // The first point opens the walk. Only the bounds are gathered point by point: the date-line crossings
  // (steps between the quarter east of 90 degrees and the one west of -90 degrees, the last point back to the
  // first counted too, so a list is seen as the closed ring the extent rule walks) are counted by Finish, and
  // only for a list with points in both those quarters, which the bounds tell. Most lists have none there.
  void Start(const TGlobePoint& p) { Add(p); }

  // The bounds move one past a point that lies beyond them ("below the west bound: Long - 1"), walked in
  // order. Written as selections rather than branches, so long lists run at memory speed.
  void Add(const TGlobePoint& p) { Bound(p); }

  // The points just walked are needed again only for a box across the date line.
  TPointExtent Finish(const TGlobePoint* points, std::int32_t count) const {
    // A bound stays within one unit of the extreme point, on its far side: an east bound west of 90 degrees
    // means no point lies at or east of it, a west bound east of -90 degrees none at or west of that.
    const int crossings = (east_ >= GU_90 && west_ <= -GU_90) ? CountCrossings(points, count) : 0;
    TPointExtent r;
    if (crossings == 0) {
      r.extent = {static_cast<std::int32_t>(west_), static_cast<std::int32_t>(south_),
                  static_cast<std::int32_t>(east_ - west_), static_cast<std::int32_t>(north_ - south_)};
      return r;
    }
    r.crossesDateLine = true;
    r.oddCrossings = (crossings & 1) != 0;
    std::int32_t firstPositive = std::numeric_limits<std::int32_t>::max();
    std::int32_t lastNonPositive = std::numeric_limits<std::int32_t>::min();
    for (std::int32_t i = 0; i < count; ++i) {
      const std::int32_t l = points[i].Long;
      firstPositive = std::min(firstPositive, l > 0 ? l : std::numeric_limits<std::int32_t>::max());
      lastNonPositive = std::max(lastNonPositive, l > 0 ? std::numeric_limits<std::int32_t>::min() : l);
    }
    // The extent starts at the smallest positive longitude and runs east across 180 degrees to just past
    // the easternmost of the other points (all of them at or west of longitude 0), so the band beyond the
    // date line takes in every point west of it. Its east edge stays within 360 degrees plus 1 GU, so
    // neither the width nor Left + Width leaves 32 bits.
    const std::int64_t eastEdge = std::int64_t{lastNonPositive} + GU_360 + 1;
    r.extent = {firstPositive, static_cast<std::int32_t>(south_), static_cast<std::int32_t>(eastEdge - firstPositive),
                static_cast<std::int32_t>(north_ - south_)};
    return r;
  }

  static TPointExtent Of(const TGlobePoint* points, std::int32_t count) {
    TPointExtentScan scan;
    scan.Start(points[0]);
    for (std::int32_t i = 1; i < count; ++i) scan.Add(points[i]);
    return scan.Finish(points, count);
  }

 private:
  void Bound(const TGlobePoint& p) {
    const std::int64_t lon = p.Long, lat = p.Lat;
    west_ = lon < west_ ? lon - 1 : west_;
    east_ = lon > east_ ? lon + 1 : east_;
    south_ = lat < south_ ? lat - 1 : south_;
    north_ = lat > north_ ? lat + 1 : north_;
  }
  // A step between the quarters east of 90 and west of -90 degrees (bands 1 and -1, the only pair whose
  // exclusive or is -2).
  static int Crosses(int from, int to) { return (from ^ to) == -2; }

  static int CountCrossings(const TGlobePoint* points, std::int32_t count) {
    const int first = Band(points[0].Long);
    int previous = first, crossings = 0;
    for (std::int32_t i = 1; i < count; ++i) {
      const int band = Band(points[i].Long);
      crossings += Crosses(previous, band);
      previous = band;
    }
    return crossings + Crosses(first, previous);
  }

  // The sign of Long / GU_90 (the quarter of the world, counted from the prime meridian): a step from a
  // quarter east of 90 degrees to one west of -90 degrees, or back, crosses the date line.
  static int Band(std::int32_t lon) { return (lon >= GU_90) - (lon <= -GU_90); }

  std::int64_t west_ = std::numeric_limits<std::int32_t>::max(), south_ = west_;
  std::int64_t east_ = -std::int64_t{std::numeric_limits<std::int32_t>::max()}, north_ = east_;
};

}  // namespace skyloom
