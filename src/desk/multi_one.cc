/*
 * Turns the ten-minute stay into a deadline kept in the station state: warnEarlyBandChange finds
 * the start of the stay in the log and stores the deadline with its band, and
 * refreshEarlyBandChange words the warning again from those two values and the clock, without
 * reading the log.
 */
#include "desk/multi_one.h"

#include "contest/record_time.h"
#include "desk/clock.h"
#include "desk/logger.h"
#include "desk/station_sync.h"

namespace kalmo {

namespace {

constexpr long kMinutesOnBand = 10;

// The warning of the latest band change as it holds now: the minutes that
// were left on its band; none once they are over.
std::string earlyBandChangeWarning(Logger& logger) {
  const StationState& station = logger.station;
  const std::optional<long> now = recordMinutes(qsoDateNow(logger), qsoTimeNow(logger));
  // The deadline minute itself is already free: after a first QSO at 1200, 1207 gives "3 min more"
  // and 1210 gives no text.
  if (!now || *now >= station.bandChangeUntil) return {};
  return "MULTI-ONE: " + std::to_string(station.bandChangeUntil - *now) + " min more on " +
         station.bandChangeBand + "m !";
}

bool underTheRule(const Logger& logger, StationRole role) {
  return logger.station.active() && logger.station.role == role &&
         isMultiOne(logger.params.category);
}

}  // namespace

bool isMultiOne(std::string_view category) {
  return category == "MULTI-SINGLE" || category == "MULTI-ONE";
}

std::optional<long> minutesBetween(std::string_view fromDate, std::string_view fromTime,
                                   std::string_view toDate, std::string_view toTime) {
  const std::optional<long> from = recordMinutes(fromDate, fromTime),
                            to = recordMinutes(toDate, toTime);
  if (!from || !to) return std::nullopt;
  return *to - *from;
}

void warnEarlyBandChange(Logger& logger, Band band) {
  if (!underTheRule(logger, StationRole::kRunning)) return;
  // The first QSO of the latest run of QSOs on the band, wiped ones left out.
  const LogTable& log = logger.log;
  const QsoRecord* first = nullptr;
  // Goes back from the newest QSO, moving first along until another band ends the run: with 20,
  // 40, 20, 20 logged and 20 being left, first ends on record 3.
  for (int i = log.loggedCount(); i >= 1; --i) {
    // Tested before the band, so a wiped QSO on another band does not end the run.
    if (log[i].isWiped()) continue;
    if (log[i].band != bandText(band)) break;
    first = &log[i];
  }
  StationState& station = logger.station;
  const std::optional<long> start =
      first ? recordMinutes(first->qsoDate.str(), first->qsoTime.str()) : std::nullopt;
  // Band and deadline are set before the text is made, which reads both.
  station.bandChangeBand = bandText(band);
  station.bandChangeUntil = start ? *start + kMinutesOnBand : 0;
  const std::string warning = earlyBandChangeWarning(logger);
  if (warning.empty())
    station.bandChangeNotice.withdraw(logger);
  else
    station.bandChangeNotice.show(logger, warning);
}

void refreshEarlyBandChange(Logger& logger) {
  logger.station.bandChangeNotice.refresh(logger, earlyBandChangeWarning(logger));
}

void warnNotNewMultiplier(Logger& logger, bool isNew) {
  if (isNew || !underTheRule(logger, StationRole::kMultiplier)) return;
  logger.station.multiplierNotice.show(
      logger, "MULTI-ONE: not new on " + std::string(bandText(logger.desk.currentBand)) + "m !");
}

}  // namespace kalmo
