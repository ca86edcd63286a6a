#pragma once
// The flight data module: the flight record store and the state that the loader, the download cycle and the
// countdown share. One instance, `fligmodu`, lives for the whole run.
//
// Thread rule: the download worker may touch only the members in the section "Shared with the download
// worker" (atomics, a lock-guarded value, and the request addresses that are fixed before the first request).
// Everything else belongs to the main thread; the worker reaches it only through a command it hands over
// (ProcessCommand_sync) and waits for.
#include <atomic>
#include <mutex>
#include <string>
#include <vector>

#include "flightdata/CountdownCounter.h"
#include "flightdata/FlightPlanRoutes.h"
#include "flightdata/FlightSelection.h"
#include "flightdata/FlightStore.h"
#include "flightdata/MapLink.h"
#include "flightdata/ServerInterface.h"
#include "platform/StatusSink.h"

namespace skyloom {

class Tfligmodu {
 public:
  // ---------------------------------------------------------------- main thread only
  FlightStore Store;
  // The text of the store right after reading a file, before header and trailer removal (lines joined by CRLF).
  std::string RawCopy;
  // The followed flight's track carried across a load: decimal texts, x then y for each point.
  std::vector<std::string> TrackBuffer;
  // The selected and the followed flight (line indexes of Store); the only writer of both.
  FlightSelection Selection;
  // Set while a load runs; the map windows draw no flight symbols meanwhile.
  bool Processing = false;
  // The Fleet Watch entries (registrations, identifiers, identifier patterns) in the order the user gave them;
  // the blocked list adds its permitted identifiers here.
  std::vector<std::string> FleetEntries;
  // Every flight plan route received in this run; the map windows draw them all.
  FlightPlanRoutes Routes;

  // The status bar and the map windows as the loader and the lists see them. The application installs its
  // own; until then messages are dropped and there are no map windows.
  StatusSink& Status() const { return status_ ? *status_ : NoStatusSink(); }
  void SetStatusSink(StatusSink* sink) { status_ = sink; }
  MapLink& Maps() const { return maps_ ? *maps_ : NullMapLink(); }
  void SetMapLink(MapLink* maps) { maps_ = maps; }

  // ---------------------------------------------------------------- shared with the download worker
  std::atomic<bool> DownloadRequest{false};
  std::atomic<bool> PostProcessingPending{false};
  // 1 once the main window closes: every later download cycle returns at once and a running request ends.
  std::atomic<int> StopFlag{0};
  // 0 for the first flight data check after start, 1 for every later one.
  std::atomic<int> RequestType{0};
  // Seconds to the next download; written by both threads through atomic operations only.
  CountdownCounter Countdown;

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

  // Where server requests go. Set on the main thread before the first download request (which publishes it
  // to the worker through the request flag) and not changed while a cycle can run.
  ServerRequests Server;

 private:
  StatusSink* status_ = nullptr;
  MapLink* maps_ = nullptr;
  mutable std::mutex replyMutex_;
  ReplyLines replyLines_;
};

}  // namespace skyloom
