#pragma once
// The drawing surface of a globe: a QPainter over an off-screen QImage (antialiasing off, so pixels follow
// the integer geometry), the clipping of screen point lists and the textured-triangle rasteriser; and the
// two point buffers shared by every globe of the process.
#include "globe/engine/GlobeTypes.h"

#include <QFont>
#include <QImage>
#include <QPainter>

#include <cstdint>
#include <memory>

namespace skyloom {

class TDuded3;
class TTextureData;

enum class TPenStyle : std::uint8_t { psSolid, psDash, psDot, psDashDot, psDashDotDot, psClear, psInsideFrame };
enum class TBrushStyle : std::uint8_t { bsSolid, bsClear, bsHorizontal, bsVertical, bsFDiagonal, bsBDiagonal, bsCross, bsDiagCross };

struct TCanvasPen {
  TColor Color = clBlack;
  int Width = 1;
  TPenStyle Style = TPenStyle::psSolid;
  bool operator==(const TCanvasPen&) const = default;
};
struct TCanvasBrush {
  TColor Color = clWhite;
  TBrushStyle Style = TBrushStyle::bsSolid;
  bool operator==(const TCanvasBrush&) const = default;
};

QColor ToQColor(TColor c);
QPen ToQPen(const TCanvasPen& pen);
QBrush ToQBrush(const TCanvasBrush& brush);

// The two shared point buffers of 262,145 points. The first receives every projection; clipping uses the
// second as scratch and leaves its result in the first.
constexpr int POINT_BUFFER_SIZE = 262145;
TPoint* PointBuffer1();
TPoint* PointBuffer2();
// Reference counting by the globes: the first acquire creates the buffers, the last release frees them.
void AcquirePointBuffers();
void ReleasePointBuffers();

class TGlobeCanvas {
 public:
  explicit TGlobeCanvas(TDuded3* globe);
  virtual ~TGlobeCanvas();
  TGlobeCanvas(const TGlobeCanvas&) = delete;
  TGlobeCanvas& operator=(const TGlobeCanvas&) = delete;

  int Width() const { return width_; }
  int Height() const { return height_; }
  int PixelsPerInch() const { return ppi_; }
  QImage& Image() { return image_; }
  const QImage& Image() const { return image_; }

  // Starts drawing on the off-screen image (a QPainter is opened); EndPaint closes it.
  void BeginPaint();
  void EndPaint();
  bool Painting() const { return painter_ != nullptr || target_ != nullptr; }
  // The painter on the image (or on the target device while one is set), opened on demand.
  QPainter& Painter();
  // Draws through the caller's painter (on a window, a printer, a frame image) instead of the off-screen
  // image until reset with nullptr. The canvas never ends that painter: ending a printer's painter would end
  // its document. SetPixel and textures keep writing the image.
  void SetTarget(QPainter* painter);
  QPainter* Target() const { return target_; }

  // Rescales the view for a new size (false and nothing done when any value is 0).
  bool SetCanvasSize(int width, int height, int pixelsPerInch);
  // SetCanvasSize, then a new image of that size (same pixel format), then the globe's Redraw.
  void ResizeDIB(int width, int height, int pixelsPerInch);
  // Pixel layout of the image: any 24- or 32-bit QImage format; the default is Format_RGB32.
  void SetImageFormat(QImage::Format format);

  // Current drawing attributes (a pen of psClear and a brush of bsClear draw nothing).
  TCanvasPen Pen;
  TCanvasBrush Brush;
  QFont Font;
  TColor FontColor = clBlack;
  // Selects the current pen, brush and font into the painter.
  void Refresh();

  // Draw the first count entries of point buffer 1; a non-zero clip value clips them first.
  void Polyline(int count, std::uint8_t clip);
  virtual void Polygon(int count, std::uint8_t clip);
  // Sutherland-Hodgman against y = -1, x = width, y = height, x = -1 (in this order); result in buffer 1.
  int ClipPolygon(int count, bool closed);

  void FillRect(const QRect& r);
  // Writes one pixel straight into the image (no painter state involved).
  void SetPixel(int x, int y, TColor colour);

  void DrawTextureRect(const TGlobeExtent& rect, const TTextureData& texture);
  void DrawTexturedTriangle(const TGlobePoint& p0, const TGlobePoint& p1, const TGlobePoint& p2,
                            const TTextureData& texture);

 private:
  void NewImage(int width, int height);
  void RasterTriangle(const int (&xy)[3][2], const double (&uv)[3][2], const TTextureData& texture);

  TDuded3* globe_;
  int width_ = 150;
  int height_ = 150;
  int ppi_ = 96;
  QImage::Format format_ = QImage::Format_RGB32;
  QImage image_;
  std::unique_ptr<QPainter> painter_;
  QPainter* target_ = nullptr;
};

}  // namespace skyloom
