#pragma once
// Calendar days that daylight-saving seasons start and end on. Weekdays are numbered Sunday 1 to Saturday 7.
#include "platform/DateTime.h"

namespace skyloom {

constexpr int kSunday = 1;
constexpr int kSaturday = 7;

// Weekday (Sunday 1 .. Saturday 7) of a civil date.
int WeekdayOf(int year, int month, int day);
// The last `weekday` of the month, at 00:00 (searched back from the month's last day).
CivilTime LastWeekdayOfMonth(int month, int year, int weekday);
// The first Sunday of the month, at 00:00.
CivilTime FirstSundayOfMonth(int month, int year);

}  // namespace skyloom
