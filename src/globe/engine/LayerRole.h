#pragma once
#include <cstdint>

namespace skyloom {

// What a layer is to the host, for the few layers the engine draws differently. The host assigns roles from
// its own layer table; the engine never knows which index carries which role.
enum class TLayerRole : std::uint8_t {
  None,
  // After this layer the graticule (dgInFront) and the host's map-centre caption are drawn.
  CenterCaptionAfter,
  // Route lines: drawn even when hidden (the host decides per object), as great circles with point markers.
  Routes,
  // Airway lines: point markers in the pen colour.
  Airways,
  // Boundary segments in the host's boundary colour.
  Boundary,
  // A layer the host's own symbols look up (TDuded3::FindLayerByRole); the engine draws it as any other.
  Airports,
};

}  // namespace skyloom
