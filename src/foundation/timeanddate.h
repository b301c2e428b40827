#pragma once
// Day arithmetic for the calendar; a day number counts days since 1970-01-01.
#include <cstdint>

class TimeAndDate {
 public:
  // (t + the local offset from UTC at t) / 86400; 0 with a log line when t cannot be converted.
  static int32_t LocalDayFromTimeStamp(int64_t t);
  static int32_t Today();
  // The first day of the week holding the day (Sunday first, else Monday first).
  static int32_t FirstDayOfWeek(int32_t day, bool sundayFirst);
  // 0 = January.
  static int32_t MonthOfDay(int32_t day);
  // 1..31.
  static int32_t DayOfMonth(int32_t day);
};
