#pragma once
// UTC date-times as whole seconds since 1970-01-01 00:00:00, and the fixed "yyyymmddhhnn" texts of the
// flight data.
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/Error.h"

namespace skyloom {

using UtcSeconds = std::int64_t;
constexpr std::int64_t kSecondsPerDay = 86400;

class EConvertError : public Error {
 public:
  using Error::Error;
  const char* Subsystem() const noexcept override { return "conversion"; }
};

struct CivilTime {
  int year = 1970, month = 1, day = 1, hour = 0, minute = 0, second = 0;
};

bool IsValidCivil(const CivilTime& t);
UtcSeconds ToUtcSeconds(const CivilTime& t);
CivilTime ToCivil(UtcSeconds t);

// Characters 1-4 year, 5-6 month, 7-8 day, 9-10 hour, 11-12 minute; the rest is ignored.
// Throws EConvertError when the text is not a valid date-time.
UtcSeconds ParseDataTime(std::string_view text);

// Formats with the tokens yyyy, mm (month, or minutes right after hh), dd, hh, nn, ss; anything else is copied.
std::string FormatUtc(UtcSeconds t, std::string_view pattern);
// "hh:nn" of a duration's time of day (negative durations use their magnitude, as day fractions do).
std::string FormatDurationHHNN(std::int64_t seconds);

UtcSeconds NowUtc();

}  // namespace skyloom
