#pragma once
// Loading a flight data file into the store and bringing the views up to date.
#include "flightdata/LoadHost.h"
#include "flightdata/Tfligmodu.h"

namespace skyloom {

class Stream;

// Loads the flight data text read from `stream` (none: the store is emptied), merges the blocked list fetched
// from the server, numbers the in-flight records and refreshes every view through `host`. Main thread only.
// Errors outside the reading and header steps propagate to the caller; the processing flag and the cursor are
// restored however the load ends.
void Loadfromfile(Tfligmodu& mod, LoadHost& host, Stream* stream);

// The store's part of a load, without blocked list and views: read lines, keep the raw copy, take the data
// time from the header, drop header, trailer and a "#" next-to-last line. Returns false when the header did not
// parse (the data time then keeps its old value).
bool ReadFlightText(Tfligmodu& mod, Stream* stream, LoadHost* host);

// Merges a blocked list reply that has been decoded and freed of its markers.
void MergeBlockedList(Tfligmodu& mod, const std::string& reply);

// Appends the map index to in-flight lines and returns the panel 0 text with the counts.
std::string NumberAndCount(FlightStore& store, std::vector<int>* inFlightLines = nullptr);

// Splits text into lines at CR, LF or CRLF; a final line break adds no empty line.
void SplitLines(std::string_view text, std::vector<std::string>& lines);

}  // namespace skyloom
