#pragma once
// Presenters decide how the objects of a layer look and how they are hit. The base keeps name, FeatureID and
// title settings; the polyline and polygon presenters draw with their own pen and brush.
#include "globe/engine/GlobeAttributes.h"
#include "globe/engine/GlobePersistent.h"

#include <cstdint>
#include <memory>
#include <string>

namespace skyloom {

class TGlobeObject;

enum class TTitleAlignment : std::uint8_t {
  taNone, taCenter, taLeft, taRight, taTopLeft, taTop, taTopRight, taBottomLeft, taBottom, taBottomRight
};

class TGlobePresenter : public TGlobePersistent {
 public:
  // Takes the layer's globe, joins the layer's presenter list and makes its title font on the layer.
  explicit TGlobePresenter(TGlobeLayer* layer);
  ~TGlobePresenter() override;

  // Removes this presenter from every object of the globe, from its layer, frees it and redraws.
  virtual void DeletePresenter();
  virtual bool HitTest(TGlobeObject& object, const TGlobePoint& p);
  virtual void CheckSize(TGlobeObject& object);
  virtual void RenderObject(TGlobeObject& object) = 0;
  virtual bool CanPresent(const TGlobeObject&) const { return true; }
  // Colour of the presenter's main pen (route and airway markers use it); black without one.
  virtual TColor PenColor() const { return clBlack; }
  // How far (pixels) an object's drawing may reach beyond the pixel box of its extent; negative when it may
  // reach anywhere (symbols, titles).
  virtual int DrawingMargin() const { return -1; }

  void WriteToStream(TGlobeStreamWriter& out) override;
  void ReadFromStream(TGlobeStreamReader& in) override;
  void Assign(const TGlobePersistent& source) override;

  TDuded3* GlobeOf() const { return globe_; }
  std::string Name;
  std::int16_t FeatureID = 0;
  TGlobeFont& TitleFont() { return *titleFont_; }
  const TGlobeFont& TitleFont() const { return *titleFont_; }
  TTitleAlignment TitleAlignment() const { return titleAlignment_; }
  void SetTitleAlignment(TTitleAlignment a);
  std::int16_t TitleOffset() const { return titleOffset_; }
  void SetTitleOffset(std::int16_t v);

 protected:
  TDuded3* globe_;
  std::unique_ptr<TGlobeFont> titleFont_;
  TTitleAlignment titleAlignment_ = TTitleAlignment::taNone;
  std::int16_t titleOffset_ = 0;

 private:
  // One pixel in GU at the scale last seen: the size check runs for every object of a layer at one scale.
  long double pixelScale_ = 0;
  std::int32_t pixelGU_ = 0;
};

// The named constructor of the globe, importers and host: FeatureID 0 takes the position in the layer's
// presenter list (+1; negative on the global layer); an empty name becomes class name without its first
// letter + FeatureID ("Global" in front on the global layer).
template <typename T>
T* CreatePresenter(TGlobeLayer* layer, std::int16_t featureID = 0, const std::string& name = {});
void NamePresenter(TGlobePresenter& presenter, std::int16_t featureID, const std::string& name);

template <typename T>
T* CreatePresenter(TGlobeLayer* layer, std::int16_t featureID, const std::string& name) {
  T* presenter = new T(layer);
  NamePresenter(*presenter, featureID, name);
  return presenter;
}

class TPolylinePresenter : public TGlobePresenter {
 public:
  explicit TPolylinePresenter(TGlobeLayer* layer);
  const char* ClassName() const override { return "TPolylinePresenter"; }
  bool HitTest(TGlobeObject& object, const TGlobePoint& p) override;
  void RenderObject(TGlobeObject& object) override;
  TColor PenColor() const override { return pen_->PenColor(); }
  int DrawingMargin() const override;
  void WriteToStream(TGlobeStreamWriter& out) override;
  void ReadFromStream(TGlobeStreamReader& in) override;
  void Assign(const TGlobePersistent& source) override;

  TGlobePen& PolylinePen() { return *pen_; }
  const TGlobePen& PolylinePen() const { return *pen_; }

 private:
  std::unique_ptr<TGlobePen> pen_;
};

class TPolygonPresenter : public TGlobePresenter {
 public:
  explicit TPolygonPresenter(TGlobeLayer* layer);
  const char* ClassName() const override { return "TPolygonPresenter"; }
  bool HitTest(TGlobeObject& object, const TGlobePoint& p) override;
  void RenderObject(TGlobeObject& object) override;
  TColor PenColor() const override { return pen_->PenColor(); }
  int DrawingMargin() const override;
  void WriteToStream(TGlobeStreamWriter& out) override;
  void ReadFromStream(TGlobeStreamReader& in) override;
  void Assign(const TGlobePersistent& source) override;

  TGlobePen& PolygonPen() { return *pen_; }
  const TGlobePen& PolygonPen() const { return *pen_; }
  TGlobeBrush& PolygonBrush() { return *brush_; }
  const TGlobeBrush& PolygonBrush() const { return *brush_; }

 private:
  std::unique_ptr<TGlobePen> pen_;
  std::unique_ptr<TGlobeBrush> brush_;
};

}  // namespace skyloom
