#pragma once
// The search for a city, airport or navaid by name or identifier, with wildcards, over the place layers.
#include <string>
#include <string_view>
#include <vector>

#include "refdata/GUPoint.h"

namespace skyloom {

enum class PlaceKind { Airport, City, VOR, NDB, FIX };

// "Airport", "City", "VOR", "NDB" or "FIX".
const char* PlaceKindName(PlaceKind kind);

// One object of a place layer: its title as the layer file holds it and its first point.
struct PlaceObject {
  std::string title;
  GUPoint position;
};

// The objects of the airport, city, VOR, NDB and fix layers, in layer order. The map windows load them once
// from the layer files and keep them; a missing file gives no objects.
class PlaceLayers {
 public:
  virtual ~PlaceLayers() = default;
  virtual const std::vector<PlaceObject>& Objects(PlaceKind kind) = 0;
};

// One hit: name (the identifier for fixes), identifier (empty for cities and fixes), kind and position.
struct PlaceHit {
  std::string name;
  std::string ident;
  PlaceKind kind = PlaceKind::Airport;
  GUPoint position;
  bool operator==(const PlaceHit&) const = default;
};

// Airports (by identifier, also with "K", "P" or "C" in front, or by name), then cities, VORs, NDBs and fixes
// whose name or identifier matches `text` (WildcardMatch). An airport found by its identifier ends the search
// at once when the text has no wildcard ("EGLL" centres on EGLL even when a navaid is named so too).
std::vector<PlaceHit> PlaceSearch(PlaceLayers& layers, std::string_view text);

// The status text of a search: "No Locations found", "Location found. Map Center: <name> <kind>" or
// "<n> Locations found".
std::string PlaceSearchStatus(const std::vector<PlaceHit>& hits);

}  // namespace skyloom
