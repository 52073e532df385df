/*
 * Warns a linked station in a one-transmitter category when it changes band too early or works a
 * station that is no new multiplier. Both warnings first pass underTheRule, and neither returns
 * anything, so the caller goes on as before. The band time is worked out from the log itself, with
 * no timer kept.
 */
#include "desk/multi_one.h"

#include <chrono>

#include "desk/clock.h"
#include "desk/commands.h"
#include "desk/entry_screen.h"
#include "desk/logger.h"

namespace kalmo {

namespace {

constexpr long kMinutesOnBand = 10;

// Turns both texts into minutes since 1 January 1970, so that differences hold across midnight and
// the year's end: from 311223 2358 to 010124 0005 is 7 minutes.
std::optional<long> minutesOf(std::string_view date, std::string_view time) {
  auto number = [](std::string_view s, size_t at) -> int {
    if (s[at] < '0' || s[at] > '9' || s[at + 1] < '0' || s[at + 1] > '9') return -1;
    return (s[at] - '0') * 10 + (s[at + 1] - '0');
  };
  // The lengths must be checked before number is called, as it reads two characters without
  // looking at the size.
  if (date.size() != 6 || time.size() != 4) return std::nullopt;
  const int day = number(date, 0), month = number(date, 2), year = number(date, 4);
  const int hour = number(time, 0), minute = number(time, 2);
  if (day < 0 || month < 0 || year < 0 || hour < 0 || minute < 0) return std::nullopt;
  const std::chrono::year_month_day ymd{std::chrono::year(2000 + year),
                                        std::chrono::month(static_cast<unsigned>(month)),
                                        std::chrono::day(static_cast<unsigned>(day))};
  // Drops days the calendar does not have, such as 310424.
  if (!ymd.ok()) return std::nullopt;
  const long days = std::chrono::sys_days(ymd).time_since_epoch().count();
  return days * 24 * 60 + hour * 60L + minute;
}

bool underTheRule(const Logger& logger, StationRole role) {
  return logger.station.active() && logger.station.role == role &&
         isMultiOne(logger.params.category);
}

}  // namespace

bool isMultiOne(std::string_view category) {
  return category == "MULTI-SINGLE" || category == "MULTI-ONE";
}

// The result is negative when the second time is the earlier one.
std::optional<long> minutesBetween(std::string_view fromDate, std::string_view fromTime,
                                   std::string_view toDate, std::string_view toTime) {
  const std::optional<long> from = minutesOf(fromDate, fromTime), to = minutesOf(toDate, toTime);
  if (!from || !to) return std::nullopt;
  return *to - *from;
}

void warnEarlyBandChange(Logger& logger, Band band) {
  if (!underTheRule(logger, StationRole::kRunning)) return;
  // The first QSO of the latest run of QSOs on the band, wiped ones left out.
  const LogTable& log = logger.log;
  const QsoRecord* first = nullptr;
  // Walks back from the newest QSO and stops at the first one on another band. With 20, 40, 40 in
  // the log and 40 being left, first ends on the second QSO.
  for (int i = log.loggedCount(); i >= 1; --i) {
    if (log[i].isWiped()) continue;
    if (log[i].band != bandText(band)) break;
    first = &log[i];
  }
  if (first == nullptr) return;
  const std::optional<long> minutes = minutesBetween(first->qsoDate.str(), first->qsoTime.str(),
                                                     qsoDateNow(logger), qsoTimeNow(logger));
  // After 7 minutes the line asks for 3 more; at exactly 10 it stays silent, as it does when a
  // date or time cannot be read.
  if (!minutes || *minutes >= kMinutesOnBand) return;
  showStatusLine(logger, kStatusRow,
                 "MULTI-ONE: " + std::to_string(kMinutesOnBand - *minutes) + " min more on " +
                     std::string(bandText(band)) + "m !");
}

void warnNotNewMultiplier(Logger& logger, bool isNew) {
  if (isNew || !underTheRule(logger, StationRole::kMultiplier)) return;
  showStatusLine(logger, kStatusRow,
                 "MULTI-ONE: not new on " + std::string(bandText(logger.desk.currentBand)) + "m !");
}

}  // namespace kalmo
