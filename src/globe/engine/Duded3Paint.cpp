// TDuded3's window paint and scroll bars. The static layers live in the off-screen image and are drawn
// again only when the view changed or a redraw is pending; every paint copies that image and draws the
// animated layers over it, so moving symbols never cost a full map.
#include "globe/engine/Duded3.h"

#include "globe/engine/GlobeLayer.h"
#include "globe/engine/PointSymbolPainter.h"

#include <QCursor>
#include <QGuiApplication>
#include <QPainter>

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace skyloom {

namespace {

// Restores the cursor and the canvas whatever happens in the static pass.
class PaintFinish {
 public:
  explicit PaintFinish(TGlobeCanvas& canvas) : canvas_(canvas) {}
  ~PaintFinish() {
    canvas_.SetTarget(nullptr);
    if (waitCursor) QGuiApplication::restoreOverrideCursor();
  }
  PaintFinish(const PaintFinish&) = delete;
  PaintFinish& operator=(const PaintFinish&) = delete;
  bool waitCursor = false;

 private:
  TGlobeCanvas& canvas_;
};

}  // namespace

void TDuded3::Paint(QPainter& device) {
  if (Printing) return;
  if (transparentBackground_ && background_.isNull()) {
    const QImage under = CaptureWindowBackground();
    if (!under.isNull()) background_ = under.convertToFormat(QImage::Format_RGB888).scaled(ClientWidth(), ClientHeight());
  }
  TGlobeCanvas& c = *canvas_;
  PaintFinish finish(c);
  c.SetTarget(nullptr);
  std::exception_ptr failure;
  if (ViewChanged || RedrawPending) {
    if (ViewChanged && QGuiApplication::instance()) {
      QGuiApplication::setOverrideCursor(Qt::WaitCursor);
      finish.waitCursor = true;
    }
    try {
      DrawBackground();
      if (pointSymbols_) pointSymbols_->BeginStaticRender(*this);
      RenderLayers();
      if (OnRender) OnRender(*this);
    } catch (...) {
      // The window still gets what was drawn so far and the animated layers; the error goes on afterwards.
      failure = std::current_exception();
    }
  }
  c.EndPaint();
  device.drawImage(0, 0, c.Image());
  c.SetTarget(&device);
  if (zoomDragging_) {
    device.save();
    device.setCompositionMode(QPainter::RasterOp_SourceXorDestination);
    device.setPen(QPen(Qt::white, 1, Qt::DotLine));
    device.setBrush(Qt::NoBrush);
    device.drawRect(QRect(QPoint(zoomRect_.left(), zoomRect_.top()), QPoint(zoomRect_.right(), zoomRect_.bottom())).normalized());
    device.restore();
    c.Refresh();
  }
  for (TGlobeLayer* layer : layers_) {
    if (!layer->Animated()) continue;
    layer->PrepareRender();
    layer->Render();
  }
  c.SetTarget(nullptr);
  ViewChanged = false;
  RedrawPending = false;
  if (finish.waitCursor) {
    QGuiApplication::restoreOverrideCursor();
    finish.waitCursor = false;
  }
  if (OnPaint) OnPaint(*this);
  if (failure) std::rethrow_exception(failure);
}

TScrollBarInfo TDuded3::ScrollBarInfo(bool horizontal) const {
  constexpr std::int64_t kLimit = 1073741823;
  const TGlobeRect& e = model_->Extent();
  const std::int64_t p = horizontal ? std::int64_t{viewRect_.Right} - viewRect_.Left
                                    : std::int64_t{viewRect_.Bottom} - viewRect_.Top;
  const std::int64_t lo = horizontal ? e.Left : e.Top;
  const std::int64_t hi = horizontal ? e.Right : e.Bottom;
  const long double scale = ScaleFactor();
  const std::int64_t half = horizontal ? ClientWidth() / 2 : ClientHeight() / 2;
  const std::int64_t origin = horizontal ? model_->XOrigin : model_->YOrigin;
  TScrollBarInfo info;
  info.Min = static_cast<std::int32_t>(-std::min(kLimit, std::abs(lo - p)));
  info.Max = static_cast<std::int32_t>(std::min(kLimit, std::abs(hi + p)));
  info.Page = static_cast<std::int32_t>(std::clamp<std::int64_t>(p, 0, INT32_MAX));
  long double pos = scale > 0 ? -std::nearbyint((origin - half) / scale) - p / 2 : 0;
  if (!std::isfinite(pos)) pos = 0;
  info.Position = static_cast<std::int32_t>(std::clamp<long double>(pos, INT32_MIN, INT32_MAX));
  return info;
}

void TDuded3::ScrollMessage(bool horizontal, TScrollCode code, std::int32_t trackPos) {
  const TScrollBarInfo info = ScrollBarInfo(horizontal);
  std::int64_t delta = 0;
  switch (code) {
    case TScrollCode::LineUp: delta = -info.Page / 20; break;
    case TScrollCode::LineDown: delta = info.Page / 20; break;
    case TScrollCode::PageUp: delta = -info.Page / 2; break;
    case TScrollCode::PageDown: delta = info.Page / 2; break;
    case TScrollCode::ThumbTrack: delta = std::int64_t{trackPos} - info.Position; break;
    default: return;
  }
  const auto d = static_cast<std::int32_t>(std::clamp<std::int64_t>(delta, INT32_MIN, INT32_MAX));
  if (horizontal) PanBy(d, 0);
  else PanBy(0, d);
}

}  // namespace skyloom
