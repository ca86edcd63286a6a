#pragma once
// Local time of a position from the reference polygons: the time-zone polygon gives the standard offset, the
// country and state polygons and the daylight-saving list decide whether daylight saving applies. Offsets are
// whole seconds *west* of UTC (local time = UTC - offset). "Now" is always passed in: the rules are judged at
// that instant, in the calendar year of that instant.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "platform/DateTime.h"
#include "refdata/DaylightSavingList.h"
#include "refdata/GUPoint.h"

namespace skyloom {

class PositionLookup;
class ReferenceData;

constexpr std::int64_t kSecondsPerHour = 3600;

// The offset of a position and whether a summer hour is part of it (daylight saving, or the summer hour of
// the "9" zone and of the far north-west Pacific).
struct ZoneOffset {
  std::int64_t seconds = 0;
  bool summer = false;
};

class LocalTimeRules {
 public:
  // `lookup` must outlive the rules; `daylightSavingPath` is the home folder's "data/D007.dat".
  LocalTimeRules(PositionLookup& lookup, std::string daylightSavingPath);

  // One hour when daylight saving is in force at the position at `now`, else 0.
  std::int64_t DaylightSavingOffset(const GUPoint& position, UtcSeconds now);
  // Seconds west of UTC; any failure of a look-up gives 0.
  std::int64_t TimeZoneOffset(const GUPoint& position, UtcSeconds now) { return ZoneOffsetAt(position, now).seconds; }
  ZoneOffset ZoneOffsetAt(const GUPoint& position, UtcSeconds now);
  // `utc` in the local time of the position (the result is a "UTC-like" count to format as a wall clock).
  UtcSeconds LocalTimeAt(const GUPoint& position, UtcSeconds utc, UtcSeconds now) {
    return utc - TimeZoneOffset(position, now);
  }

  PositionLookup& Lookup() { return lookup_; }

 private:
  ZoneOffset ZoneOffsetUnguarded(const GUPoint& position, UtcSeconds now);

  PositionLookup& lookup_;
  DaylightSavingList list_;
};

// `utc` at the airport whose IDENT4 is `ident`; nothing when the airport is unknown.
std::optional<UtcSeconds> LocalTimeAtAirport(LocalTimeRules& rules, const ReferenceData& reference,
                                             std::string_view ident, UtcSeconds utc, UtcSeconds now);
// The actual departure ("yyyymmddhhnn" text of the record) in the origin's local time, and the estimated
// arrival in the destination's; nothing when the time is no valid date-time or the airport is unknown.
std::optional<UtcSeconds> LocalActualDeparture(LocalTimeRules& rules, const ReferenceData& reference,
                                               std::string_view actualDeparture, std::string_view origin,
                                               UtcSeconds now);
std::optional<UtcSeconds> LocalEstimatedArrival(LocalTimeRules& rules, const ReferenceData& reference,
                                                std::string_view estimatedArrival, std::string_view destination,
                                                UtcSeconds now);

}  // namespace skyloom
