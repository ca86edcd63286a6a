/*
 * Finds which object of one globe layer lies under a screen pixel by sorting the objects drawn in
 * the last paint into 32-pixel square cells over the canvas. Refresh rebuilds the cells from each
 * on-screen object's screen box, or from its symbol and title rectangles, and keeps the old cells
 * while the layer, the view stamp, the paint count, the object count and the visibility all stay
 * the same. ObjectAtXY and ObjectWithRectAt both refresh the cells first, then test only the
 * indices in the pixel's cell against the live objects.
 */
#include "mapwin/ScreenHitGrid.h"

#include <algorithm>

#include "globe/engine/Duded3.h"
#include "globe/engine/GlobeGeometry.h"
#include "globe/engine/GlobeLayer.h"
#include "globe/engine/GlobeObject.h"
#include "mapwin/LabelOverlap.h"

namespace skyloom {

namespace {

// An object counts only while the engine marks it on screen and it is not hidden.
bool OnScreen(const TGlobeObject& o) { return (o.State & osOnScreen) && !o.Hidden(); }

}  // namespace

void ScreenHitGrid::Refresh(TDuded3& globe, std::uint64_t paint, TGlobeLayer& layer, Boxes boxes) {
  const std::uint64_t stamp = globe.ViewStamp();
  // Nothing that could move the drawn boxes has changed since the last build, so the current cells
  // still hold.
  if (layer_ == &layer && stamp == stamp_ && paint == paint_ && count_ == layer.ObjectCount() && visible_ == layer.Visible()) return;
  layer_ = &layer;
  stamp_ = stamp;
  paint_ = paint;
  count_ = layer.ObjectCount();
  visible_ = layer.Visible();
  // Round up so that a partly covered strip at the edge still gets a cell: a 1000-pixel width
  // gives (1000 + 31) / 32 = 32 columns, and a zero width still gives one.
  columns_ = std::max(1, (globe.ClientWidth() + kCell - 1) / kCell);
  rows_ = std::max(1, (globe.ClientHeight() + kCell - 1) / kCell);
  cells_.assign(static_cast<std::size_t>(columns_) * static_cast<std::size_t>(rows_), {});
  if (!visible_) return;
  auto put = [&](int index, TGlobeRect r) {
    // An inverted rectangle means no box, so it is not put in any cell.
    if (r.Right < r.Left || r.Bottom < r.Top) return;
    const int c0 = std::clamp(r.Left / kCell, 0, columns_ - 1), c1 = std::clamp(r.Right / kCell, 0, columns_ - 1);
    const int r0 = std::clamp(r.Top / kCell, 0, rows_ - 1), r1 = std::clamp(r.Bottom / kCell, 0, rows_ - 1);
    // A box wholly left of, above, right of or below the canvas is dropped, because the clamping
    // above would otherwise pile it into the edge cells.
    if (r.Right < 0 || r.Bottom < 0 || r.Left >= columns_ * kCell || r.Top >= rows_ * kCell) return;
    for (int row = r0; row <= r1; ++row)
      for (int col = c0; col <= c1; ++col) {
        std::vector<int>& cell = cells_[static_cast<std::size_t>(row * columns_ + col)];
        // Indices arrive in increasing order, so a repeat from the title rectangle covering a cell
        // the symbol rectangle already filled can only be the last entry.
        if (cell.empty() || cell.back() != index) cell.push_back(index);
      }
  };
  for (int i = 0; i < count_; ++i) {
    const TGlobeObject& o = *layer.GetObject(i);
    if (!OnScreen(o)) continue;
    if (boxes == Boxes::Extent) {
      // An object without a box of its own could be anywhere on the canvas.
      const TGlobeRect& b = o.ScreenBox;
      // A missing box covers every cell, so such an object is tested at any pixel.
      put(i, b.Right < b.Left ? TGlobeRect{0, 0, columns_ * kCell - 1, rows_ * kCell - 1} : b);
    } else {
      if (!IsEmptyLabelRect(o.SymbolRect)) put(i, o.SymbolRect);
      if (!IsEmptyLabelRect(o.TitleRect)) put(i, o.TitleRect);
    }
  }
}

const std::vector<int>& ScreenHitGrid::Cell(int x, int y) const {
  // Negative pixels are refused before dividing, because integer division truncates toward zero:
  // -5 / 32 is 0 and would land in the first cell.
  if (x < 0 || y < 0) return empty_;
  const int col = x / kCell, row = y / kCell;
  if (col >= columns_ || row >= rows_) return empty_;
  return cells_[static_cast<std::size_t>(row * columns_ + col)];
}

TGlobeObject* ScreenHitGrid::ObjectAtXY(TDuded3& globe, std::uint64_t paint, int layerIndex, int x, int y) {
  if (layerIndex < 0 || layerIndex >= globe.LayerCount()) return nullptr;
  TGlobeLayer& layer = *globe.GetLayer(layerIndex);
  TGlobePoint p;
  if (!layer.LayerVisible() || !globe.ScreenToLL(x, y, p)) return nullptr;
  Refresh(globe, paint, layer, Boxes::Extent);
  const std::vector<int>& cell = Cell(x, y);
  // Walk the bucket from the highest index down, so the object drawn last, which lies on top,
  // wins.
  for (auto it = cell.rbegin(); it != cell.rend(); ++it) {
    // Indices past the layer's current count are skipped, so the bucket never reaches past the
    // live objects.
    if (*it >= layer.ObjectCount()) continue;
    TGlobeObject* o = layer.GetObject(*it);
    if (OnScreen(*o) && o->ContainsLL(p)) return o;
  }
  return nullptr;
}

// Unlike ObjectAtXY, no globe position is needed: only the pixel is tested against the two drawn
// rectangles.
TGlobeObject* ScreenHitGrid::ObjectWithRectAt(TDuded3& globe, std::uint64_t paint, int layerIndex, int x, int y) {
  if (layerIndex < 0 || layerIndex >= globe.LayerCount()) return nullptr;
  TGlobeLayer& layer = *globe.GetLayer(layerIndex);
  if (!layer.Visible()) return nullptr;
  Refresh(globe, paint, layer, Boxes::SymbolAndTitle);
  // Walk in increasing index order, so the lowest index whose rectangle holds the pixel is
  // returned.
  for (int i : Cell(x, y)) {
    if (i >= layer.ObjectCount()) continue;
    TGlobeObject* o = layer.GetObject(i);
    if (OnScreen(*o) && (PixelInLabelRect(o->SymbolRect, x, y) || PixelInLabelRect(o->TitleRect, x, y))) return o;
  }
  return nullptr;
}

}  // namespace skyloom
