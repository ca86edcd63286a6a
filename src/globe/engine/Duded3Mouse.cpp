// TDuded3's mouse: zoom-rectangle drag, selection (with Ctrl toggling under MultiSelect) and rotate drag.
// The three buttons are independent, so with the defaults a left click selects and starts rotating at once.
#include "globe/engine/Duded3.h"

#include "globe/engine/GlobeObject.h"

#include <algorithm>
#include <cmath>

namespace skyloom {

void TDuded3::MouseDown(TGlobeMouseButton button, unsigned shift, int x, int y) {
  if (zoomDragging_) {
    zoomDragging_ = false;
    Invalidate();
    return;
  }
  if (OnMouseDown) OnMouseDown(*this, button, shift, x, y);
  if (MultiSelect && (shift & ssCtrl) && button == MouseSelectButton) {
    if (TGlobeObject* o = ObjectAtXY(x, y)) o->SetSelected(!o->Selected());
  }
  if (shift & (ssShift | ssAlt | ssCtrl | ssDouble)) return;
  if (button == MouseZoomButton) {
    zoomRect_.setCoords(x, y, x + 1, y + 1);
    zoomDragging_ = true;
  }
  if (button == MouseSelectButton) {
    // The hit test runs while the current selection still marks where the walk down the pile starts;
    // deselecting first would return the top object on every click and overlapping objects never cycle.
    TGlobeObject* hit = ObjectAtXY(x, y);
    if (TGlobeObject* current = SelectedObject()) current->SetSelected(false);
    SelectObject(hit);
  }
  if (button == MouseRotateButton) {
    TGlobePoint p;
    if (ScreenToLL(x, y, p)) {
      rotateStart_ = p;
      rotating_ = true;
    }
  }
}

void TDuded3::MouseMove(unsigned shift, int x, int y) {
  if (zoomDragging_) {
    zoomRect_.setCoords(zoomRect_.left(), zoomRect_.top(), x, y);
    Invalidate();
  }
  if (rotating_) {
    TGlobePoint p;
    if (ScreenToLL(x, y, p)) {
      // Turning the view changes no content: the kept drag image stays usable (moved) after the redraw below.
      const bool kept = keptValid_;
      const std::int64_t xr = std::int64_t{model_->XRotation()} + (std::int64_t{rotateStart_.Lat} - p.Lat);
      model_->SetParameter(ppXRotation, static_cast<std::int32_t>(std::clamp<std::int64_t>(xr, INT32_MIN, INT32_MAX)));
      const std::int64_t yr = std::int64_t{model_->YRotation()} + WrapLong(std::int64_t{rotateStart_.Long} - p.Long);
      model_->SetParameter(ppYRotation, WrapLong(yr));
      Redraw();
      keptValid_ = kept;
    }
  }
  if (OnMouseMove) OnMouseMove(*this, shift, x, y);
}

void TDuded3::MouseUp(TGlobeMouseButton button, unsigned shift, int x, int y) {
  if (zoomDragging_) {
    zoomDragging_ = false;
    const QRect r = zoomRect_;
    if (r.right() - r.left() < 10 || r.bottom() - r.top() < 10) {
      Invalidate();
    } else {
      const long double s = ScaleFactor();
      const std::int32_t left = RoundGU(r.left() / s);
      const std::int32_t top = RoundGU(r.top() / s);
      const std::int32_t width = RoundGU(r.right() / s) - left;
      const std::int32_t height = RoundGU(r.bottom() / s) - top;
      ZoomToRect({left, top, width, height});
    }
  }
  rotating_ = false;
  // Drag frames were made of a moved image and fresh strips; the view at rest is drawn whole.
  if (dragFrameShown_) {
    dragFrameShown_ = false;
    keptValid_ = false;
    kept_ = QImage();
    // Boxes moved with the drag are tested again for the view at rest.
    InvalidateViewCaches();
    Redraw();
  }
  if (OnMouseUp) OnMouseUp(*this, button, shift, x, y);
}

}  // namespace skyloom
