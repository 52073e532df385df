/*
 * Turns a record's date and time texts into minutes, checking the digits first and then the
 * calendar.
 */
#include "contest/record_time.h"

#include <chrono>

#include "record/qso_record.h"

namespace kalmo {

namespace {

// The two digits at at as a number, -1 when they are not digits.
int twoDigits(std::string_view text, size_t at) {
  // Reads without a bounds check, so at + 1 must lie inside the text; recordMinutes checks both
  // lengths before it calls.
  const char a = text[at], b = text[at + 1];
  if (a < '0' || a > '9' || b < '0' || b > '9') return -1;
  return (a - '0') * 10 + (b - '0');
}

}  // namespace

std::optional<long> recordMinutes(std::string_view date, std::string_view time) {
  if (date.size() != 6 || time.size() != 4) return std::nullopt;
  const int day = twoDigits(date, 0), month = twoDigits(date, 2), year = twoDigits(date, 4);
  const int hour = twoDigits(time, 0), minute = twoDigits(time, 2);
  if (day < 0 || month < 0 || year < 0 || hour < 0 || hour > 23 || minute < 0 || minute > 59)
    return std::nullopt;
  const std::chrono::year_month_day ymd{std::chrono::year(storedCentury(year) + year),
                                        std::chrono::month(static_cast<unsigned>(month)),
                                        std::chrono::day(static_cast<unsigned>(day))};
  // Month 13 or 31 February passes the digit test and is refused only here.
  if (!ymd.ok()) return std::nullopt;
  const long days = std::chrono::sys_days(ymd).time_since_epoch().count();
  // One day after the epoch at 01:05 gives 1440 + 60 + 5 = 1505.
  return days * 24 * 60 + hour * 60L + minute;
}

}  // namespace kalmo
