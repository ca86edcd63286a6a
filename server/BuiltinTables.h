#pragma once
// The built-in reference tables of the traffic model.
#include <vector>

#include "server/ReferenceData.h"

namespace skyloom::server {

const std::vector<Airport>& BuiltinAirports();
const std::vector<Airline>& BuiltinAirlines();
const std::vector<AircraftType>& BuiltinAircraftTypes();

}  // namespace skyloom::server
