#pragma once
// The objects of one layer drawn in the last paint, bucketed by where they were drawn, so that the pointer's
// look-ups ask a few objects instead of walking the whole layer on every move. Built on first use and rebuilt
// when the view, the layer's visibility or its object count changes; every hit is checked against the object
// itself, so a stale bucket can only miss, never name a freed object.
#include <cstdint>
#include <vector>

namespace skyloom {

class TDuded3;
class TGlobeLayer;
class TGlobeObject;

class ScreenHitGrid {
 public:
  enum class Boxes { Extent, SymbolAndTitle };

  // `paint` counts the window's paints: the buckets hold what the last paint drew.
  // The last object (highest index) drawn on screen whose area holds the pixel, as TGlobeLayer::ObjectAtXY.
  TGlobeObject* ObjectAtXY(TDuded3& globe, std::uint64_t paint, int layerIndex, int x, int y);
  // The first object (lowest index) drawn on screen whose symbol or title rectangle holds the pixel.
  TGlobeObject* ObjectWithRectAt(TDuded3& globe, std::uint64_t paint, int layerIndex, int x, int y);

 private:
  static constexpr int kCell = 32;
  void Refresh(TDuded3& globe, std::uint64_t paint, TGlobeLayer& layer, Boxes boxes);
  const std::vector<int>& Cell(int x, int y) const;

  const TGlobeLayer* layer_ = nullptr;
  std::uint64_t stamp_ = 0;
  std::uint64_t paint_ = 0;
  int count_ = -1;
  bool visible_ = false;
  int columns_ = 0, rows_ = 0;
  std::vector<std::vector<int>> cells_;
  std::vector<int> empty_;
};

}  // namespace skyloom
