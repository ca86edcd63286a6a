#pragma once
// Writes flight states as the fixed-column records of the flight data file: 172 columns for flights in the
// air, 138 for every other state, with the file's header line and trailer around them.
#include <string>
#include <vector>

#include "server/TrafficModel.h"

namespace skyloom::server {

// One record line without line break.
std::string FormatFlightRecord(const FlightState& f);
// Appends one record line to `out` (faster for whole files).
void AppendFlightRecord(std::string& out, const FlightState& f);

// The whole flight data text: header with the data time, one line per flight, the "#" end line and the
// trailer; lines end with CR LF.
std::string FormatFlightDataText(UtcSeconds dataTime, const std::vector<FlightState>& flights);

// The blocked list reply before scrambling: the permitted identifiers, each followed by a comma, then one
// item per extra record, all separated by ";".
std::string FormatBlockedList(const std::vector<std::string>& permittedIds, const std::vector<FlightState>& extras);

}  // namespace skyloom::server
