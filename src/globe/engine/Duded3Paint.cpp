// TDuded3's window paint and scroll bars. The static layers live in the off-screen image and are drawn
// again only when the view changed or a redraw is pending; every paint copies that image and draws the
// animated layers over it, so moving symbols never cost a full map.
#include "globe/engine/Duded3.h"

#include "globe/engine/GlobeLayer.h"
#include "globe/engine/GlobeObject.h"
#include "globe/engine/PointSymbolPainter.h"

#include <QCursor>
#include <QGuiApplication>
#include <QPainter>
#include <QRegion>

#include <algorithm>
#include <iterator>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <limits>

namespace skyloom {

namespace {

// Restores the cursor and the canvas whatever happens in the static pass.
class PaintFinish {
 public:
  PaintFinish(TGlobeCanvas& canvas, std::uint64_t& passStamp) : canvas_(canvas), passStamp_(passStamp) {}
  ~PaintFinish() {
    canvas_.SetTarget(nullptr);
    passStamp_ = 0;
    if (waitCursor) QGuiApplication::restoreOverrideCursor();
  }
  PaintFinish(const PaintFinish&) = delete;
  PaintFinish& operator=(const PaintFinish&) = delete;
  bool waitCursor = false;

 private:
  TGlobeCanvas& canvas_;
  std::uint64_t& passStamp_;
};

}  // namespace

void TDuded3::Paint(QPainter& device) {
  if (Printing) return;
  if (transparentBackground_ && background_.isNull()) {
    const QImage under = CaptureWindowBackground();
    if (!under.isNull()) background_ = under.convertToFormat(QImage::Format_RGB888).scaled(ClientWidth(), ClientHeight());
  }
  TGlobeCanvas& c = *canvas_;
  PaintFinish finish(c, passStamp_);
  c.SetTarget(nullptr);
  std::exception_ptr failure;
  if (ViewChanged || RedrawPending) {
    if (ViewChanged && QGuiApplication::instance()) {
      QGuiApplication::setOverrideCursor(Qt::WaitCursor);
      finish.waitCursor = true;
    }
    try {
      lastPaintMoved_ = false;
      passStamp_ = ViewStamp();
      if (rotating_ && !ViewChanged && DragFramePossible()) {
        PaintDragFrame();
      } else {
        DrawBackground();
        if (pointSymbols_) pointSymbols_->BeginStaticRender(*this);
        RenderLayers();
        if (OnRender) OnRender(*this);
      }
    } catch (...) {
      // The window still gets what was drawn so far and the animated layers; the error goes on afterwards.
      failure = std::current_exception();
    }
    passStamp_ = 0;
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

// ---- drag frames ----
//
// Dragging a flat map moves every pixel of it by the same amount. While the drag lasts, the layers are kept in
// an image of their own; each frame moves that image and draws only the strips it no longer covers, then puts
// the render hook over it as usual. Anything else that asks for a redraw meanwhile (a layer or an object that
// changed, new flight positions) makes the next frame draw the image whole. Objects are still tested
// everywhere; symbols are drawn again only where what they painted touches the strips, and the notes of the
// others move with the image, so what the label passes read is as after a whole drawing. The map-centre
// caption, which stays put on the screen, is drawn over the kept image rather than inside it. When the button
// comes up the view is drawn whole again.

namespace {

// Moves the pixels of the image by (dx, dy); what is uncovered keeps old pixels, to be drawn over.
void MoveImage(QImage& image, int dx, int dy) {
  const int w = image.width(), h = image.height();
  const int bytes = image.depth() / 8;
  const std::size_t run = static_cast<std::size_t>(w - std::abs(dx)) * bytes;
  const int from = dx > 0 ? 0 : -dx, to = dx > 0 ? dx : 0;
  auto row = [&](int y) {
    std::memmove(image.scanLine(y) + to * bytes, image.constScanLine(y - dy) + from * bytes, run);
  };
  if (dy > 0) {
    for (int y = h - 1; y >= dy; --y) row(y);
  } else {
    for (int y = 0; y < h + dy; ++y) row(y);
  }
}

}  // namespace

namespace {

// Symbols reaching at most this far from their anchor widen a strip; larger ones get a box of their own.
constexpr int kStripReach = 32;

QRect BoxOnCanvas(const TGlobeRect& b, int w, int h) {
  const QRect canvas(0, 0, w, h);
  if (b.Left > b.Right || b.Top > b.Bottom) return {};
  const auto clamp = [](std::int32_t v, int lo, int hi) { return static_cast<int>(std::clamp<std::int32_t>(v, lo, hi)); };
  return QRect(QPoint(clamp(b.Left, -1, w), clamp(b.Top, -1, h)), QPoint(clamp(b.Right, -1, w), clamp(b.Bottom, -1, h))) &
         canvas;
}

}  // namespace

void TDuded3::RedrawUnderLeavingSymbol(const TGlobeRect& movedBox, int anchorX, int anchorY) {
  if (viewMove_.fromStamp == 0) return;
  const int w = canvas_->Width(), h = canvas_->Height();
  const QRect box = BoxOnCanvas(movedBox, w, h);
  if (box.isEmpty()) return;
  // How deep the box reaches into the canvas from the edge its anchor went over.
  int edge = -1, depth = 0;
  if (anchorX < 0) edge = 0, depth = box.right() + 1;
  else if (anchorX > w) edge = 1, depth = w - box.left();
  else if (anchorY < 0) edge = 2, depth = box.bottom() + 1;
  else if (anchorY > h) edge = 3, depth = h - box.top();
  if (edge < 0) return;
  if (depth <= kStripReach) dragStrips_[edge] = std::max(dragStrips_[edge], depth);
  else leftBoxes_.push_back(box);
}

void TDuded3::NoteDrawnSymbol(const TGlobeObject& object, bool wasInImage) {
  if (object.PaintStamp == 0) return;
  const TGlobeRect& b = object.PaintBox;
  const QPoint a = object.PaintAnchor;
  const std::int64_t reach[4] = {std::int64_t{a.x()} - b.Left, std::int64_t{b.Right} - a.x(),
                                 std::int64_t{a.y()} - b.Top, std::int64_t{b.Bottom} - a.y()};
  if (*std::max_element(reach, reach + 4) <= kStripReach)
    for (int i = 0; i < 4; ++i) symbolReach_[i] = std::max(symbolReach_[i], static_cast<int>(std::max<std::int64_t>(reach[i], 0)));
  if (!collectSpills_ || wasInImage) return;
  // A symbol new to the image is drawn whole only if the strips hold all of it.
  const QRect box = BoxOnCanvas(b, canvas_->Width(), canvas_->Height());
  if (box.isEmpty()) return;
  for (const QRect& r : partialRects_)
    if (r.contains(box)) return;
  spills_.push_back(box);
}

bool TDuded3::DragFramePossible() const {
  // A turned globe does not move as an image; a window background or a texture do not move with the map; the
  // far side of a transparent globe is drawn beneath all layers.
  if (model_->IsGlobe() || transparentGlobe_ || transparentBackground_ || !background_.isNull()) return false;
  if (textureBackground_ && texture_->Loaded()) return false;
  const int bytes = canvas_->Image().depth() / 8;
  return bytes == 3 || bytes == 4;
}

bool TDuded3::KeptImageShift(int& dx, int& dy) const {
  const TViewKey now = CurrentViewKey();
  const TViewKey& was = keptKey_;
  if (now.model != was.model || now.scale != was.scale || now.altitude != was.altitude || now.width != was.width ||
      now.height != was.height || now.scale <= 0)
    return false;
  // Flat maps place a point by its longitude from the central meridian and the origin alone (the rotations
  // only move those two); the pixel move must be whole, or rounding would differ from a fresh drawing.
  const std::int32_t turn = WrapLong(static_cast<std::int64_t>(was.parameters[ppCentralMeridian]) -
                                     now.parameters[ppCentralMeridian]);
  const long double exact = turn * now.scale + (static_cast<long double>(now.xOrigin) - was.xOrigin);
  const long double whole = std::nearbyint(exact);
  if (!(std::fabs(exact - whole) < 0.01L)) return false;
  dx = static_cast<int>(std::clamp<long double>(whole, -1e9L, 1e9L));
  dy = static_cast<int>(std::clamp<std::int64_t>(std::int64_t{now.yOrigin} - was.yOrigin, -1000000000, 1000000000));
  if (std::abs(dx) >= now.width || std::abs(dy) >= now.height) return false;
  // The map's east and west edges (where longitudes wrap) must be off the canvas in both views.
  const long double half = GU_180 * now.scale;
  auto edgesOff = [&](const TViewKey& k) { return k.xOrigin - half < -8 && k.xOrigin + half > k.width + 8; };
  return edgesOff(was) && edgesOff(now);
}

void TDuded3::PaintDragFrame() {
  TGlobeCanvas& c = *canvas_;
  c.EndPaint();
  int dx = 0, dy = 0;
  const bool move = keptValid_ && kept_.size() == c.Image().size() && kept_.format() == c.Image().format() &&
                    KeptImageShift(dx, dy);
  const int w = c.Width(), h = c.Height();
  // The canvas draws into the kept image.
  std::swap(c.Image(), kept_);
  keptValid_ = false;
  partialRects_.clear();
  leftBoxes_.clear();
  spills_.clear();
  if (move) {
    MoveImage(c.Image(), dx, dy);
    // Symbols coming in over an edge reach into the canvas past the strip as far as symbols reach.
    const int* r = symbolReach_;
    dragStrips_[0] = dx > 0 ? dx + r[1] : 0;
    dragStrips_[1] = dx < 0 ? -dx + r[0] : 0;
    dragStrips_[2] = dy > 0 ? dy + r[3] : 0;
    dragStrips_[3] = dy < 0 ? -dy + r[2] : 0;
    viewMove_ = {keptStamp_, dx, dy};
  } else {
    std::fill(std::begin(symbolReach_), std::end(symbolReach_), 0);
    if (c.Image().size() != kept_.size() || c.Image().format() != kept_.format()) c.Image() = QImage(w, h, kept_.format());
  }
  bool captionDue = false;
  // Draws the layers into the kept image, over the strips only when it moved.
  auto renderLayers = [&] {
    DrawBackground();
    for (TGlobeLayer* layer : layers_) {
      if (layer->Animated()) continue;
      layer->Render();
      if (layer->Role() == TLayerRole::CenterCaptionAfter) {
        if (DrawGrid() == TDrawGrid::dgInFront) DrawGraticule();
        captionDue = true;
      }
    }
  };
  struct DrawingFlags {
    bool& drawing;
    bool& spills;
    ~DrawingFlags() { drawing = spills = false; }
  } flags{dragDrawing_, collectSpills_};
  try {
    // Strips of a moved image go on with the notes of the frame before: the symbols outside them are not
    // drawn again, yet they are on the screen as that frame drew them.
    if (pointSymbols_ && !move) pointSymbols_->BeginStaticRender(*this);
    // The preparation finds the symbols leaving the canvas, so the strips are known before anything is drawn.
    for (TGlobeLayer* layer : layers_)
      if (!layer->Animated()) layer->PrepareRender();
    if (move) {
      const int* s = dragStrips_;
      if (s[0] > 0) partialRects_.push_back(QRect(0, 0, std::min(s[0], w), h));
      if (s[1] > 0) partialRects_.push_back(QRect(w - std::min(s[1], w), 0, std::min(s[1], w), h));
      if (s[2] > 0) partialRects_.push_back(QRect(0, 0, w, std::min(s[2], h)));
      if (s[3] > 0) partialRects_.push_back(QRect(0, h - std::min(s[3], h), w, std::min(s[3], h)));
      // Nothing moved: nothing is drawn; symbols without a known paint box are still visited for their notes.
      partialRects_.insert(partialRects_.end(), leftBoxes_.begin(), leftBoxes_.end());
      if (partialRects_.empty()) partialRects_.push_back(QRect(-16, -16, 1, 1));
      QRegion strips;
      for (const QRect& r : partialRects_) strips += r;
      c.Painter().setClipRegion(strips);
    }
    dragDrawing_ = true;
    collectSpills_ = move;
    renderLayers();
    collectSpills_ = false;
    if (!spills_.empty()) {
      // Symbols that came in reaching past the strips: everything is drawn again over their boxes, in order,
      // as the image now holds their drawing (nothing moves any more).
      partialRects_ = spills_;
      QRegion boxes;
      for (const QRect& r : partialRects_) boxes += r;
      c.Painter().setClipRegion(boxes);
      viewMove_ = {ViewStamp(), 0, 0};
      renderLayers();
    }
  } catch (...) {
    c.EndPaint();
    viewMove_ = {};
    partialRects_.clear();
    std::swap(c.Image(), kept_);
    throw;
  }
  c.EndPaint();
  viewMove_ = {};
  partialRects_.clear();
  std::swap(c.Image(), kept_);
  // The frame starts as the kept image; the canvas's own buffer is reused (a fresh one costs page faults).
  QImage& frame = c.Image();
  if (frame.size() == kept_.size() && frame.format() == kept_.format() && frame.bytesPerLine() == kept_.bytesPerLine() &&
      !frame.isNull()) {
    std::memcpy(frame.bits(), kept_.constBits(), static_cast<std::size_t>(kept_.sizeInBytes()));
  } else {
    frame = kept_.copy();
  }
  keptKey_ = CurrentViewKey();
  keptStamp_ = ViewStamp();
  keptValid_ = true;
  dragFrameShown_ = true;
  lastPaintMoved_ = move;
  if (captionDue && host_) host_->DrawMapCenterCaption(*this);
  if (OnRender) OnRender(*this);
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
