/*
 * Gives the map windows two readings of the process clock: a monotonic millisecond count for
 * time-outs, and the current UTC as fractional days in the engine's day count.
 */
#include "mapwin/MapClock.h"

#include <chrono>

namespace skyloom {

std::int64_t MapClock::NowMs() const {
  using namespace std::chrono;
  return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

double MapClock::UtcDays() const {
  using namespace std::chrono;
  // 1899-12-30 lies 25,569 days before the Unix epoch.
  const double unixDays = duration<double, std::ratio<86400>>(system_clock::now().time_since_epoch()).count();
  // Example: at the Unix epoch unixDays is 0.0, so the result is 25569.0.
  return unixDays + 25569.0;
}

MapClock& SystemMapClock() {
  static MapClock clock;
  return clock;
}

}  // namespace skyloom
