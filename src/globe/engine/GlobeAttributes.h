#pragma once
// Drawing attributes of presenters: pen, brush and font of the engine. Each wraps a device pen, brush or font
// that is made on first use and kept until a property changes, so drawing reuses it across objects and paints.
#include "globe/engine/Duded3.h"
#include "globe/engine/GlobeCanvas.h"
#include "globe/engine/GlobePersistent.h"
#include "globe/engine/GlobeUnits.h"

#include <QFont>

#include <cstdint>
#include <optional>
#include <string>

namespace skyloom {

class TGlobeAttribute : public TGlobePersistent {
 public:
  explicit TGlobeAttribute(TGlobeLayer* layer) : TGlobePersistent(layer) {}
  ~TGlobeAttribute() override = default;

  // Makes the device handle (nothing without a layer).
  virtual void Realize() = 0;
  // Drops the handle; the canvas first falls back to the stock object (0: black pen, white brush, system font).
  virtual void Release(int stock = 0) = 0;
  virtual bool SameAs(const TGlobeAttribute& other) const = 0;
  // Selects the handle (or the globe's selection pen/brush/colour when selected) into the canvas.
  virtual void SelectInto(bool selected) = 0;
  virtual bool HasHandle() const = 0;
};

class TGlobePen : public TGlobeAttribute {
 public:
  // On a layer: a copy of the globe's default pen.
  explicit TGlobePen(TGlobeLayer* layer);
  // Without a layer (the globe's defaults): never makes a device pen.
  TGlobePen(TColor color, std::uint8_t width, TPenStyle style);
  ~TGlobePen() override { Release(0); }

  const char* ClassName() const override { return "TGlobePen"; }
  void Realize() override;
  void Release(int stock = 0) override;
  bool SameAs(const TGlobeAttribute& other) const override;
  void SelectInto(bool selected) override;
  bool HasHandle() const override { return handle_.has_value(); }
  void WriteToStream(TGlobeStreamWriter& out) override;
  void ReadFromStream(TGlobeStreamReader& in) override;
  void Assign(const TGlobePersistent& source) override;

  TColor PenColor() const { return color_; }
  void SetPenColor(TColor c);
  TPenStyle PenStyle() const { return style_; }
  void SetPenStyle(TPenStyle s);
  std::uint8_t PenWidth() const { return width_; }
  void SetPenWidth(std::uint8_t w);
  const std::optional<QPen>& Handle() const { return handle_; }
  TCanvasPen Spec() const { return {color_, width_, style_}; }

 private:
  void Changed();
  TColor color_ = clBlack;
  TPenStyle style_ = TPenStyle::psSolid;
  std::uint8_t width_ = 1;
  std::optional<QPen> handle_;
};

class TGlobeBrush : public TGlobeAttribute {
 public:
  explicit TGlobeBrush(TGlobeLayer* layer);
  TGlobeBrush(TColor color, TBrushStyle style);
  ~TGlobeBrush() override { Release(0); }

  const char* ClassName() const override { return "TGlobeBrush"; }
  void Realize() override;
  void Release(int stock = 0) override;
  bool SameAs(const TGlobeAttribute& other) const override;
  void SelectInto(bool selected) override;
  bool HasHandle() const override { return handle_.has_value(); }
  void WriteToStream(TGlobeStreamWriter& out) override;
  void ReadFromStream(TGlobeStreamReader& in) override;
  void Assign(const TGlobePersistent& source) override;

  TColor BrushColor() const { return color_; }
  void SetBrushColor(TColor c);
  TBrushStyle BrushStyle() const { return style_; }
  void SetBrushStyle(TBrushStyle s);
  const std::optional<QBrush>& Handle() const { return handle_; }
  TCanvasBrush Spec() const { return {color_, style_}; }

 private:
  void Changed();
  TColor color_ = clWhite;
  TBrushStyle style_ = TBrushStyle::bsSolid;
  std::optional<QBrush> handle_;
};

class TGlobeFont : public TGlobeAttribute {
 public:
  explicit TGlobeFont(TGlobeLayer* layer);
  TGlobeFont(const std::string& name, std::uint8_t style, std::int32_t angle, std::int32_t size, TGlobeUnits unit,
             TColor color);
  ~TGlobeFont() override { Release(0); }

  const char* ClassName() const override { return "TGlobeFont"; }
  void Realize() override;
  void Release(int stock = 0) override;
  bool SameAs(const TGlobeAttribute& other) const override;
  void SelectInto(bool selected) override;
  bool HasHandle() const override { return handle_.has_value(); }
  void WriteToStream(TGlobeStreamWriter& out) override;
  void ReadFromStream(TGlobeStreamReader& in) override;
  void Assign(const TGlobePersistent& source) override;
  // Copies the values of one of the globe's default fonts.
  void AssignSpec(const TGlobeFontSpec& spec);

  // Pixel height at the current scale and canvas, capped by the layer's MaxFontHeight.
  std::int32_t FontPixelHeight() const;

  TGlobeUnits FontUnit() const { return unit_; }
  void SetFontUnit(TGlobeUnits u);
  TColor FontColor() const { return color_; }
  void SetFontColor(TColor c);
  std::int32_t FontSize() const { return size_; }
  void SetFontSize(std::int32_t s);
  std::int32_t FontAngle() const { return angle_; }
  void SetFontAngle(std::int32_t a);
  std::uint8_t FontStyle() const { return style_; }
  void SetFontStyle(std::uint8_t s) { style_ = s; }
  const std::string& FontName() const { return name_; }
  void SetFontName(const std::string& n);
  // The device font, or nothing while the text would be below MinTextHeight.
  const std::optional<QFont>& Handle() const { return handle_; }

 private:
  TGlobeUnits unit_ = TGlobeUnits::Pixel;
  TColor color_ = clBlack;
  std::int32_t size_ = 9;
  std::int32_t angle_ = 0;
  std::uint8_t style_ = 0;
  std::string name_ = "WingDings";
  std::optional<QFont> handle_;
};

// The font family that stands in for a Windows face name on this machine.
QString MapFontFamily(const std::string& windowsName);

}  // namespace skyloom
