#pragma once
// Writes polygons with one numeric attribute as an ESRI shapefile triple (.shp, .shx, .dbf) in memory.
#include <string>
#include <vector>

#include "platform/DateTime.h"
#include "server/WeatherModel.h"

namespace skyloom::server {

struct ShapefileBytes {
  std::string shp, shx, dbf;
};

// One polygon record per polygon; the attribute table has the single numeric field `fieldName` holding each
// polygon's value. `date` is the table's date of last update.
ShapefileBytes WritePolygonShapefile(const std::vector<WeatherPolygon>& polygons, const std::string& fieldName,
                                     UtcSeconds date);

}  // namespace skyloom::server
