#include "refdata/LocalTime.h"

#include <charconv>
#include <cmath>

#include "platform/DebugLog.h"
#include "refdata/CalendarRules.h"
#include "refdata/PositionLookup.h"
#include "refdata/ReferenceData.h"

namespace skyloom {
namespace {

// How a season boundary is named: a fixed day, the first Sunday or the last given weekday of a month.
struct SeasonDay {
  enum Kind { Fixed, FirstSunday, LastWeekday } kind;
  int month;
  int dayOrWeekday;  // day of month for Fixed, weekday for LastWeekday
};

// One row per rule: the rule line it belongs to ("" = every other line of that hemisphere), the hemisphere,
// the start in year Y and the end in year Y (northern) or Y + 1 (southern).
struct SeasonRule {
  const char* line;
  bool southern;
  bool observed;
  SeasonDay start, end;
};

constexpr SeasonRule kSeasons[] = {
    {"USA", false, true, {SeasonDay::FirstSunday, 4, 0}, {SeasonDay::LastWeekday, 10, kSunday}},
    {"CANADA", false, true, {SeasonDay::FirstSunday, 4, 0}, {SeasonDay::LastWeekday, 10, kSunday}},
    {"", false, true, {SeasonDay::LastWeekday, 3, kSunday}, {SeasonDay::LastWeekday, 10, kSunday}},
    {"AUSTRALIA", true, true, {SeasonDay::LastWeekday, 10, kSaturday}, {SeasonDay::LastWeekday, 3, kSaturday}},
    {"BRAZIL", true, true, {SeasonDay::Fixed, 10, 15}, {SeasonDay::Fixed, 2, 15}},
    {"CHILE", true, true, {SeasonDay::Fixed, 10, 12}, {SeasonDay::Fixed, 3, 14}},
    {"NEW ZEALAND", true, true, {SeasonDay::Fixed, 10, 4}, {SeasonDay::Fixed, 3, 20}},
    {"", true, false, {}, {}},
};

// States of countries with a rule of their own that keep standard time all year.
struct StandardTimeState {
  const char* line;
  const char* state;
};
constexpr StandardTimeState kStandardTimeStates[] = {
    {"USA", "Arizona"},         {"USA", "Hawaii"},
    {"CANADA", "Saskatchewan"}, {"AUSTRALIA", "Western Australia"},
    {"AUSTRALIA", "Northern Territory"}, {"AUSTRALIA", "Queensland"},
};

UtcSeconds DayStart(const SeasonDay& d, int year) {
  CivilTime t;
  switch (d.kind) {
    case SeasonDay::Fixed: t = CivilTime{year, d.month, d.dayOrWeekday, 0, 0, 0}; break;
    case SeasonDay::FirstSunday: t = FirstSundayOfMonth(d.month, year); break;
    case SeasonDay::LastWeekday: t = LastWeekdayOfMonth(d.month, year, d.dayOrWeekday); break;
  }
  return ToUtcSeconds(t);
}

const SeasonRule& RuleFor(const std::string& line, bool southern) {
  for (const SeasonRule& r : kSeasons)
    if (r.southern == southern && line == r.line) return r;
  for (const SeasonRule& r : kSeasons)
    if (r.southern == southern && *r.line == '\0') return r;
  return kSeasons[0];  // unreachable: each hemisphere has a default row
}

bool InSeason(const SeasonRule& rule, int year, UtcSeconds now) {
  const int endYear = rule.southern ? year + 1 : year;
  return DayStart(rule.start, year) <= now && now < DayStart(rule.end, endYear);
}

// The summer hour of the "9" zone and of the north-west Pacific: first Sunday of April to last Sunday of October.
bool InNorthernSummerWindow(UtcSeconds now) {
  const int y = ToCivil(now).year;
  return DayStart({SeasonDay::FirstSunday, 4, 0}, y) <= now &&
         now < DayStart({SeasonDay::LastWeekday, 10, kSunday}, y);
}

std::optional<std::int64_t> WholeNumber(std::string_view text) {
  while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
  while (!text.empty() && (text.back() == ' ' || text.back() == '\r')) text.remove_suffix(1);
  if (!text.empty() && text.front() == '+') text.remove_prefix(1);
  std::int64_t v = 0;
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
  if (ec != std::errc() || end != text.data() + text.size() || text.empty()) return std::nullopt;
  if (v < -48 || v > 48) return std::nullopt;  // no zone lies two days away
  return v;
}

}  // namespace

LocalTimeRules::LocalTimeRules(PositionLookup& lookup, std::string daylightSavingPath)
    : lookup_(lookup), list_(std::move(daylightSavingPath)) {}

std::int64_t LocalTimeRules::DaylightSavingOffset(const GUPoint& position, UtcSeconds now) {
  const std::optional<std::string> line = list_.RuleLine(lookup_.CountryTitle(position));
  if (!line) return 0;
  bool ownStateRule = false;
  for (const StandardTimeState& s : kStandardTimeStates) ownStateRule = ownStateRule || *line == s.line;
  if (ownStateRule) {
    const std::string state = lookup_.StateTitle(position);
    for (const StandardTimeState& s : kStandardTimeStates)
      if (*line == s.line && state.find(s.state) != std::string::npos) return 0;
  }
  const bool southern = position.Lat < 1;
  const SeasonRule& rule = RuleFor(*line, southern);
  if (!rule.observed) return 0;
  const int year = ToCivil(now).year;
  // A southern season spans the new year: the one that began last year is still running until its end.
  const bool on = InSeason(rule, year, now) || (rule.southern && InSeason(rule, year - 1, now));
  return on ? kSecondsPerHour : 0;
}

ZoneOffset LocalTimeRules::ZoneOffsetUnguarded(const GUPoint& position, UtcSeconds now) {
  if (const std::optional<std::string> title = lookup_.TimeZoneTitle(position)) {
    if (*title == "9") {
      const bool summer = InNorthernSummerWindow(now);
      return {(summer ? 8 : 9) * kSecondsPerHour, summer};
    }
    const std::optional<std::int64_t> hours = WholeNumber(*title);
    if (!hours) return {};
    const std::int64_t dst = DaylightSavingOffset(position, now);
    return {*hours * kSecondsPerHour - dst, dst != 0};
  }
  const double lon = GUToDegrees(position.Long);
  const double lat = GUToDegrees(position.Lat);
  if (lon > -180 && lon < -140 && lat > 45) {
    const bool summer = InNorthernSummerWindow(now);
    return {(summer ? 8 : 9) * kSecondsPerHour, summer};
  }
  // A nautical zone: whole hours of 15 degrees, truncated towards zero.
  return {-static_cast<std::int64_t>(std::trunc(lon / 15)) * kSecondsPerHour, false};
}

ZoneOffset LocalTimeRules::ZoneOffsetAt(const GUPoint& position, UtcSeconds now) {
  try {
    return ZoneOffsetUnguarded(position, now);
  } catch (...) {
    LogCaught("TimeZoneOffset");
    return {};
  }
}

std::optional<UtcSeconds> LocalTimeAtAirport(LocalTimeRules& rules, const ReferenceData& reference,
                                             std::string_view ident, UtcSeconds utc, UtcSeconds now) {
  if (!reference.FindAirport(ident)) return std::nullopt;
  return rules.LocalTimeAt(reference.AirportPosition(ident), utc, now);
}

namespace {

std::optional<UtcSeconds> LocalOfText(LocalTimeRules& rules, const ReferenceData& reference, std::string_view time,
                                      std::string_view ident, UtcSeconds now) {
  UtcSeconds utc;
  try {
    utc = ParseDataTime(time);
  } catch (const EConvertError&) {
    return std::nullopt;
  }
  return LocalTimeAtAirport(rules, reference, ident, utc, now);
}

}  // namespace

std::optional<UtcSeconds> LocalActualDeparture(LocalTimeRules& rules, const ReferenceData& reference,
                                               std::string_view actualDeparture, std::string_view origin,
                                               UtcSeconds now) {
  return LocalOfText(rules, reference, actualDeparture, origin, now);
}

std::optional<UtcSeconds> LocalEstimatedArrival(LocalTimeRules& rules, const ReferenceData& reference,
                                                std::string_view estimatedArrival, std::string_view destination,
                                                UtcSeconds now) {
  return LocalOfText(rules, reference, estimatedArrival, destination, now);
}

}  // namespace skyloom
