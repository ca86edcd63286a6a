/*
 * Fills a MapPointer's text hooks. Coordinates go straight to the shared coordinate formatters.
 * Both local-time hooks share one lambda that reads the pointer's current store and converts the
 * record's UTC time at its airport with the given rules, formatting the result as hh:nn.
 */
#include "mapwin/PointerTexts.h"

#include <string>

#include "flightdata/FlightStore.h"
#include "mapwin/MapPointer.h"
#include "refdata/CoordinateText.h"
#include "refdata/LocalTime.h"
#include "refdata/ReferenceData.h"

namespace skyloom {

void WirePointerTexts(MapPointer& pointer, const ReferenceData& reference, LocalTimeRules& rules,
                      std::function<UtcSeconds()> clock) {
  pointer.referenceData = &reference;
  PointerTextHooks& hooks = pointer.hooks;
  hooks.LatitudeText = [](double degrees) { return LatitudeText(degrees); };
  hooks.LongitudeText = [](double degrees) { return LongitudeText(degrees); };
  // The lambda holds references to the pointer, the reference data and the rules, and it owns the
  // moved clock; each hook gets its own copy of it.
  const auto localTime = [&pointer, &reference, &rules, clock = std::move(clock)](int line,
                                                                                  bool departure) -> std::string {
    const FlightStore* store = pointer.store;
    // No store or a line outside the store gives empty text, which the flight bar leaves out.
    if (!store || line < 0 || line >= store->Count()) return {};
    const UtcSeconds now = clock();
    const auto t = departure
                       ? LocalActualDeparture(rules, reference, store->ActualDeparture(line), store->Origin(line), now)
                       : LocalEstimatedArrival(rules, reference, store->EstimatedArrival(line),
                                               store->Destination(line), now);
    // No local time from the conversion also reads as empty.
    return t ? FormatUtc(*t, "hh:nn") : std::string();
  };
  hooks.LocalActualDeparture = [localTime](int line) { return localTime(line, true); };
  hooks.LocalEstimatedArrival = [localTime](int line) { return localTime(line, false); };
}

}  // namespace skyloom
