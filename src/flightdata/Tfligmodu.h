#pragma once
// The flight data module: the flight record store and the state that the loader, the download cycle and the
// countdown share. One instance, `fligmodu`, lives for the whole run.
#include <atomic>
#include <mutex>
#include <string>
#include <vector>

#include "flightdata/FlightStore.h"
#include "flightdata/ServerInterface.h"

namespace skyloom {

class HttpFetcher;

class Tfligmodu {
 public:
  FlightStore Store;
  // The text of the store right after reading a file, before header and trailer removal (lines joined by CRLF).
  std::string RawCopy;
  // The followed flight's track carried across a load: decimal texts, x then y for each point.
  std::vector<std::string> TrackBuffer;

  // Shared with the download worker.
  std::atomic<bool> DownloadRequest{false};
  std::atomic<bool> PostProcessingPending{false};

  // Main-thread state shared by the lists and the maps.
  int FollowedFlight = -1;
  int SelectedFlight = 0;  // the first record until the user selects another
  bool Processing = false;
  // Identifier patterns of the Fleet Watch list.
  std::vector<std::string> FleetWatchList;

  // Where server requests go and how they are fetched (the blocked list is fetched during a load).
  ServerRequests Server;
  HttpFetcher* Fetcher = nullptr;
};

}  // namespace skyloom
