#include "flightdata/UpdateCountdown.h"

#include <exception>

#include "platform/DebugLog.h"
#include "platform/HttpFetch.h"
#include "platform/Text.h"

namespace skyloom {

std::string CountdownText(int counter) {
  int left = kCountdownSeconds - counter;
  if (left < 0) left = 0;
  return ZeroPad(left / 60, 2) + ":" + ZeroPad(left % 60, 2) + " to Next Update ";
}

std::string ClockText(UtcSeconds t) { return FormatUtc(t, "hh:nn:ss yyyy/mm/dd") + " UTC    "; }

void TUpdateCountdown::Timer_seg() {
  if (host_.ConnectionDialogVisible()) {
    mod_.CountdownCounter = 0;
    host_.SetStatusPanel(3, "");
  } else if (!host_.DownloadInternetDataChecked()) {
    host_.SetStatusPanel(3, "Internet Updates Off");
  } else {
    if (!host_.DoUpdatesChecked()) return;
    int counter = mod_.CountdownCounter;
    if (counter < kCountdownSeconds) mod_.CountdownCounter = ++counter;
    host_.SetStatusPanel(3, CountdownText(counter));
    if (counter > kCountdownSeconds - 1 && !mod_.DownloadRequest) {
      mod_.CountdownCounter = 0;
      host_.RequestDownload();
      RefreshMetar();
    }
    PostProcess();
  }
  lastTick_ = host_.CurrentUtc();
  host_.SetStatusPanel(4, ClockText(lastTick_));
}

void TUpdateCountdown::RefreshMetar() {
  const std::string airport = Trim(host_.MonitoredAirport());
  if (airport.empty()) return;
  std::string metar = fetcher_ ? fetcher_->FetchText(mod_.Server.Metar(airport)) : std::string();
  for (char& c : metar)
    if (c == '\n') c = ' ';
  host_.SetMetarText(metar);
}

void TUpdateCountdown::PostProcess() {
  if (!mod_.PostProcessingPending) return;
  mod_.PostProcessingPending = false;
  Log("+ Post processing data");
  const long long start = TickCountMs();
  try {
    host_.RunWeatherPostProcessing();
  } catch (const std::exception& e) {
    Log(std::string("+ Post processing data error: ") + e.what());
  }
  Log("+ Post processing data total: " + std::to_string(TickCountMs() - start));
}

}  // namespace skyloom
