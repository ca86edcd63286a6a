#pragma once
// The base data module: the reference tables and image lists for the whole run, and the three timers of the
// main loop (Timer_seg: the one-second countdown tick; Timer_decseg: map auto-rotation every 100 ms;
// Timer_tip: the one-shot deferred start 50 ms after creation).
#include <QObject>
#include <QTimer>
#include <memory>
#include <string>

#include "refdata/ReferenceData.h"

namespace skyloom {

class Tbasemodu : public QObject {
  Q_OBJECT
 public:
  // Opens the reference data of `dataDir`; throws RefDataError when a required file is missing.
  Tbasemodu(const std::string& dataDir, StatusSink* status, QObject* parent = nullptr);

  ReferenceData& Reference() { return *reference_; }

  QTimer Timer_seg;
  QTimer Timer_decseg;
  QTimer Timer_tip;

  // The countdown tick in milliseconds: 1000, or $SKYLOOM_TICK_MS (10 to 1000) so that the end-to-end tests
  // run the countdown without waiting 30 real seconds.
  static int TickIntervalMs();

 private:
  std::unique_ptr<ReferenceData> reference_;
};

}  // namespace skyloom
