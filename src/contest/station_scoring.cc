/*
 * Merges this position's log and the other positions' QSOs into one time-ordered list and recounts
 * it from zero. countStation drives the pass: stationQsos sorts by timeKey, then each QSO goes to
 * countLoggedQso in turn, so earlier QSOs decide whether a later one is a dupe or brings a new
 * multiplier. Results are written back only to the own log.
 */
#include "contest/station_scoring.h"

#include <algorithm>
#include <tuple>

namespace kalmo {

namespace {

int twoDigits(std::string_view text, size_t at) {
  char a = text[at], b = text[at + 1];
  if (a < '0' || a > '9' || b < '0' || b > '9') return -1;
  return (a - '0') * 10 + (b - '0');
}

}  // namespace

// The date text is DDMMYY: with the century 2000, "050324" and "0930" give 202403050930.
long long timeKey(const QsoRecord& record) {
  const std::string date = record.qsoDate.str(), time = record.qsoTime.str();
  if (date.size() != 6 || time.size() != 4) return 0;
  const int day = twoDigits(date, 0), month = twoDigits(date, 2), year = twoDigits(date, 4);
  const int hour = twoDigits(time, 0), minute = twoDigits(time, 2);
  // One group that is not two digits makes the minimum -1, so a single test covers all five.
  if (std::min({day, month, year, hour, minute}) < 0) return 0;
  const long long fullYear = storedCentury(year) + year;
  return (((fullYear * 100 + month) * 100 + day) * 100 + hour) * 100 + minute;
}

std::vector<StationQso> stationQsos(const LogTable& log, std::string_view ownPosition,
                                    const StationUnion& station) {
  std::vector<StationQso> qsos;
  // The entries point into the log and the union, so the list holds only while neither is resized.
  for (int i = 1; i <= log.loggedCount(); ++i) qsos.push_back({ownPosition, i, &log[i], true});
  for (const auto& [position, known] : station.positions())
    for (size_t k = 1; k < known.size(); ++k)
      if (known[k].known && position != ownPosition)
        qsos.push_back({position, static_cast<int>(k), &known[k].record, false});
  std::vector<std::pair<long long, size_t>> keys;
  keys.reserve(qsos.size());
  for (size_t i = 0; i < qsos.size(); ++i) keys.emplace_back(timeKey(*qsos[i].record), i);
  // Within a minute a QSO its owner scored nothing (a dupe when it was
  // logged) comes after those that score.
  std::sort(keys.begin(), keys.end(), [&](const auto& a, const auto& b) {
    const StationQso &x = qsos[a.second], &y = qsos[b.second];
    const bool xNothing = x.record->points == 0, yNothing = y.record->points == 0;
    return std::tie(a.first, xNothing, x.position, x.index) <
           std::tie(b.first, yNothing, y.position, y.index);
  });
  std::vector<StationQso> ordered;
  ordered.reserve(qsos.size());
  for (const auto& [key, i] : keys) ordered.push_back(qsos[i]);
  return ordered;
}

void countStation(ScoringState& scoring, LogTable& log, std::string_view ownPosition,
                  const StationUnion& station, Location location) {
  scoring.clearCounters();
  WorkedStations worked;
  for (const StationQso& q : stationQsos(log, ownPosition, station)) {
    // Noted before the wiped test, because a wiped QSO still makes later ones dupes.
    const bool dupe = worked.noteIsDupe(*q.record);
    if (q.record->isWiped()) {
      if (q.own) log[q.index].newMultiplier = "";
      continue;
    }
    // Counting writes into the record it is given, so another position's QSO is counted on a copy.
    QsoRecord copy = *q.record;
    QsoRecord& counted = q.own ? log[q.index] : copy;
    // A mark left by an earlier count must not outlive this one.
    counted.newMultiplier = "";
    countLoggedQso(scoring, counted, location, dupe);
  }
}

}  // namespace kalmo
