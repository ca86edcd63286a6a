#pragma once
// The grey relief model of Marble's "srtm" map theme (one grey image for land heights and sea depths, read
// with a land mask), assembled from its level-3 tiles into one global grid.
#include <cstdint>
#include <string>
#include <vector>

namespace skyloom::geodata {

struct ReliefGrid {
  int width = 0, height = 0;  // global plate carree, row 0 at 90 N, column 0 at 180 W
  std::vector<std::uint8_t> grey;
  std::uint8_t At(double lon, double lat) const;
};

// Reads the tiles of srtmDir/3 (16 x 8 tiles); throws std::runtime_error when a tile is missing.
ReliefGrid ReadReliefTiles(const std::string& srtmDir);

}  // namespace skyloom::geodata
