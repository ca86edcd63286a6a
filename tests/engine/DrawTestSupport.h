#pragma once
// Off-screen drawing checks of presenters: a globe on a black canvas and pixel look-ups.
#include "GlobeObjectsTestSupport.h"
#include "globe/engine/PointPresenter.h"

#include <QRect>

namespace skyloom::objtest {

class DrawFixture : public GlobeFixture {
 protected:
  void SetAltitude(std::int32_t a) {
    globe->SetAltitude(a);
    globe->CenterOnLL(0, 0);
    ASSERT_EQ(globe->Altitude(), a);
  }
  void Clear() {
    TGlobeCanvas& c = globe->Canvas();
    c.Painter().fillRect(QRect(0, 0, c.Width(), c.Height()), Qt::black);
  }
  // Black canvas, draw, close the painter so the pixels can be read.
  void Draw(TGlobeObject& o) {
    Clear();
    o.Render();
    globe->Canvas().EndPaint();
  }
  bool Lit(int x, int y) const {
    const QImage& img = globe->Canvas().Image();
    return img.rect().contains(x, y) && (img.pixel(x, y) & 0xFFFFFF) != 0;
  }
  QRgb PixelAt(int x, int y) const { return globe->Canvas().Image().pixel(x, y) & 0xFFFFFF; }
  // Bounding box of every pixel that is not black (null when none).
  QRect LitBox() const {
    const QImage& img = globe->Canvas().Image();
    QRect box;
    for (int y = 0; y < img.height(); ++y)
      for (int x = 0; x < img.width(); ++x)
        if ((img.pixel(x, y) & 0xFFFFFF) != 0) box |= QRect(x, y, 1, 1);
    return box;
  }
  QPoint Pixel(const TGlobePoint& p) { return globe->PointToScreen(p); }
};

// RGB of a TColor as QImage::pixel gives it.
inline QRgb Rgb(TColor c) { return qRgb(c & 0xFF, (c >> 8) & 0xFF, (c >> 16) & 0xFF) & 0xFFFFFF; }

}  // namespace skyloom::objtest
