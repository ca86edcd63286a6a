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
  // 1 once the main window closes: every later download cycle returns at once and a running request ends.
  std::atomic<int> StopFlag{0};
  // 0 for the first flight data check after start, 1 for every later one.
  std::atomic<int> RequestType{0};
  // Seconds since the last download request, 0 to 30 (30: a download is due). The countdown counts it up on the
  // main thread; a failed cycle sets 20 so that the next attempt comes 10 seconds later.
  std::atomic<int> CountdownCounter{0};

  // Lines 1, 3 and 4 of the last status reply (flight data, NexRad and cloud announcements).
  struct ReplyLines {
    std::string status, nexrad, cloud;
  };
  ReplyLines LastReplyLines() const {
    std::lock_guard<std::mutex> lock(replyMutex_);
    return replyLines_;
  }
  void SetReplyLines(ReplyLines lines) {
    std::lock_guard<std::mutex> lock(replyMutex_);
    replyLines_ = std::move(lines);
  }

  // Main-thread state shared by the lists and the maps.
  int FollowedFlight = -1;
  int SelectedFlight = 0;  // the first record until the user selects another
  bool Processing = false;
  // Identifier patterns of the Fleet Watch list.
  std::vector<std::string> FleetWatchList;

  // Where server requests go and how they are fetched (the blocked list is fetched during a load).
  ServerRequests Server;
  HttpFetcher* Fetcher = nullptr;

 private:
  mutable std::mutex replyMutex_;
  ReplyLines replyLines_;
};

}  // namespace skyloom
