#pragma once
// A point of a flight track in globe units, as the loader carries it across a reload and the maps keep it.

namespace skyloom {

struct TrackPoint {
  int x = 0, y = 0, z = 0;
};

}  // namespace skyloom
