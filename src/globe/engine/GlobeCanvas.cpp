// The canvas of a globe: an off-screen QImage with a QPainter, size changes that rescale the view, the
// current pen and brush, and drawing of the shared point buffer.
#include "globe/engine/GlobeCanvas.h"

#include "globe/engine/Duded3.h"
#include "globe/engine/TextureData.h"

#include <algorithm>
#include <cmath>

namespace skyloom {

namespace {
// Counts AcquirePointBuffers calls not yet matched by ReleasePointBuffers; the buffers exist only
// while it is above zero.
int gBufferUsers = 0;
std::unique_ptr<TPoint[]> gBuffer1;
std::unique_ptr<TPoint[]> gBuffer2;
}  // namespace

TPoint* PointBuffer1() { return gBuffer1.get(); }
TPoint* PointBuffer2() { return gBuffer2.get(); }

void AcquirePointBuffers() {
  if (gBufferUsers++ == 0) {
    gBuffer1.reset(new TPoint[POINT_BUFFER_SIZE]);
    gBuffer2.reset(new TPoint[POINT_BUFFER_SIZE]);
  }
}

void ReleasePointBuffers() {
  // The check for zero comes first, so a release without an acquire does nothing and the count
  // never goes below zero.
  if (gBufferUsers > 0 && --gBufferUsers == 0) {
    gBuffer1.reset();
    gBuffer2.reset();
  }
}

// TColor keeps red in its low byte, then green, then blue: 0xFF8000 gives QColor(0, 128, 255).
QColor ToQColor(TColor c) { return QColor(c & 0xFF, (c >> 8) & 0xFF, (c >> 16) & 0xFF); }

namespace {

// Painters compare pens and brushes by their shared data first, and the drawing code asks for the same few
// pens and brushes object after object: handing out copies of one made earlier saves building them again and
// lets the painter see at once that nothing changed.
template <typename Spec, typename Value>
class RecentValues {
 public:
  // A direct-mapped table: the hash picks one of kSize slots, and make runs only when that slot is
  // empty or holds a different spec. A collision replaces the earlier entry, and the caller gets a
  // copy of the stored value.
  template <typename Make>
  Value Get(const Spec& spec, unsigned hash, Make make) {
    Entry& e = entries_[hash % kSize];
    if (!e.used || !(e.spec == spec)) e = {spec, make(spec), true};
    return e.value;
  }

 private:
  static constexpr unsigned kSize = 64;
  struct Entry {
    Spec spec{};
    Value value{};
    bool used = false;
  };
  Entry entries_[kSize];
};

// psSolid and psInsideFrame both fall to the default solid line.
QPen MakeQPen(const TCanvasPen& pen) {
  Qt::PenStyle style = Qt::SolidLine;
  switch (pen.Style) {
    case TPenStyle::psDash: style = Qt::DashLine; break;
    case TPenStyle::psDot: style = Qt::DotLine; break;
    case TPenStyle::psDashDot: style = Qt::DashDotLine; break;
    case TPenStyle::psDashDotDot: style = Qt::DashDotDotLine; break;
    case TPenStyle::psClear: style = Qt::NoPen; break;
    default: break;
  }
  // Width 0 or 1 is the one-pixel cosmetic pen, as on the screen device.
  QPen p(ToQColor(pen.Color), pen.Width <= 1 ? 0 : pen.Width, style, Qt::FlatCap, Qt::MiterJoin);
  return p;
}

// bsSolid takes the default solid pattern.
QBrush MakeQBrush(const TCanvasBrush& brush) {
  Qt::BrushStyle style = Qt::SolidPattern;
  switch (brush.Style) {
    case TBrushStyle::bsClear: style = Qt::NoBrush; break;
    case TBrushStyle::bsHorizontal: style = Qt::HorPattern; break;
    case TBrushStyle::bsVertical: style = Qt::VerPattern; break;
    case TBrushStyle::bsFDiagonal: style = Qt::FDiagPattern; break;
    case TBrushStyle::bsBDiagonal: style = Qt::BDiagPattern; break;
    case TBrushStyle::bsCross: style = Qt::CrossPattern; break;
    case TBrushStyle::bsDiagCross: style = Qt::DiagCrossPattern; break;
    default: break;
  }
  return QBrush(ToQColor(brush.Color), style);
}

}  // namespace

QPen ToQPen(const TCanvasPen& pen) {
  // Each thread keeps its own table, so Get needs no lock.
  thread_local RecentValues<TCanvasPen, QPen> recent;
  const unsigned hash = (pen.Color * 2654435761u) ^ (static_cast<unsigned>(pen.Width) * 31u) ^
                        static_cast<unsigned>(pen.Style);
  // The shift drops the low seven bits of the hash before Get reduces it modulo 64.
  return recent.Get(pen, hash >> 7, MakeQPen);
}

QBrush ToQBrush(const TCanvasBrush& brush) {
  thread_local RecentValues<TCanvasBrush, QBrush> recent;
  const unsigned hash = (brush.Color * 2654435761u) ^ static_cast<unsigned>(brush.Style);
  return recent.Get(brush, hash >> 7, MakeQBrush);
}

// width_ and height_ still hold their initial 150 by 150, so the first image has that size until a
// resize.
TGlobeCanvas::TGlobeCanvas(TDuded3* globe) : globe_(globe) {
  ppi_ = TDuded3::SCREEN_PIXELS_PER_INCH;
  NewImage(width_, height_);
}

// Only the canvas's own painter is ended; a target painter belongs to its caller.
TGlobeCanvas::~TGlobeCanvas() { EndPaint(); }

void TGlobeCanvas::BeginPaint() {
  if (!painter_) Painter();
}

void TGlobeCanvas::EndPaint() {
  if (painter_) {
    painter_->end();
    painter_.reset();
  }
}

// A target painter wins over the image. The image painter opens on the first call with
// antialiasing off and the current Pen, Brush and Font, and it stays open until EndPaint.
QPainter& TGlobeCanvas::Painter() {
  if (target_) return *target_;
  if (!painter_) {
    painter_ = std::make_unique<QPainter>(&image_);
    painter_->setRenderHint(QPainter::Antialiasing, false);
    painter_->setRenderHint(QPainter::TextAntialiasing, false);
    painter_->setPen(ToQPen(Pen));
    painter_->setBrush(ToQBrush(Brush));
    painter_->setFont(Font);
  }
  return *painter_;
}

void TGlobeCanvas::SetTarget(QPainter* painter) {
  // Closing the image painter first means no painter is left open on the image while the target is
  // in use; with nullptr the next Painter call opens a fresh one.
  EndPaint();
  target_ = painter;
  if (target_) {
    target_->setRenderHint(QPainter::Antialiasing, false);
    target_->setRenderHint(QPainter::TextAntialiasing, false);
    // The target arrives with its owner's state, so Refresh gives it the canvas's pen, brush and
    // font.
    Refresh();
  }
}

void TGlobeCanvas::Refresh() {
  QPainter& p = Painter();
  p.setPen(ToQPen(Pen));
  p.setBrush(ToQBrush(Brush));
  p.setFont(Font);
}

// The view is scaled by the ratio of the new diagonal to the old one. From 150 by 150 to 300 by
// 300 the ratio is 2, so origin and scale double and the same part of the globe fills the larger
// canvas.
bool TGlobeCanvas::SetCanvasSize(int width, int height, int pixelsPerInch) {
  if (width <= 0 || height <= 0 || pixelsPerInch <= 0) return false;
  if (globe_->TransparentBackground()) globe_->SetBackground(QImage());
  const double oldDiag = std::sqrt(static_cast<double>(width_) * width_ + static_cast<double>(height_) * height_);
  const double r = std::sqrt(static_cast<double>(width) * width + static_cast<double>(height) * height) / oldDiag;
  TPrjModel& m = globe_->Model();
  m.XOrigin = RoundGU(m.XOrigin * r);
  m.YOrigin = RoundGU(m.YOrigin * r);
  width_ = width;
  height_ = height;
  ppi_ = pixelsPerInch;
  long double s = m.ScaleFactor() * r;
  // The lower bound keeps width / s and height / s within int32 for the view rectangle: at width
  // 2000 the scale cannot go under 2000 / 2147483647.
  if (s > TDuded3::MAX_SCALE) s = TDuded3::MAX_SCALE;
  const long double minScale = std::max(width, height) / 2147483647.0L;
  if (s < minScale) s = minScale;
  m.SetScaleFactor(s);
  globe_->SetViewRect({0, 0, RoundGU(width / s), RoundGU(height / s)});
  return true;
}

void TGlobeCanvas::ResizeDIB(int width, int height, int pixelsPerInch) {
  if (!SetCanvasSize(width, height, pixelsPerInch)) return;
  // The painter works on the old image and must close before the image is replaced.
  EndPaint();
  NewImage(width, height);
  globe_->Redraw();
}

void TGlobeCanvas::SetImageFormat(QImage::Format format) {
  if (format == format_) return;
  EndPaint();
  format_ = format;
  // Existing pixels are converted, so the picture survives the change; NewImage uses format_
  // afterwards.
  image_ = image_.convertToFormat(format_);
}

void TGlobeCanvas::NewImage(int width, int height) {
  image_ = QImage(width, height, format_);
  // Every new image starts black.
  image_.fill(Qt::black);
}

void TGlobeCanvas::Polyline(int count, std::uint8_t clip) {
  // Clipping may shorten the list, and fewer than two points leaves nothing to draw.
  if (clip != 0) count = ClipPolygon(count, false);
  if (count < 2) return;
  Painter().drawPolyline(PointBuffer1(), count);
}

void TGlobeCanvas::Polygon(int count, std::uint8_t clip) {
  if (clip != 0) count = ClipPolygon(count, true);
  if (count < 2) return;
  Painter().drawPolygon(PointBuffer1(), count);
}

void TGlobeCanvas::FillRect(const QRect& r) {
  QPainter& p = Painter();
  // Fills with the canvas's current Brush, not the painter's, and the pen is not used.
  p.fillRect(r, ToQBrush(Brush));
}

void TGlobeCanvas::SetPixel(int x, int y, TColor colour) {
  // Points outside the image are dropped without notice.
  if (x < 0 || y < 0 || x >= image_.width() || y >= image_.height()) return;
  uchar* line = image_.scanLine(y);
  const int bpp = image_.depth() / 8;
  const std::uint8_t r = colour & 0xFF, g = (colour >> 8) & 0xFF, b = (colour >> 16) & 0xFF;
  // 32-bit formats take a whole QRgb, and the two 24-bit formats are written byte by byte in their
  // own order. Colour 0x0000FF puts 255 at byte x*3 of an RGB888 line and at x*3+2 of a BGR888
  // one; any other format goes through QImage::setPixel.
  switch (image_.format()) {
    case QImage::Format_RGB32:
    case QImage::Format_ARGB32:
    case QImage::Format_ARGB32_Premultiplied:
      reinterpret_cast<QRgb*>(line)[x] = qRgb(r, g, b);
      break;
    case QImage::Format_RGB888:
      line[x * 3] = r;
      line[x * 3 + 1] = g;
      line[x * 3 + 2] = b;
      break;
    case QImage::Format_BGR888:
      line[x * 3] = b;
      line[x * 3 + 1] = g;
      line[x * 3 + 2] = r;
      break;
    default:
      (void)bpp;
      image_.setPixel(x, y, qRgb(r, g, b));
      break;
  }
}

}  // namespace skyloom
