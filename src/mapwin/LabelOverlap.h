#pragma once
// The overlap test of the label passes over the rectangles the presenters record (pixels, right and bottom
// inclusive).
#include "globe/engine/GlobeTypes.h"

namespace skyloom {

// A rectangle whose right lies left of its left or whose bottom lies above its top holds no pixel (a label that
// was not drawn is recorded that way).
constexpr bool IsEmptyLabelRect(const TGlobeRect& r) { return r.Right < r.Left || r.Bottom < r.Top; }

// True when the two rectangles share at least one pixel; touching edges share one. Rectangles crossing each
// other without a corner inside the other (a wide bar over a tall one) overlap too.
constexpr bool LabelRectsOverlap(const TGlobeRect& a, const TGlobeRect& b) {
  if (IsEmptyLabelRect(a) || IsEmptyLabelRect(b)) return false;
  return a.Left <= b.Right && b.Left <= a.Right && a.Top <= b.Bottom && b.Top <= a.Bottom;
}

// Inside a rectangle, bounds inclusive.
constexpr bool PixelInLabelRect(const TGlobeRect& r, int x, int y) {
  return !IsEmptyLabelRect(r) && x >= r.Left && x <= r.Right && y >= r.Top && y <= r.Bottom;
}

}  // namespace skyloom
