#pragma once
// Layers read from vector files through GDAL/OGR: land, lakes, rivers, urban areas, countries and states.
// Only the generator links GDAL; the client reads the layer files these functions write.
#include <map>
#include <string>

#include "LayerReport.h"

namespace skyloom::geodata {

LayerReport BuildLand(const std::string& topojson, const std::string& out);
LayerReport BuildLakes(const std::string& shp, const std::string& out);
LayerReport BuildRivers(const std::string& shp, const std::string& out);
LayerReport BuildUrban(const std::string& shp, const std::string& out);
// countryNames: ISO alpha-2 -> the name the daylight-saving list uses for that country.
LayerReport BuildCountries(const std::string& gpkg, const std::map<std::string, std::string>& countryNames,
                           const std::string& out);
LayerReport BuildStates(const std::string& gpkg, const std::string& out);

}  // namespace skyloom::geodata
