/*
 * Builds the base data module: the reference data is opened at once, and the three main-loop
 * timers get their names and intervals but are not started here.
 */
#include "app/Tbasemodu.h"

#include <cstdlib>

#include "platform/Text.h"

namespace skyloom {

int Tbasemodu::TickIntervalMs() {
  if (const char* v = std::getenv("SKYLOOM_TICK_MS")) {
    // An unset, unparsable or out-of-range value (say 5 or 2000) falls back to the one-second
    // tick.
    if (auto ms = ParseInteger(v); ms && *ms >= 10 && *ms <= 1000) return static_cast<int>(*ms);
  }
  return 1000;
}

Tbasemodu::Tbasemodu(const std::string& dataDir, StatusSink* status, QObject* parent)
    : QObject(parent), reference_(std::make_unique<ReferenceData>(dataDir, status)) {
  setObjectName("basemodu");
  reference_->DataModuleCreate();
  Timer_seg.setObjectName("Timer_seg");
  Timer_seg.setInterval(TickIntervalMs());
  Timer_decseg.setObjectName("Timer_decseg");
  Timer_decseg.setInterval(100);
  Timer_tip.setObjectName("Timer_tip");
  Timer_tip.setInterval(50);
  Timer_tip.setSingleShot(true);
}

}  // namespace skyloom
