#pragma once
// The one place status messages go: the main window's status bar implements StatusSink once; the loader, the
// download commands, the countdown, the lists and the reference tables talk to it. Message kinds, message
// types and panels are named here, with the numbers the status function has always used as their values.
#include <string>

namespace skyloom {

// The kind of a status message: chooses the text it puts into the message panel.
enum class StatusKind : int {
  RightMouseHint = 40,       // "Use the right mouse button for more options."
  ServerUnreachable = 61,    // "Unable to contact server. Trying again in 10 seconds. Click here for details.."
  Plain = 63,                // the caller's message alone
  FlightPlanAvailable = 67,  // "Flight Plan Available. Move mouse over the flight to see it"
  KeepText = 69,             // the panel's current text stays
  LoadingAirlines = 79,      // "Loading Airline database. Please wait"
  LoadingWaypoints = 80,     // "Loading Waypoint database. Please wait"
  FlightPlanMissing = 81,    // "Flight Plan not Available"
  Welcome = 85,              // "Welcome to Zeltar Skyloom 8"
  FilterHint = 90,           // "Click the respective filter button (left of each white box) to activate ..."
  DecoderLinkActive = 91,    // "Link to Zeltar ACARS Decoder active"
  DecoderLinkClosed = 92,    // "Link to Zeltar ACARS Decoder closed"
  NexradInvalid = 96,        // "Nexrad data not valid"
  CloudInvalid = 97,         // "Satellite Cloud Coverage data not valid"
  NexradReceived = 98,       // "Nexrad Data Correctly Received"
  CloudReceived = 99,        // "Cloud Cover Data Correctly Received"
};

// The type of a status message. It changes nothing on screen; the function answers true for Error, which
// callers use to tell failures apart.
enum class StatusType : int { Info = 0, Progress = 1, Error = 2 };

// The five panels of the status bar.
enum class StatusPanel : int { Counts = 0, Message = 1, DataTime = 2, Countdown = 3, Clock = 4 };

// The commands the download worker hands to the main thread (the command record's CtrlID).
enum class SyncCommand : int {
  ShowStatus = 1,
  EnableWeather = 2,
  ResultCode = 3,
  Reserved4 = 4,
  Reserved5 = 5,
  CheckDownloadInternetData = 6,
  LoadFlightData = 7,
};

class StatusSink {
 public:
  virtual ~StatusSink() = default;
  // The status function: puts the kind's text and the message into the message panel. True for Error.
  virtual bool ShowStatus(StatusType type, const std::string& message, StatusKind kind) = 0;
  virtual void SetStatusPanel(StatusPanel panel, const std::string& text) = 0;
  // The application-busy cursor while a long step runs on the main thread.
  virtual void SetBusyCursor(bool busy) = 0;
};

// The sink used where no window exists (tools, tests of the core): every message is dropped.
class NullStatusSink : public StatusSink {
 public:
  bool ShowStatus(StatusType type, const std::string&, StatusKind) override { return type == StatusType::Error; }
  void SetStatusPanel(StatusPanel, const std::string&) override {}
  void SetBusyCursor(bool) override {}
};

inline StatusSink& NoStatusSink() {
  static NullStatusSink none;
  return none;
}

}  // namespace skyloom
