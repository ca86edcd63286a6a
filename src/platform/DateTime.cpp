/*
 * Converts between civil UTC date-times and signed seconds from 1970-01-01 through a day count:
 * ToUtcSeconds adds the time of day to DaysFromCivil, and ToCivil splits the seconds and inverts
 * that day count. ParseDataTime reads the flight-data text through Digits and IsValidCivil, and
 * the two formatters build texts from ToCivil's fields.
 */
#include "platform/DateTime.h"

#include <chrono>
#include <cstdio>

namespace skyloom {
namespace {

bool IsLeap(int y) { return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0; }

int DaysInMonth(int y, int m) {
  static const int days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  return m == 2 && IsLeap(y) ? 29 : days[m - 1];
}

// Days from 1970-01-01 of a proleptic Gregorian date (H. Hinnant's algorithm).
std::int64_t DaysFromCivil(int y, int m, int d) {
  // Counts January and February with the previous year, so each year starts in March and a leap
  // day falls at its end; the later steps rely on this shift.
  y -= m <= 2;
  // Rounds the era toward negative infinity, so years before 0 still give a year-of-era from 0 to
  // 399.
  const std::int64_t era = (y >= 0 ? y : y - 399) / 400;
  const unsigned yoe = static_cast<unsigned>(y - era * 400);
  const unsigned doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
  const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  return era * 146097 + static_cast<std::int64_t>(doe) - 719468;
}

int Digits(std::string_view s, std::size_t at, std::size_t n) {
  int v = 0;
  for (std::size_t i = at; i < at + n; ++i) {
    const char c = s[i];
    if (c < '0' || c > '9') throw EConvertError("'" + std::string(s) + "' is not a valid date and time");
    v = v * 10 + (c - '0');
  }
  return v;
}

}  // namespace

bool IsValidCivil(const CivilTime& t) {
  return t.year >= 1 && t.year <= 9999 && t.month >= 1 && t.month <= 12 && t.day >= 1 &&
         t.day <= DaysInMonth(t.year, t.month) && t.hour >= 0 && t.hour <= 23 && t.minute >= 0 && t.minute <= 59 &&
         t.second >= 0 && t.second <= 59;
}

UtcSeconds ToUtcSeconds(const CivilTime& t) {
  return DaysFromCivil(t.year, t.month, t.day) * kSecondsPerDay + t.hour * 3600 + t.minute * 60 + t.second;
}

CivilTime ToCivil(UtcSeconds t) {
  // Floor division: t = -1 gives days = -1 and secs = 86399, that is 1969-12-31 23:59:59, so secs
  // stays between 0 and 86399.
  std::int64_t days = t >= 0 ? t / kSecondsPerDay : -((-t + kSecondsPerDay - 1) / kSecondsPerDay);
  std::int64_t secs = t - days * kSecondsPerDay;
  days += 719468;
  const std::int64_t era = (days >= 0 ? days : days - 146096) / 146097;
  const unsigned doe = static_cast<unsigned>(days - era * 146097);
  const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const std::int64_t y = static_cast<std::int64_t>(yoe) + era * 400;
  const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const unsigned mp = (5 * doy + 2) / 153;
  CivilTime c;
  c.day = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
  c.month = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
  // Undoes the March-based year: January and February belong to the next calendar year.
  c.year = static_cast<int>(y + (c.month <= 2));
  c.hour = static_cast<int>(secs / 3600);
  c.minute = static_cast<int>(secs % 3600 / 60);
  c.second = static_cast<int>(secs % 60);
  return c;
}

UtcSeconds ParseDataTime(std::string_view text) {
  // The length check must come first because Digits reads indexes up to 11 without bounds checks;
  // "202403151230" then reads as 2024-03-15 12:30:00.
  if (text.size() < 12) throw EConvertError("'" + std::string(text) + "' is not a valid date and time");
  CivilTime t;
  t.year = Digits(text, 0, 4);
  t.month = Digits(text, 4, 2);
  t.day = Digits(text, 6, 2);
  t.hour = Digits(text, 8, 2);
  t.minute = Digits(text, 10, 2);
  t.second = 0;
  // Catches digit fields out of range, such as month 13 or "202302291200", since February 2023 has
  // 28 days.
  if (!IsValidCivil(t)) throw EConvertError("'" + std::string(text) + "' is not a valid date and time");
  return ToUtcSeconds(t);
}

std::string FormatUtc(UtcSeconds t, std::string_view pattern) {
  const CivilTime c = ToCivil(t);
  std::string out;
  char buf[8];
  bool afterHour = false;
  // afterHour survives copied characters, so in "hh:mm" the mm prints minutes, while in "hh dd mm"
  // the dd clears it and mm prints the month.
  for (std::size_t i = 0; i < pattern.size();) {
    auto rest = pattern.substr(i);
    if (rest.substr(0, 4) == "yyyy") {
      std::snprintf(buf, sizeof buf, "%04d", c.year); out += buf; i += 4; afterHour = false;
    } else if (rest.substr(0, 2) == "mm") {
      std::snprintf(buf, sizeof buf, "%02d", afterHour ? c.minute : c.month); out += buf; i += 2; afterHour = false;
    } else if (rest.substr(0, 2) == "dd") {
      std::snprintf(buf, sizeof buf, "%02d", c.day); out += buf; i += 2; afterHour = false;
    } else if (rest.substr(0, 2) == "hh") {
      std::snprintf(buf, sizeof buf, "%02d", c.hour); out += buf; i += 2; afterHour = true;
    } else if (rest.substr(0, 2) == "nn") {
      std::snprintf(buf, sizeof buf, "%02d", c.minute); out += buf; i += 2; afterHour = false;
    } else if (rest.substr(0, 2) == "ss") {
      std::snprintf(buf, sizeof buf, "%02d", c.second); out += buf; i += 2; afterHour = false;
    } else {
      out += pattern[i];
      ++i;
    }
  }
  return out;
}

std::string FormatDurationHHNN(std::int64_t seconds) {
  // Whole days are dropped: 90061 seconds (one day, 1 h, 1 min, 1 s) gives "01:01", and -3600
  // gives "01:00".
  if (seconds < 0) seconds = -seconds;
  seconds %= kSecondsPerDay;
  char buf[8];
  std::snprintf(buf, sizeof buf, "%02d:%02d", static_cast<int>(seconds / 3600), static_cast<int>(seconds % 3600 / 60));
  return buf;
}

UtcSeconds NowUtc() {
  using namespace std::chrono;
  return duration_cast<seconds>(system_clock::now().time_since_epoch()).count();
}

}  // namespace skyloom
