#pragma once
// The reference polygons and place layers as the local-time rules, the place names and the place search ask for
// them: time zones, states and countries from the hidden reference globe, the airport, city, VOR, NDB and fix
// layer files read once on first use and kept for the run.
#include <array>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "mapwin/GeoHitGrid.h"
#include "refdata/LocalTime.h"
#include "refdata/PlaceSearch.h"
#include "refdata/PositionLookup.h"

namespace skyloom {

class TDuded3;
class TGlobeLayer;

class ReferenceGlobeLookup : public PositionLookup, public PlaceLayers {
 public:
  // `globe1` is the reference globe made by CreateReferenceGlobe; `home` the program folder. Both outlive this.
  ReferenceGlobeLookup(TDuded3& globe1, std::string home);
  ~ReferenceGlobeLookup() override;

  std::optional<std::string> TimeZoneTitle(const GUPoint& position) override;
  std::string CountryTitle(const GUPoint& position) override;
  std::string StateTitle(const GUPoint& position) override;

  const std::vector<PlaceObject>& Objects(PlaceKind kind) override;

  // The local-time rules over these polygons and home + "data/D007.dat".
  LocalTimeRules& LocalTime() { return rules_; }

 private:
  TGlobeLayer* RefLayer(int index) const;
  std::optional<std::string> TitleAt(int layer, const GUPoint& position);

  TDuded3& globe1_;
  std::string home_;
  LocalTimeRules rules_;
  // Time zones, states and countries by extent cells: one local time asks up to three layers, and a walk over
  // every state's extent costs more than the polygon tests of the few that could hold the point.
  std::array<GeoHitGrid, 3> grids_;
  std::array<std::optional<std::vector<PlaceObject>>, 5> places_;
};

}  // namespace skyloom
