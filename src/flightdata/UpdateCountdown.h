#pragma once
// The update countdown (the one-second tick of Timer_seg): counts the seconds to the next download, requests
// it when the count is full, refreshes the METAR of the monitored airport at the same moment, runs the weather
// post-processing after a finished download and keeps the UTC clock of the status bar current. Main thread;
// the METAR is fetched in the background and applied when it arrives.
#include <QObject>
#include <memory>
#include <string>

#include "flightdata/Tfligmodu.h"
#include "platform/DateTime.h"

namespace skyloom {

class AsyncFetch;

class CountdownHost {
 public:
  virtual ~CountdownHost() = default;
  virtual bool ConnectionDialogVisible() { return false; }
  virtual bool DownloadInternetDataChecked() = 0;
  // "Do Updates", on a page that is never shown; checked unless a test unchecks it.
  virtual bool DoUpdatesChecked() { return true; }
  // Request a download (the worker's request operation).
  virtual void RequestDownload() = 0;
  // The airport box of the monitor page and the METAR text box beside it.
  virtual std::string MonitoredAirport() { return {}; }
  virtual void SetMetarText(const std::string& text) {}
  // The weather overlay refresh after a download; may throw.
  virtual void RunWeatherPostProcessing() {}
  virtual UtcSeconds CurrentUtc() { return NowUtc(); }
};

inline constexpr int kCountdownSeconds = CountdownCounter::kDue;

class TUpdateCountdown {
 public:
  // Without `fetch` no METAR is requested and the box is emptied.
  TUpdateCountdown(Tfligmodu& mod, CountdownHost& host, AsyncFetch* fetch);
  ~TUpdateCountdown();

  // One tick of Timer_seg.
  void Timer_seg();
  UtcSeconds LastTickUtc() const { return lastTick_; }

 private:
  void RefreshMetar();
  void PostProcess();

  Tfligmodu& mod_;
  CountdownHost& host_;
  AsyncFetch* fetch_;
  // A METAR reply arriving after the countdown has gone is dropped: it is addressed to this object.
  std::unique_ptr<QObject> receiver_;
  UtcSeconds lastTick_ = 0;
};

// "nn:ss" of the seconds left + " to Next Update ".
std::string CountdownText(int counter);
// "hh:nn:ss yyyy/mm/dd UTC    ".
std::string ClockText(UtcSeconds t);

}  // namespace skyloom
