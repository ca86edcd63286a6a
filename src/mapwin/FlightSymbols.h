#pragma once
// The flight symbol layer as the map window's flight layer builds it: one two-point object per in-flight
// record whose title is the flight label record, drawn by an aircraft point presenter; and a draw host that
// answers speed, heading and airport positions from the loaded store.
#include <random>
#include <string>

#include "globe/aviation/FlightDrawHost.h"

namespace skyloom {

class FlightStore;
class TDuded3;
class TGlobeLayer;

std::string FlightLabelText(const FlightStore& store, int i);
// The title written when a flight is placed; positions 4-7 (label position and leader) carry over from old.
std::string FlightSymbolTitle(const std::string& old, const FlightStore& store, int i);
// Fills the layer with a placed symbol per record of state "A", drawn by the layer's presenter "PACF" (made
// here, centred 11-pixel titles, when the layer has none), and the globe's label book one aircraft entry per
// symbol. Returns the number of symbols.
int BuildFlightSymbolLayer(TDuded3& globe, TGlobeLayer& layer, const FlightStore& store, std::mt19937& rng);

class StoreDrawHost : public IFlightDrawHost {
 public:
  explicit StoreDrawHost(const FlightStore& store) : store_(store) {}
  bool FlightSpeedHeading(int lineIndex, double& knots, double& heading) override;
  bool AirportPosition(const std::string& code, double& lon, double& lat) override;
  int SelectedFlight() const override { return selected; }
  int FollowedFlight() const override { return followed; }
  int selected = -1;
  int followed = -1;

 private:
  const FlightStore& store_;
};

}  // namespace skyloom
