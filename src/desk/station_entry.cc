#include "desk/station_entry.h"

#include <algorithm>
#include <map>
#include <string>

#include "contest/station_scoring.h"
#include "desk/frequency_file.h"
#include "desk/logger.h"

namespace kalmo {

namespace {

// The positions at their transmitter numbers: the running position first,
// then the multiplier position, then the others, each group in the order of
// the names, from the parts the positions described themselves with; so
// every position that knows the same station numbers it alike.
std::vector<std::string_view> transmitterOrder(const StationState& station) {
  const std::string& own = station.link->position();
  std::map<std::string_view, StationRole> roles;
  for (const auto& [position, qsos] : station.others.positions()) roles[position];
  for (const auto& [position, role] : station.roles) roles[position] = role;
  roles[own] = station.role;
  auto rank = [](StationRole role) {
    return role == StationRole::kRunning ? 0 : role == StationRole::kMultiplier ? 1 : 2;
  };
  std::vector<std::pair<int, std::string_view>> ranked;
  for (const auto& [position, role] : roles) ranked.emplace_back(rank(role), position);
  std::sort(ranked.begin(), ranked.end());
  std::vector<std::string_view> order;
  for (const auto& [rankOf, position] : ranked) order.push_back(position);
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
                          workedFrequency(logger, q),
                          // Only this position keeps its receive frequencies.
                          q.own ? qsoReceiveFrequency(logger, q.index) : 0});
  }
  return entry;
}

}  // namespace kalmo
