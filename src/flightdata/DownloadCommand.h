#pragma once
// The commands the download worker hands to the main thread, and their execution there. The worker waits
// while a command runs, so the streams it passes stay alive.
#include <cstddef>
#include <cstdint>
#include <string>

#include "flightdata/LoadHost.h"
#include "flightdata/Tfligmodu.h"
#include "platform/StatusSink.h"

namespace skyloom {

class Stream;

struct TSync_params_mensagem {
  SyncCommand CtrlID = SyncCommand::Reserved4;
  std::int32_t Parameter = 0;    // ShowStatus: the message type (StatusType); ResultCode: the result code
  Stream* DataStream = nullptr;  // LoadFlightData: the flight data text
  // LoadFlightData: the blocked list reply, fetched and decoded by the worker before the hand-over.
  const std::string* BlockedList = nullptr;
  std::string Text;                      // ShowStatus: message text; ResultCode: why the request was refused
  StatusKind Kind = StatusKind::Plain;   // ShowStatus: message kind
  bool Result = false;                   // ShowStatus: the status function's result
  // Set when the command raised; the worker treats a failed load as invalid data.
  std::string Error;
};

// What the commands need of the main window besides the status bar and the map windows (which the module
// provides: Status(), Maps()).
class DownloadHost {
 public:
  virtual ~DownloadHost() = default;
  // Enables the weather overlay commands and shows the NexRad and cloud legends.
  virtual void EnableWeatherCommands() {}
  // Checks "Download Internet Data".
  virtual void CheckDownloadInternetData() = 0;
  // The server could not be reached (after the retry was scheduled and the message shown).
  virtual void ServerUnreachable() {}
  virtual LoadHost& FlightLoadHost() = 0;
  // Rebuilds the flight lists after a load.
  virtual void RebuildFlightLists() {}
};

// Result codes of a flight data check.
inline constexpr int kResultDataReady = 100;
inline constexpr int kResultNoData = 300;
inline constexpr int kRetryCounter = CountdownCounter::kRetry;  // next attempt in 10 seconds

// The status message for a refusal from the server (a status line beginning with a digit other than "0"): the
// server's reason, made printable and at most kMaxRefusalReason characters, or kServerBusyMessage when it gives
// none. Without a final point: the status message adds it.
inline constexpr std::size_t kMaxRefusalReason = 160;
inline constexpr const char* kServerBusyMessage = "The server is busy. The next update will try again";
std::string RefusalMessage(const std::string& statusLine);

// Executes one command on the main thread. Errors are logged ("ProcessCommand_sync error. CtrlID: ...") and
// recorded in the command; they never reach the worker as exceptions.
void ProcessCommand_sync(Tfligmodu& mod, DownloadHost& host, TSync_params_mensagem& params);

}  // namespace skyloom
