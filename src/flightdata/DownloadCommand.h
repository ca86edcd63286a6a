#pragma once
// The commands the download worker hands to the main thread, and their execution there. The worker waits
// while a command runs, so the streams it passes stay alive.
#include <cstdint>
#include <string>

#include "flightdata/LoadHost.h"
#include "flightdata/Tfligmodu.h"

namespace skyloom {

class Stream;

struct TSync_params_mensagem {
  std::int32_t CtrlID = 0;
  std::int32_t Parameter = 0;  // command 1: message type; command 3: result code
  Stream* DataStream = nullptr;  // command 7
  std::string Text;            // command 1: message text
  std::int32_t Kind = 0;       // command 1: message kind
  bool Result = false;         // command 1: the status function's result
  // Set when the command raised; the worker treats a failed load as invalid data.
  std::string Error;
};

// What the commands need of the main window.
class DownloadHost {
 public:
  virtual ~DownloadHost() = default;
  // The status message function (type, text, kind); true when the type is 2.
  virtual bool ShowStatusMessage(int type, const std::string& text, int kind) = 0;
  // Enables the weather overlay commands and shows the NexRad and cloud legends.
  virtual void EnableWeatherCommands() {}
  // Checks "Download Internet Data".
  virtual void CheckDownloadInternetData() = 0;
  virtual LoadHost& FlightLoadHost() = 0;
  // Rebuilds the flight lists after a load, then every map window repaints.
  virtual void RebuildFlightLists() {}
  virtual void RepaintMapWindows() {}
};

// Result codes of a flight data check.
inline constexpr int kResultDataReady = 100;
inline constexpr int kResultNoData = 300;
inline constexpr int kRetryCounter = 20;  // countdown value after a failure: next attempt in 10 seconds

// Executes one command on the main thread. Errors are logged ("ProcessCommand_sync error. CtrlID: ...") and
// recorded in the command; they never reach the worker as exceptions.
void ProcessCommand_sync(Tfligmodu& mod, DownloadHost& host, TSync_params_mensagem& params);

}  // namespace skyloom
