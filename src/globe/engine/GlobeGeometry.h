#pragma once
// What the projections and the canvas need to know of a map object. Map objects implement this view;
// the geometry drawing operations also build small temporary objects of their own with it.
#include "globe/engine/GlobeTypes.h"
#include "globe/engine/LayerRole.h"
#include "globe/engine/Point3DList.h"

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

namespace skyloom {

// Run-time state bits of a map object.
enum TGlobeObjectState : std::uint16_t {
  osSelected = 0x0001,
  osHidden = 0x0002,
  osExtentValid = 0x0004,
  osChanged = 0x0008,
  osTooSmall = 0x0010,
  osOnScreen = 0x0020,
  osPartlyHidden = 0x0040,
  osPartlyVisible = 0x0080,
  osWrapsEdge = 0x0100,
  osCrossesDateLine = 0x0200,
  osOddCrossings = 0x0400,
};
constexpr std::uint16_t osDateLineBits = osWrapsEdge | osCrossesDateLine | osOddCrossings;

class IGlobeGeometry {
 public:
  virtual ~IGlobeGeometry() = default;

  // The points, in order (contiguous).
  virtual std::span<const TGlobePoint> GeoPoints() const = 0;
  // The state word and the clip outcode of the last visibility test, both written by the engine.
  virtual std::uint16_t& GeoState() = 0;
  virtual std::uint8_t& GeoClipCode() = 0;
  // The geographic extent as stored; GeoEnsureExtent computes it first when it is not valid.
  virtual TGlobeExtent GeoExtent() const = 0;
  virtual void GeoEnsureExtent() = 0;
  // The object's own visibility test (refreshes its partly-visible/hidden bits and the clip outcode).
  virtual bool GeoVisibilityTest() = 0;
  // The spherical model's 3-D cache of the object (owned by the object, dropped with its extent).
  virtual std::unique_ptr<TPoint3DList>& GeoCache() = 0;
  // Where the visibility test keeps the pixel box of the extent (nullptr: not kept).
  virtual TGlobeRect* GeoScreenBox() { return nullptr; }
  // Where the projected anchor is kept (nullptr: in the cache).
  virtual TScreenAnchor* GeoAnchor() { return nullptr; }
  // Index of the object's layer in the globe's layer list (-1 without one) and of the object in its layer.
  virtual int GeoLayerIndex() const = 0;
  virtual int GeoIndex() const = 0;
  // Role of the object's layer (TLayerRole::None without one).
  virtual TLayerRole GeoLayerRole() const = 0;
  virtual const std::string& GeoTitle() const = 0;
  // Pen colour of the object's presenter (markers of routes and airways), black without one.
  virtual TColor GeoPenColor() const = 0;
};

// A free-standing point list for the engine's own drawings (lines, circles, arcs).
class TTempGeometry : public IGlobeGeometry {
 public:
  std::vector<TGlobePoint> Points;
  std::uint16_t State = 0;
  std::uint8_t ClipCode = 255;
  TGlobeExtent Extent;
  std::unique_ptr<TPoint3DList> Cache;

  std::span<const TGlobePoint> GeoPoints() const override { return Points; }
  std::uint16_t& GeoState() override { return State; }
  std::uint8_t& GeoClipCode() override { return ClipCode; }
  TGlobeExtent GeoExtent() const override { return Extent; }
  void GeoEnsureExtent() override;
  bool GeoVisibilityTest() override { return true; }
  std::unique_ptr<TPoint3DList>& GeoCache() override { return Cache; }
  int GeoLayerIndex() const override { return -1; }
  int GeoIndex() const override { return -1; }
  TLayerRole GeoLayerRole() const override { return TLayerRole::None; }
  const std::string& GeoTitle() const override;
  TColor GeoPenColor() const override { return clBlack; }
};

}  // namespace skyloom
