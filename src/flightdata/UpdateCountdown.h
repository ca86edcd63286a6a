#pragma once
// The update countdown (the one-second tick of Timer_seg): counts the seconds to the next download, requests
// it when the count is full, refreshes the METAR of the monitored airport at the same moment, runs the weather
// post-processing after a finished download and keeps the UTC clock of the status bar current. Main thread.
#include <string>

#include "flightdata/Tfligmodu.h"
#include "platform/DateTime.h"

namespace skyloom {

class HttpFetcher;

class CountdownHost {
 public:
  virtual ~CountdownHost() = default;
  virtual bool ConnectionDialogVisible() { return false; }
  virtual bool DownloadInternetDataChecked() = 0;
  // "Do Updates", on a page that is never shown; checked unless a test unchecks it.
  virtual bool DoUpdatesChecked() { return true; }
  virtual void SetStatusPanel(int panel, const std::string& text) = 0;
  // Request a download (the worker's request operation).
  virtual void RequestDownload() = 0;
  // The airport box of the monitor page and the METAR text box beside it.
  virtual std::string MonitoredAirport() { return {}; }
  virtual void SetMetarText(const std::string& text) {}
  // The weather overlay refresh after a download; may throw.
  virtual void RunWeatherPostProcessing() {}
  virtual UtcSeconds CurrentUtc() { return NowUtc(); }
};

inline constexpr int kCountdownSeconds = 30;

class TUpdateCountdown {
 public:
  TUpdateCountdown(Tfligmodu& mod, CountdownHost& host, HttpFetcher* fetcher)
      : mod_(mod), host_(host), fetcher_(fetcher) {}

  // One tick of Timer_seg.
  void Timer_seg();
  UtcSeconds LastTickUtc() const { return lastTick_; }

 private:
  void RefreshMetar();
  void PostProcess();

  Tfligmodu& mod_;
  CountdownHost& host_;
  HttpFetcher* fetcher_;
  UtcSeconds lastTick_ = 0;
};

// "nn:ss" of the seconds left + " to Next Update ".
std::string CountdownText(int counter);
// "hh:nn:ss yyyy/mm/dd UTC    ".
std::string ClockText(UtcSeconds t);

}  // namespace skyloom
