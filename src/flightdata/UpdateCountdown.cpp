/*
 * Runs the once-a-second countdown tick. Each tick reads the host's switches, advances the shared
 * Countdown and writes the countdown and clock texts to the status sink. When the count reaches
 * kCountdownSeconds and no download is pending, it asks the host for a download and starts a
 * background METAR fetch for the monitored airport. On any ticking second after
 * PostProcessingPending is set, the weather post-processing runs once.
 */
#include "flightdata/UpdateCountdown.h"

#include <exception>

#include "platform/AsyncFetch.h"
#include "platform/DebugLog.h"
#include "platform/Text.h"

namespace skyloom {

// counter is the seconds already counted, and the seconds left are never shown below zero. With 75
// seconds left the text is "01:15 to Next Update ".
std::string CountdownText(int counter) {
  int left = kCountdownSeconds - counter;
  if (left < 0) left = 0;
  return ZeroPad(left / 60, 2) + ":" + ZeroPad(left % 60, 2) + " to Next Update ";
}

std::string ClockText(UtcSeconds t) { return FormatUtc(t, "hh:nn:ss yyyy/mm/dd") + " UTC    "; }

TUpdateCountdown::TUpdateCountdown(Tfligmodu& mod, CountdownHost& host, AsyncFetch* fetch)
    : mod_(mod), host_(host), fetch_(fetch), receiver_(std::make_unique<QObject>()) {}

TUpdateCountdown::~TUpdateCountdown() = default;

// The branches are checked in order. An open connection dialog resets the count to 0 and blanks
// the panel. With internet data off, the panel says so but the count does not move. Only with
// updates on does the count advance.
void TUpdateCountdown::Timer_seg() {
  StatusSink& status = mod_.Status();
  if (host_.ConnectionDialogVisible()) {
    mod_.Countdown.Set(0);
    status.SetStatusPanel(StatusPanel::Countdown, "");
  } else if (!host_.DownloadInternetDataChecked()) {
    status.SetStatusPanel(StatusPanel::Countdown, "Internet Updates Off");
  } else {
    // This early return also skips the clock panel and leaves LastTickUtc unchanged.
    if (!host_.DoUpdatesChecked()) return;
    const int counter = mod_.Countdown.Tick();
    status.SetStatusPanel(StatusPanel::Countdown, CountdownText(counter));
    // While a download request is still pending, RestartIfDue is never called, because of
    // short-circuit evaluation. The download and the METAR refresh are requested only when it
    // returns true.
    if (counter > kCountdownSeconds - 1 && !mod_.DownloadRequest && mod_.Countdown.RestartIfDue()) {
      host_.RequestDownload();
      RefreshMetar();
    }
    // This is checked on every ticking second, not only on download seconds.
    PostProcess();
  }
  // The clock is updated in every branch except the "Do Updates" early return.
  lastTick_ = host_.CurrentUtc();
  status.SetStatusPanel(StatusPanel::Clock, ClockText(lastTick_));
}

void TUpdateCountdown::RefreshMetar() {
  // A blank airport box means no request is made at all, and the METAR box keeps its text.
  const std::string airport = Trim(host_.MonitoredAirport());
  if (airport.empty()) return;
  // Without a fetcher, the box is emptied rather than left showing an old METAR.
  if (!fetch_) {
    host_.SetMetarText({});
    return;
  }
  // The airport is captured by value so that the reply can be checked against the box as it reads
  // when the reply arrives.
  fetch_->FetchText(receiver_.get(), mod_.Server.Metar(airport), [this, airport](std::string metar) {
    // The reply belongs to the airport it was asked for; the user may have chosen another one meanwhile.
    if (Trim(host_.MonitoredAirport()) != airport) return;
    // Each newline becomes a blank, so a reply with several lines is shown as one line.
    for (char& c : metar)
      if (c == '\n') c = ' ';
    host_.SetMetarText(metar);
  });
}

void TUpdateCountdown::PostProcess() {
  if (!mod_.PostProcessingPending) return;
  // The flag is cleared before the run. A failing run is therefore not repeated, and a flag set
  // again during the run is picked up on a later tick.
  mod_.PostProcessingPending = false;
  Log("+ Post processing data");
  const long long start = TickCountMs();
  // Exceptions derived from std::exception are logged and swallowed so the tick finishes; other
  // exceptions are not caught here.
  try {
    host_.RunWeatherPostProcessing();
  } catch (const std::exception& e) {
    Log(std::string("+ Post processing data error: ") + e.what());
  }
  // The time logged is the difference between two TickCountMs readings taken around the run.
  Log("+ Post processing data total: " + std::to_string(TickCountMs() - start));
}

}  // namespace skyloom
