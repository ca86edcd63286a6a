/*
 * Assembles the grey relief tiles into one global grid and samples that grid by longitude and
 * latitude.
 */
#include "ReliefGrid.h"

#include <QImage>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <stdexcept>

#include "NavData.h"

namespace skyloom::geodata {

// Longitude -180 to 180 maps to columns and latitude 90 to -90 maps to rows. Clamping puts lon 180
// or lat -90 in the last column or row; with a width of 2048, lon 0 gives column 1024.
std::uint8_t ReliefGrid::At(double lon, double lat) const {
  const int x = std::clamp(static_cast<int>((lon + 180) / 360 * width), 0, width - 1);
  const int y = std::clamp(static_cast<int>((90 - lat) / 180 * height), 0, height - 1);
  return grey[static_cast<std::size_t>(y) * width + x];
}

ReliefGrid ReadReliefTiles(const std::string& srtmDir) {
  constexpr int columns = 16, rows = 8;
  ReliefGrid grid;
  int tile = 0;
  for (int r = 0; r < rows; ++r) {
    for (int c = 0; c < columns; ++c) {
      char name[64];
      // Tile r, c is read from 3/RRRRRR/RRRRRR_CCCCCC.jpg, with six-digit zero-padded numbers.
      std::snprintf(name, sizeof name, "/3/%06d/%06d_%06d.jpg", r, r, c);
      const std::string bytes = ReadSourceFile(srtmDir + name);
      QImage image = QImage::fromData(reinterpret_cast<const uchar*>(bytes.data()), static_cast<int>(bytes.size()));
      if (image.isNull()) throw std::runtime_error("cannot read relief tile " + srtmDir + name);
      image = image.convertToFormat(QImage::Format_Grayscale8);
      // The first tile fixes the tile size from its width, and every tile must then be a square of
      // that size.
      if (tile == 0) {
        tile = image.width();
        grid.width = columns * tile;
        grid.height = rows * tile;
        grid.grey.assign(static_cast<std::size_t>(grid.width) * grid.height, 0);
      }
      if (image.width() != tile || image.height() != tile) throw std::runtime_error("relief tiles differ in size");
      for (int y = 0; y < tile; ++y) {
        const uchar* line = image.constScanLine(y);
        std::copy(line, line + tile, grid.grey.begin() + static_cast<std::ptrdiff_t>((r * tile + y)) * grid.width + c * tile);
      }
    }
  }
  return grid;
}

}  // namespace skyloom::geodata
