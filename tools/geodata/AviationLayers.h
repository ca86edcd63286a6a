#pragma once
// Point and line layers from the airport, navaid and city lists: titles as the place search and the
// information panels read them ("IDENT" + line feed + name), presenters as the aviation symbols expect.
#include <string>
#include <vector>

#include "LayerReport.h"
#include "NavData.h"

namespace skyloom::geodata {

LayerReport BuildAirports(const std::vector<Airport>& airports, const std::string& out);
LayerReport BuildRunways(const std::vector<Airport>& airports, const std::string& out);
LayerReport BuildNavaids(const std::vector<Navaid>& navaids, bool vor, const std::string& out);
LayerReport BuildFixes(const std::vector<Navaid>& fixes, const std::string& out);
LayerReport BuildAirways(const std::vector<AirwaySegment>& segments, const std::string& out);
LayerReport BuildCities(std::vector<City> cities, const std::string& out);
// A valid layer file without objects, for the layers that have no free source.
LayerReport BuildEmpty(const std::string& name, const std::string& content, const std::string& out);

// Airport title: ident, line feed, name (8-bit).
std::string AirportTitle(const Airport& a);

}  // namespace skyloom::geodata
