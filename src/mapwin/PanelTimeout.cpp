/*
 * Restart stamps the clock's current milliseconds; elapsed time counts from that stamp and reads
 * zero while stopped.
 */
#include "mapwin/PanelTimeout.h"

#include "mapwin/MapClock.h"

namespace skyloom {

void PanelTimeout::Restart() {
  start_ = clock_->NowMs();
  running_ = true;
}

std::int64_t PanelTimeout::ElapsedMs() const { return running_ ? clock_->NowMs() - start_ : 0; }

}  // namespace skyloom
