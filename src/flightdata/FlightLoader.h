#pragma once
// Loading a flight data file into the store and bringing the views up to date.
#include <string>
#include <string_view>
#include <vector>

#include "flightdata/LoadHost.h"
#include "flightdata/Tfligmodu.h"

namespace skyloom {

class HttpFetcher;
class Stream;

// Loads the flight data text read from `stream` (none: the store is emptied), merges the blocked list reply,
// numbers the in-flight records and refreshes every view: the lists through `host`, the status bar, the map
// windows and the selection through the module. Main thread only, and it never waits on the network: the
// blocked list is fetched ahead of the load (FetchBlockedList, on the download worker) and passed in decoded;
// an empty reply merges nothing, as a failed fetch does. Errors outside the reading and header steps propagate
// to the caller; the processing flag and the cursor are restored however the load ends.
void Loadfromfile(Tfligmodu& mod, LoadHost& host, Stream* stream, const std::string& blockedListReply = {});

// Fetches the blocked list and returns the reply decoded and freed of its markers (empty when the fetch
// failed). Blocks on the network: the download worker calls it, never the main thread.
std::string FetchBlockedList(const ServerRequests& server, HttpFetcher& fetcher);

// The store's part of a load, without blocked list and views: read lines, keep the raw copy, take the data
// time from the header, drop header, trailer and a "#" next-to-last line. Returns false when the header did not
// parse (the data time then keeps its old value).
bool ReadFlightText(Tfligmodu& mod, Stream* stream);

// Merges a blocked list reply that has been decoded and freed of its markers.
void MergeBlockedList(Tfligmodu& mod, const std::string& reply);

// Appends the map index to in-flight lines and returns the panel 0 text with the counts.
std::string NumberAndCount(FlightStore& store, std::vector<int>* inFlightLines = nullptr);

// Splits text into lines at CR, LF or CRLF; a final line break adds no empty line.
void SplitLines(std::string_view text, std::vector<std::string>& lines);

}  // namespace skyloom
