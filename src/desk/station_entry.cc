/*
 * Builds the station's entry for the outputs. transmitterOrder first settles the list of
 * positions, and a position's place in it is its transmitter number. Each QSO of the merged log
 * then gets that number and the frequency it was worked on.
 */
#include "desk/station_entry.h"

#include <algorithm>
#include <string>

#include "contest/station_scoring.h"
#include "desk/frequency_file.h"
#include "desk/logger.h"

namespace kalmo {

namespace {

// The positions at their transmitter numbers.
std::vector<std::string_view> transmitterOrder(const StationState& station) {
  const std::string& own = station.link->position();
  std::vector<std::string_view> order;
  for (const auto& [position, qsos] : station.others.positions())
    if (position != own) order.push_back(position);
  // lower_bound needs the others already sorted by name: own B among A and C gives A, B, C.
  if (station.role == StationRole::kNone) {
    order.insert(std::lower_bound(order.begin(), order.end(), std::string_view(own)), own);
    return order;
  }
  // With one other position A and own B, running gives B, A and the other role A, B. With no
  // others, min keeps the insertion at 0, inside the empty list.
  const size_t ownAt =
      station.role == StationRole::kRunning ? 0 : std::min<size_t>(1, order.size());
  order.insert(order.begin() + static_cast<std::ptrdiff_t>(ownAt), own);
  return order;
}

// The frequency a QSO was worked on: this position's from its own file, the
// others' as their positions published it.
uint64_t workedFrequency(const Logger& logger, const StationQso& q) {
  if (q.own) return qsoFrequency(logger, q.index);
  const auto& positions = logger.station.others.positions();
  const auto position = positions.find(q.position);
  // A position or index the union does not hold gives frequency 0 instead of a read past the end.
  const size_t at = static_cast<size_t>(q.index);
  return position != positions.end() && at < position->second.size()
             ? position->second[at].frequencyHz
             : 0;
}

}  // namespace

std::optional<StationEntry> stationEntry(const Logger& logger) {
  const StationState& station = logger.station;
  if (!station.active()) return std::nullopt;
  StationEntry entry;
  entry.positions = transmitterOrder(station);
  for (const StationQso& q : stationQsos(logger.log, station.link->position(), station.others)) {
    const auto at = std::find(entry.positions.begin(), entry.positions.end(), q.position);
    entry.qsos.push_back({q.record, q.position, q.index,
                          static_cast<int>(at - entry.positions.begin()),
                          workedFrequency(logger, q)});
  }
  return entry;
}

}  // namespace kalmo
