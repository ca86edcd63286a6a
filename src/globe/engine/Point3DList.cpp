/*
 * Keeps points in an array that SetCapacity replaces and fills by copying the counted points,
 * grown step by step by Add through Grow. Clear drops the array and the every-point list.
 */
#include "globe/engine/Point3DList.h"

#include <algorithm>
#include <string>

namespace skyloom {

void TPoint3DList::SetCapacity(std::int32_t n) {
  if (n < count_ || n > MaxCapacity) throw EGlobeException("PointList.SetCapacity: Bad Size " + std::to_string(n));
  if (n == capacity_) return;
  std::unique_ptr<TPoint3D[]> data(n > 0 ? new TPoint3D[static_cast<std::size_t>(n)] : nullptr);
  if (count_ > 0) std::copy(data_.get(), data_.get() + count_, data.get());
  data_ = std::move(data);
  capacity_ = n;
}

void TPoint3DList::Grow() {
  // Growth steps are 4 up to 8 points, 16 up to 64, and a quarter beyond that, so capacity 100
  // grows to 125. The sum is worked in 64 bits so the check against MaxCapacity cannot overflow.
  const std::int32_t delta = capacity_ > 64 ? capacity_ / 4 : (capacity_ > 8 ? 16 : 4);
  const std::int64_t wanted = static_cast<std::int64_t>(capacity_) + delta;
  if (wanted > MaxCapacity) throw EGlobeException("PointList.SetCapacity: Bad Size " + std::to_string(wanted));
  SetCapacity(static_cast<std::int32_t>(wanted));
}

void TPoint3DList::Add(const TPoint3D& p) {
  if (count_ == capacity_) Grow();
  data_[count_++] = p;
}

void TPoint3DList::Clear() {
  data_.reset();
  every_.clear();
  count_ = 0;
  capacity_ = 0;
}

}  // namespace skyloom
