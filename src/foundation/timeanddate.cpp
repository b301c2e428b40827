/*
 * Turns timestamps into local day numbers, and reads the week start, month and day of month of a
 * day number in UTC through gmtime_r.
 */
#include "foundation/timeanddate.h"

#include <ctime>

#include "foundation/log.h"

namespace {
bool UtcFields(int32_t day, std::tm& out) {
  std::time_t t = static_cast<std::time_t>(day) * 86400 + 10;
  return gmtime_r(&t, &out) != nullptr;
}
}  // namespace

int32_t TimeAndDate::LocalDayFromTimeStamp(int64_t t) {
  std::time_t tt = static_cast<std::time_t>(t);
  std::tm local{};
  if (localtime_r(&tt, &local) == nullptr) {
    LOG_WARNING << "Invalid timestamp in TimeAndDate::LocalDayFromTimeStamp";
    return 0;
  }
  // The offset in force at t, daylight saving included.
  int64_t offset = local.tm_gmtoff;
  // Example: with an offset of +3600, t = 82800 (23:00 UTC on day 0) gives (82800 + 3600) / 86400
  // = 1.
  return static_cast<int32_t>((t + offset) / 86400);
}

int32_t TimeAndDate::Today() { return LocalDayFromTimeStamp(static_cast<int64_t>(std::time(nullptr))); }

int32_t TimeAndDate::FirstDayOfWeek(int32_t day, bool sundayFirst) {
  std::tm tm{};
  if (!UtcFields(day, tm)) return day;
  // tm_wday is 0 for Sunday; day 0, a Thursday, gives -4 Sunday first and -3 Monday first.
  if (sundayFirst) return day - tm.tm_wday;
  return day - (tm.tm_wday == 0 ? 6 : tm.tm_wday - 1);
}

int32_t TimeAndDate::MonthOfDay(int32_t day) {
  std::tm tm{};
  return UtcFields(day, tm) ? tm.tm_mon : 0;
}

int32_t TimeAndDate::DayOfMonth(int32_t day) {
  std::tm tm{};
  return UtcFields(day, tm) ? tm.tm_mday : 1;
}
