#pragma once
// A growable list of 3-D points: the spherical model's per-object projection cache.
#include "globe/engine/GlobeTypes.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace skyloom {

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

 private:
  void Grow();
  std::unique_ptr<TPoint3D[]> data_;
  std::int32_t count_ = 0;
  std::int32_t capacity_ = 0;
  std::vector<TPoint3D> every_;
};

}  // namespace skyloom
