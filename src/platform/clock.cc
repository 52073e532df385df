/*
 * Converts between time points and UTC calendar fields, and turns a requested time or date into a
 * stored offset. setTime and setDate start from now(), overwrite just their own fields and keep
 * the distance from systemNow(), so each preserves what the other set. Both test their ranges
 * first, and a refusal leaves offset_ as it was.
 */
#include "platform/clock.h"

#include <ctime>

namespace platform {

DateTime toDateTime(std::chrono::system_clock::time_point t) {
  using namespace std::chrono;
  auto ms = duration_cast<milliseconds>(t.time_since_epoch()).count();
  // Rounding down, not towards zero, puts an instant before 1970 on its own day instead of the
  // following one.
  auto days = sys_days{floor<std::chrono::days>(t)};
  year_month_day ymd{days};
  auto msOfDay = ms - duration_cast<milliseconds>(days.time_since_epoch()).count();
  DateTime d;
  d.year = static_cast<int>(ymd.year());
  d.month = static_cast<int>(static_cast<unsigned>(ymd.month()));
  d.day = static_cast<int>(static_cast<unsigned>(ymd.day()));
  d.hour = static_cast<int>(msOfDay / 3600000);
  d.minute = static_cast<int>(msOfDay / 60000 % 60);
  d.second = static_cast<int>(msOfDay / 1000 % 60);
  // For 12:34:56.789 msOfDay is 45296789, which gives 78 here; the last millisecond digit is
  // dropped.
  d.hundredths = static_cast<int>(msOfDay / 10 % 100);
  return d;
}

std::chrono::system_clock::time_point fromDateTime(const DateTime& d) {
  using namespace std::chrono;
  sys_days days = year{d.year} / month{static_cast<unsigned>(d.month)} / day{static_cast<unsigned>(d.day)};
  return system_clock::time_point{days} + hours{d.hour} + minutes{d.minute} + seconds{d.second} +
         milliseconds{d.hundredths * 10};
}

bool Clock::setTime(int hour, int minute, int second, int hundredths) {
  if (hour < 0 || hour > 23 || minute < 0 || minute > 59 || second < 0 || second > 59 ||
      hundredths < 0 || hundredths > 99)
    return false;
  DateTime target = now();
  target.hour = hour;
  target.minute = minute;
  target.second = second;
  target.hundredths = hundredths;
  offset_ = std::chrono::duration_cast<std::chrono::milliseconds>(fromDateTime(target) - systemNow());
  return true;
}

bool Clock::setDate(int year, int month, int day) {
  using namespace std::chrono;
  year_month_day ymd{std::chrono::year{year}, std::chrono::month{static_cast<unsigned>(month)},
                     std::chrono::day{static_cast<unsigned>(day)}};
  // ok() adds the calendar's own rule: 31 April is refused, and so is 29 February 2023.
  if (year < 1980 || year > 2099 || month < 1 || month > 12 || day < 1 || !ymd.ok()) return false;
  DateTime target = now();
  target.year = year;
  target.month = month;
  target.day = day;
  offset_ = duration_cast<milliseconds>(fromDateTime(target) - systemNow());
  return true;
}

}  // namespace platform
