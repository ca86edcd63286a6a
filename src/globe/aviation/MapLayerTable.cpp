/*
 * Gives every layer of the globe a role from the fixed index table; layers not in the table get
 * None.
 */
#include "globe/aviation/MapLayerTable.h"

#include "globe/engine/Duded3.h"
#include "globe/engine/GlobeLayer.h"

namespace skyloom {

void ApplyMapLayerRoles(TDuded3& globe) {
  for (int i = 0; i < globe.LayerCount(); ++i) {
    TLayerRole role = TLayerRole::None;
    for (const TMapLayerRole& entry : MAP_LAYER_ROLES)
      if (entry.Index == i) role = entry.Role;
    globe.GetLayer(i)->SetRole(role);
  }
}

}  // namespace skyloom
