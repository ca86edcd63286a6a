#pragma once
// The clock the map windows measure panel time-outs and draw the night shade by; tests set their own.
#include <cstdint>

namespace skyloom {

class MapClock {
 public:
  virtual ~MapClock() = default;
  // Milliseconds of a monotonic clock.
  virtual std::int64_t NowMs() const;
  // Universal time as days since 1899-12-30 (the engine's night shade takes it).
  virtual double UtcDays() const;
};

// The process clock (steady time, system UTC).
MapClock& SystemMapClock();

// A clock that only moves when told to.
class ManualMapClock : public MapClock {
 public:
  std::int64_t NowMs() const override { return ms; }
  double UtcDays() const override { return days; }
  void Advance(std::int64_t byMs) { ms += byMs; }
  std::int64_t ms = 0;
  double days = 45000.5;  // 2023-03-15 12:00 UTC
};

}  // namespace skyloom
