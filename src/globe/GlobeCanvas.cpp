/*
 * Shares two point buffers among reference-counted users. Converts TColor values into Qt colours,
 * pens and brushes. Backs TGlobeCanvas with a QImage, drawn on through a QPainter that is created
 * on first use and dropped by EndPaint.
 */
#include "globe/GlobeCanvas.h"

#include "globe/Duded3.h"
#include "globe/TextureData.h"

namespace skyloom {

namespace {
int gBufferUsers = 0;
std::unique_ptr<TPoint[]> gBuffer1;
std::unique_ptr<TPoint[]> gBuffer2;
}  // namespace

TPoint* PointBuffer1() { return gBuffer1.get(); }
TPoint* PointBuffer2() { return gBuffer2.get(); }
void AcquirePointBuffers() {
  // Only the first user allocates the two buffers of POINT_BUFFER_SIZE points; later users just
  // add to the count. Each call must be matched by one ReleasePointBuffers.
  if (gBufferUsers++ == 0) {
    gBuffer1.reset(new TPoint[POINT_BUFFER_SIZE]);
    gBuffer2.reset(new TPoint[POINT_BUFFER_SIZE]);
  }
}
void ReleasePointBuffers() {
  // A release with no users does nothing. The last release frees both buffers, after which
  // PointBuffer1 and PointBuffer2 return null.
  if (gBufferUsers > 0 && --gBufferUsers == 0) {
    gBuffer1.reset();
    gBuffer2.reset();
  }
}

// TColor keeps red in the lowest byte, then green, then blue, so 0x0000FF is pure red. The pen and
// brush conversions carry only the colour.
QColor ToQColor(TColor c) { return QColor(c & 0xFF, (c >> 8) & 0xFF, (c >> 16) & 0xFF); }
QPen ToQPen(const TCanvasPen& pen) { return QPen(ToQColor(pen.Color)); }
QBrush ToQBrush(const TCanvasBrush& brush) { return QBrush(ToQColor(brush.Color)); }

TGlobeCanvas::TGlobeCanvas(TDuded3* globe) : globe_(globe) { NewImage(width_, height_); }
TGlobeCanvas::~TGlobeCanvas() { EndPaint(); }
void TGlobeCanvas::BeginPaint() {}
void TGlobeCanvas::EndPaint() { painter_.reset(); }
// The painter is bound to image_ on first use and kept until EndPaint; the destructor calls
// EndPaint so the painter is closed there.
QPainter& TGlobeCanvas::Painter() {
  if (!painter_) painter_ = std::make_unique<QPainter>(&image_);
  return *painter_;
}
bool TGlobeCanvas::SetCanvasSize(int, int, int) { return false; }
void TGlobeCanvas::ResizeDIB(int, int, int) {}
// The format only takes effect at the next NewImage.
void TGlobeCanvas::SetImageFormat(QImage::Format format) { format_ = format; }
void TGlobeCanvas::Refresh() {}
void TGlobeCanvas::Polyline(int, std::uint8_t) {}
void TGlobeCanvas::Polygon(int, std::uint8_t) {}
int TGlobeCanvas::ClipPolygon(int count, bool) { return count; }
void TGlobeCanvas::FillRect(const QRect&) {}
void TGlobeCanvas::SetPixel(int, int, TColor) {}
void TGlobeCanvas::DrawTextureRect(const TGlobeExtent&, const TTextureData&) {}
void TGlobeCanvas::DrawTexturedTriangle(const TGlobePoint&, const TGlobePoint&, const TGlobePoint&, const TTextureData&) {}
void TGlobeCanvas::NewImage(int width, int height) { image_ = QImage(width, height, format_); }
void TGlobeCanvas::RasterTriangle(const int (&)[3][2], const double (&)[3][2], const TTextureData&) {}

}  // namespace skyloom
