#pragma once
// The small adapters through which the main window serves the core: the status bar as the one status sink,
// the lists' side of a load, the download commands' requests and the countdown's. The main window composes
// them; each forwards to the window's widgets and holds no state of its own beyond the busy cursor.
#include <string>

#include "flightdata/DownloadCommand.h"
#include "flightdata/LoadHost.h"
#include "flightdata/UpdateCountdown.h"
#include "platform/StatusSink.h"

namespace skyloom {

class StatusPanels;
class Tmainform;

// The status bar: messages and fixed panels go to its panels; the busy cursor is the application's.
class StatusBarSink : public StatusSink {
 public:
  explicit StatusBarSink(StatusPanels& panels) : panels_(panels) {}
  ~StatusBarSink() override;
  bool ShowStatus(StatusType type, const std::string& message, StatusKind kind) override;
  void SetStatusPanel(StatusPanel panel, const std::string& text) override;
  void SetBusyCursor(bool busy) override;

 private:
  StatusPanels& panels_;
  bool busy_ = false;
};

// The lists' side of a load.
class ListsLoadAdapter : public LoadHost {
 public:
  explicit ListsLoadAdapter(Tmainform& window) : window_(window) {}
  void SetAllFlightsRowCount(int rows) override;
  void RepaintFlightGrids() override;
  void RebuildFleetWatch() override;
  // The search follows the new store's indexes.
  void RerunSearch() override;
  bool CenterMapWithFollowedFlight() override;
  // Following ends on the page when the load no longer found the followed flight.
  void ClearFollowedFlightInfo() override;

 private:
  Tmainform& window_;
};

class DownloadAdapter : public DownloadHost {
 public:
  DownloadAdapter(Tmainform& window, LoadHost& lists) : window_(window), lists_(lists) {}
  void CheckDownloadInternetData() override;
  void ServerUnreachable() override;
  LoadHost& FlightLoadHost() override { return lists_; }
  void RebuildFlightLists() override;

 private:
  Tmainform& window_;
  LoadHost& lists_;
};

class CountdownAdapter : public CountdownHost {
 public:
  explicit CountdownAdapter(Tmainform& window) : window_(window) {}
  bool ConnectionDialogVisible() override;
  bool DownloadInternetDataChecked() override;
  bool DoUpdatesChecked() override;
  void RequestDownload() override;
  std::string MonitoredAirport() override;
  void SetMetarText(const std::string& text) override;
  void RunWeatherPostProcessing() override;

 private:
  Tmainform& window_;
};

}  // namespace skyloom
