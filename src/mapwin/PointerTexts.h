#pragma once
// The pointer's texts from the place and local-time code: coordinate texts for the status line and the navaid
// box, and the flight bar's local departure and arrival times. The client, skyloom-tool and the benchmarks
// wire their pointer through here, so all of them show the same texts.
#include <functional>

#include "platform/DateTime.h"

namespace skyloom {

class LocalTimeRules;
class MapPointer;
class ReferenceData;

// Sets the pointer's reference data and text hooks. The local times are those of the record's line in the
// pointer's store (read at each call, so a later store works too) at the airports of `reference`, with the
// rules judged at `clock()`. `reference`, `rules` and `pointer` must outlive the hooks.
void WirePointerTexts(MapPointer& pointer, const ReferenceData& reference, LocalTimeRules& rules,
                      std::function<UtcSeconds()> clock = NowUtc);

}  // namespace skyloom
