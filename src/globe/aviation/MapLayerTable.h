#pragma once
// The map window's fixed layer set, as far as the engine draws layers differently: the one place that says
// which index carries which role. The map windows will own this table; until then the render command and
// the tests take it from here.
#include "globe/engine/LayerRole.h"

namespace skyloom {

class TDuded3;

// Indexes of the layers that are more than a numbered plane.
namespace maplayer {
constexpr int CENTER_CAPTION_AFTER = 4;  // the last layer beneath the graticule and the map-centre caption
constexpr int ATC_BOUNDARIES = 17;
constexpr int AIRWAYS = 18;
constexpr int AIRPORTS = 22;
constexpr int FLIGHT_ROUTES = 24;
constexpr int FLIGHTS = 25;
}  // namespace maplayer

struct TMapLayerRole {
  int Index;
  TLayerRole Role;
};

inline constexpr TMapLayerRole MAP_LAYER_ROLES[] = {
    {maplayer::CENTER_CAPTION_AFTER, TLayerRole::CenterCaptionAfter},
    {maplayer::ATC_BOUNDARIES, TLayerRole::Boundary},
    {maplayer::AIRWAYS, TLayerRole::Airways},
    {maplayer::AIRPORTS, TLayerRole::Airports},
    {maplayer::FLIGHT_ROUTES, TLayerRole::Routes},
};

// Gives each layer of the globe its role from the table (TLayerRole::None for the others).
void ApplyMapLayerRoles(TDuded3& globe);

}  // namespace skyloom
