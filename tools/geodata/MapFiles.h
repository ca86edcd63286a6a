#pragma once
// The map files of the map folder (set-up texts), the tips file and the splash picture.
#include <string>
#include <vector>

namespace skyloom::geodata {

struct QuickMap {
  std::string file;        // "USA.ml3"
  int projection;          // 0 spherical, 1 cartesian, 2 Mercator
  double lon, lat;         // view centre, degrees
  double diagonalDegrees;  // diagonal of the visible area
  std::vector<int> layers; // layer indexes that are on, ascending
};

const std::vector<QuickMap>& QuickMaps();
// The set-up text: lines 0-18 and one line per layer, CR LF separated; reals with "?" as decimal mark.
std::string MapSetupText(const QuickMap& map);
void WriteMapFiles(const std::string& mapDir);
void WriteTips(const std::string& path);
void WriteSplash(const std::string& path);

}  // namespace skyloom::geodata
