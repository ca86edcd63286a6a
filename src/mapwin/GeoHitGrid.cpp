/*
 * Buckets each object index of a layer into 2-degree cells, 180 columns by 90 rows, covering the
 * object's extent. ObjectAtLL then asks only the objects listed in the position's cell, highest
 * index first. The buckets are rebuilt only when the layer pointer or its object count differs
 * from the last build.
 */
#include "mapwin/GeoHitGrid.h"

#include <algorithm>

#include "globe/engine/GlobeLayer.h"
#include "globe/engine/GlobeObject.h"
#include "globe/engine/GlobeUnits.h"

namespace skyloom {

namespace {

constexpr std::int64_t kCell = 2 * std::int64_t{GU_DEGREE};
constexpr int kColumns = 180;  // 360 degrees
constexpr int kRows = 90;      // 180 degrees

int Column(std::int64_t lon) {
  // Offset from -180 degrees and wrapped: -180 gives column 0, +180 gives 180, which wraps to 0.
  const std::int64_t c = (lon + 180 * std::int64_t{GU_DEGREE}) / kCell;
  return static_cast<int>(((c % kColumns) + kColumns) % kColumns);
}
int Row(std::int64_t lat) {
  // Clamped so the poles fall into the edge rows: +90 degrees gives 90, clamped to 89.
  return static_cast<int>(std::clamp<std::int64_t>((lat + 90 * std::int64_t{GU_DEGREE}) / kCell, 0, kRows - 1));
}

}  // namespace

void GeoHitGrid::Refresh(TGlobeLayer& layer) {
  // An unchanged layer and count keep the old buckets, even if objects moved.
  if (layer_ == &layer && count_ == layer.ObjectCount()) return;
  layer_ = &layer;
  count_ = layer.ObjectCount();
  cells_.assign(static_cast<std::size_t>(kColumns) * kRows, {});
  for (int i = 0; i < count_; ++i) {
    TGlobeObject& o = *layer.GetObject(i);
    o.ExtentTest({0, 0, 0});  // makes sure the extent has been worked out
    const TGlobeExtent e = o.Extent();
    // An extent with no width or height is never listed, so that object is never hit.
    if (e.Width <= 0 || e.Height <= 0) continue;
    const int r0 = Row(e.Top), r1 = Row(std::int64_t{e.Top} + e.Height);
    // Two extra columns cover the partial cells at both ends, capped at a full turn. A 3-degree
    // width gives 1 + 2 = 3 columns.
    const int columns = std::min<std::int64_t>(kColumns, e.Width / kCell + 2);
    const int c0 = Column(e.Left);
    for (int r = r0; r <= r1; ++r)
      for (int k = 0; k < columns; ++k)
        cells_[static_cast<std::size_t>(r * kColumns + (c0 + k) % kColumns)].push_back(i);
  }
}

TGlobeObject* GeoHitGrid::ObjectAtLL(TGlobeLayer& layer, std::int32_t lon, std::int32_t lat) {
  Refresh(layer);
  const TGlobePoint p{WrapLong(lon), lat, 0};
  const std::vector<int>& cell = cells_[static_cast<std::size_t>(Row(p.Lat) * kColumns + Column(p.Long))];
  // Indexes go in ascending, so walking backwards returns the highest index first.
  for (auto it = cell.rbegin(); it != cell.rend(); ++it) {
    if (*it >= layer.ObjectCount()) continue;
    TGlobeObject* o = layer.GetObject(*it);
    if (o->ContainsLL(p)) return o;
  }
  return nullptr;
}

}  // namespace skyloom
