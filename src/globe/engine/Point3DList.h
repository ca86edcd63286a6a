#pragma once
// A growable list of 3-D points: the spherical model's per-object projection cache.
#include "globe/engine/GlobeTypes.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace skyloom {

// Where a symbol's anchor (the object's first point) was projected, for the view of viewStamp.
struct TScreenAnchor {
  std::uint64_t viewStamp = 0;  // 0: not projected
  bool farSide = false;
  bool visible = false;
  TPoint point;
};

class TPoint3DList {
 public:
  static constexpr std::int32_t MaxCapacity = 134217727;

  std::int32_t Count() const { return count_; }
  std::int32_t Capacity() const { return capacity_; }
  // Raises "PointList.SetCapacity: Bad Size %d" below the count or above MaxCapacity.
  void SetCapacity(std::int32_t n);
  void Add(const TPoint3D& p);
  const TPoint3D& operator[](std::int32_t i) const { return data_[i]; }
  const TPoint3D* Data() const { return data_.get(); }
  void Clear();

  // Every point of the object, unthinned, for drawing paths that must see each point (a line across the
  // rim of the globe); filled on first use and dropped with the cache.
  std::vector<TPoint3D>& EveryPoint() { return every_; }

  // Whether the thinned list above has been made (the object's cache also serves other models).
  bool Thinned() const { return thinned_; }
  void SetThinned() { thinned_ = true; }

  // The flat models' projected latitude of every point (GU before scaling), filled on first use.
  std::vector<double>& FlatY() { return flatY_; }
  // The same for the few latitudes a test of the object's extent projects (edges and samples).
  struct TEdgeLats {
    static constexpr int kSize = 6;
    std::int32_t lat[kSize] = {};
    double y[kSize] = {};
    int count = 0;
  };
  TEdgeLats& EdgeLats() { return edgeLats_; }

  // The points as the canvas last drew them (projected, thinned and clipped), with what they depend on
  // beyond the object's points (which drop the whole cache when they change).
  struct TScreen {
    std::uint64_t viewStamp = 0;  // 0: nothing kept
    std::uint16_t stateBits = 0;
    std::uint8_t clipCode = 0;
    bool closed = false;
    bool farSide = false;
    std::vector<TPoint> points;
  };
  TScreen& Screen() { return screen_; }
  // The pixel of the first point (a symbol's anchor) for geometry that keeps none of its own.
  TScreenAnchor& Anchor() { return anchor_; }

 private:
  void Grow();
  std::unique_ptr<TPoint3D[]> data_;
  std::int32_t count_ = 0;
  std::int32_t capacity_ = 0;
  std::vector<TPoint3D> every_;
  bool thinned_ = false;
  std::vector<double> flatY_;
  TEdgeLats edgeLats_;
  TScreen screen_;
  TScreenAnchor anchor_;
};

}  // namespace skyloom
