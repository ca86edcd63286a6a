#pragma once
// Off-screen drawing checks of the point presenter and the aviation kinds: a globe on a black canvas, a host
// whose answers the test sets, and pixel look-ups.
#include "GlobeObjectsTestSupport.h"
#include "globe/AviationSymbols.h"
#include "globe/FlightDrawHost.h"
#include "globe/PointPresenter.h"

#include <QRect>

#include <stdexcept>

namespace skyloom::objtest {

class TestDrawHost : public IFlightDrawHost {
 public:
  bool LayoutPass() const override { return layout; }
  bool LabelsArranged(const TDuded3&) const override { return arranged; }
  int SelectedFlight() const override { return selected; }
  int FollowedFlight() const override { return followed; }
  bool ShowAirlineFlights() const override { return airline; }
  bool ShowGeneralAviationFlights() const override { return ga; }
  bool FlightPassesFilters(int lineIndex) override {
    if (filterThrows) throw std::runtime_error("filter");
    return lineIndex != rejected;
  }
  int LabelCharWidth() const override { return charWidth; }
  int MeasureLabelText(const std::string& text) const override { return static_cast<int>(text.size()) * charWidth; }
  bool layout = false, arranged = true, airline = true, ga = true, filterThrows = false;
  int selected = -1, followed = -1, rejected = -1, charWidth = 7;
};

class DrawFixture : public GlobeFixture {
 protected:
  void SetUp() override {
    GlobeFixture::SetUp();
    SetFlightDrawHost(&host);
  }
  void TearDown() override {
    SetFlightDrawHost(nullptr);
    GlobeFixture::TearDown();
  }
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

  TestDrawHost host;
};

// RGB of a TColor as QImage::pixel gives it.
inline QRgb Rgb(TColor c) { return qRgb(c & 0xFF, (c >> 8) & 0xFF, (c >> 16) & 0xFF) & 0xFFFFFF; }

}  // namespace skyloom::objtest
