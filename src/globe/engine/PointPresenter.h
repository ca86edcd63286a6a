#pragma once
// The point presenter: a symbol at an object's first point. This holds its properties, its stream record,
// the extent it gives lone points and the generic symbols; the aviation kinds live in the aviation units.
#include "globe/engine/GlobePresenter.h"

#include <QImage>

#include <cstdint>
#include <memory>
#include <string>

namespace skyloom {

enum class TPointPresenterType : std::uint8_t {
  ppNone, ppFontSymbol, ppImage, ppDot, ppCircle, ppSquare, ppDiamond, ppTriangleUp, ppTriangleDown,
  ppTriangleLeft, ppTriangleRight, ppndb, ppvor, ppapt, ppfix, ppils, pprwy, ppmmom, ppacf, ppwet, ppgnd,
  ppROAD, ppcit
};

class TPointPresenter : public TGlobePresenter {
 public:
  explicit TPointPresenter(TGlobeLayer* layer);
  const char* ClassName() const override { return "TPointPresenter"; }
  void RenderObject(TGlobeObject& object) override;
  void CheckSize(TGlobeObject& object) override;
  TColor PenColor() const override { return pen_->PenColor(); }
  void WriteToStream(TGlobeStreamWriter& out) override;
  void ReadFromStream(TGlobeStreamReader& in) override;
  void Assign(const TGlobePersistent& source) override;

  TGlobePen& PointPen() { return *pen_; }
  TGlobeBrush& PointBrush() { return *brush_; }
  TGlobeFont& PointFont() { return *font_; }
  std::int16_t SymbolIndex = 0;
  TPointPresenterType PointType = TPointPresenterType::ppCircle;
  TGlobeUnits PointUnit() const { return pointUnit_; }
  void SetPointUnit(TGlobeUnits u);
  std::int32_t PointSize() const { return pointSize_; }
  void SetPointSize(std::int32_t s);
  std::int32_t MaxPointSize() const { return maxPointSize_; }
  void SetMaxPointSize(std::int32_t s);
  const std::string& ImageName() const { return imageName_; }
  void SetImageName(const std::string& name);
  const QImage* Image() const { return image_.isNull() ? nullptr : &image_; }
  // A picture of the caller's (shared, never changed here); it replaces a picture loaded by name, whose name
  // then no longer describes what is drawn and is cleared. nullptr or a null image removes the picture.
  void SetImage(const QImage* image);

 private:
  void InvalidateObjects();
  std::unique_ptr<TGlobePen> pen_;
  std::unique_ptr<TGlobeBrush> brush_;
  std::unique_ptr<TGlobeFont> font_;
  TGlobeUnits pointUnit_ = TGlobeUnits::Pixel;
  std::int32_t pointSize_ = 6;
  std::int32_t maxPointSize_ = 0;
  std::string imageName_;
  QImage image_;
  // The symbol size in GU for the scale and size settings it was worked out for: loading a layer sizes every
  // point at one scale, and the rounding behind it is dear.
  struct SizeMemo {
    long double scale = 0;
    TGlobeUnits unit = TGlobeUnits::Pixel;
    std::int32_t size = 0;
    std::int32_t maxSize = 0;
    std::int32_t gu = 0;
    bool valid = false;
  };
  SizeMemo sizeMemo_;
  std::int32_t SymbolSizeGU();
};

}  // namespace skyloom
