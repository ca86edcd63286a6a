#pragma once
// Timer1 of a map window: how long an information panel has been shown. The navaid box goes after 5 seconds,
// the flight bar after 10, measured on a clock (tests set their own) rather than by counting timer ticks.
#include <cstdint>

namespace skyloom {

class MapClock;

class PanelTimeout {
 public:
  static constexpr std::int64_t NAVAID_PANEL_MS = 5000;
  static constexpr std::int64_t FLIGHT_PANEL_MS = 10000;

  explicit PanelTimeout(const MapClock& clock) : clock_(&clock) {}
  // Reset and enable (tag 0).
  void Restart();
  void Stop() { running_ = false; }
  bool Running() const { return running_; }
  std::int64_t ElapsedMs() const;
  // While running: more than 5 s (navaid box) / more than 10 s (flight bar) have passed.
  bool NavaidPanelExpired() const { return running_ && ElapsedMs() > NAVAID_PANEL_MS; }
  bool FlightPanelExpired() const { return running_ && ElapsedMs() > FLIGHT_PANEL_MS; }

 private:
  const MapClock* clock_;
  bool running_ = false;
  std::int64_t start_ = 0;
};

}  // namespace skyloom
