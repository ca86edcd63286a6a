/*
 * Finds weekdays, and the first Sunday or last given weekday of a month, by converting each
 * candidate date to UTC seconds and counting whole days from 1970-01-01.
 */
#include "refdata/CalendarRules.h"

namespace skyloom {
namespace {

int DaysInMonth(int year, int month) {
  static constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
  return month == 2 && leap ? 29 : kDays[month - 1];
}

CivilTime Date(int year, int month, int day) { return CivilTime{year, month, day, 0, 0, 0}; }

}  // namespace

int WeekdayOf(int year, int month, int day) {
  const std::int64_t seconds = ToUtcSeconds(Date(year, month, day));
  // Floor division keeps dates before 1970 right. For example, 1969-12-31 gives day -1 and weekday
  // ((3 % 7) + 7) % 7 + 1 = 4, Wednesday.
  const std::int64_t days = seconds / kSecondsPerDay - (seconds % kSecondsPerDay < 0 ? 1 : 0);
  // 1970-01-01 was a Thursday (5).
  const std::int64_t w = ((days + 4) % 7 + 7) % 7;
  return static_cast<int>(w) + 1;
}

CivilTime LastWeekdayOfMonth(int month, int year, int weekday) {
  int day = DaysInMonth(year, month);
  while (day > 1 && WeekdayOf(year, month, day) != weekday) --day;
  return Date(year, month, day);
}

CivilTime FirstSundayOfMonth(int month, int year) {
  int day = 1;
  while (WeekdayOf(year, month, day) != kSunday) ++day;
  return Date(year, month, day);
}

}  // namespace skyloom
