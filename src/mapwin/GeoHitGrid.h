#pragma once
// The objects of a layer that does not change (the reference globe's countries and states), bucketed by their
// geographic extents in 2-degree cells, so a look-up by position asks the few objects whose extent could hold
// it. Rebuilt when the layer or its object count changes; every hit is checked against the object itself.
#include <cstdint>
#include <vector>

namespace skyloom {

class TGlobeLayer;
class TGlobeObject;

class GeoHitGrid {
 public:
  // As TGlobeLayer::ObjectAtLL: the last object (highest index) that holds the position.
  TGlobeObject* ObjectAtLL(TGlobeLayer& layer, std::int32_t lon, std::int32_t lat);

 private:
  void Refresh(TGlobeLayer& layer);

  const TGlobeLayer* layer_ = nullptr;
  int count_ = -1;
  std::vector<std::vector<int>> cells_;
};

}  // namespace skyloom
