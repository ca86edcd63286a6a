#pragma once
// The countdown counter: seconds since the last download request, 0 to 30 (30: a download is due). Two
// threads write it: the main thread's tick counts it up and resets it after a request; the download worker
// sets the retry value after a failed cycle. Every change is therefore a single atomic operation; in
// particular the tick is a compare-and-swap, so a retry set between the tick's read and its write is never
// overwritten with the tick's stale count (that lost update used to put the retry 24 s away instead of 10 s).
#include <atomic>

namespace skyloom {

class CountdownCounter {
 public:
  static constexpr int kDue = 30;
  // After a failed or invalid download: the next attempt comes 10 seconds later.
  static constexpr int kRetry = 20;

  int Value() const { return value_.load(); }
  // Adds one second unless the count is full; returns the count after the tick.
  int Tick() {
    int v = value_.load();
    while (v < kDue && !value_.compare_exchange_weak(v, v + 1)) {
    }
    return v < kDue ? v + 1 : v;
  }
  // A download was requested: a full count starts again at 0. False (and no change) when the count is not full,
  // which happens when a retry was set meanwhile.
  bool RestartIfDue() {
    int due = kDue;
    return value_.compare_exchange_strong(due, 0);
  }
  void ScheduleRetry() { value_.store(kRetry); }
  void Set(int seconds) { value_.store(seconds); }

 private:
  std::atomic<int> value_{0};
};

}  // namespace skyloom
