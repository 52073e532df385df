#include "desk/station_sync.h"

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <map>
#include <set>
#include <vector>

#include "contest/frequency_file.h"
#include "contest/journaled_file.h"
#include "contest/log_file.h"
#include "contest/record_time.h"
#include "contest/station_scoring.h"
#include "desk/clock.h"
#include "desk/commands.h"
#include "desk/entry_screen.h"
#include "desk/frequency_file.h"
#include "desk/header_panel.h"
#include "desk/logger.h"
#include "desk/statistics.h"
#include "platform/files.h"
#include "text/strings.h"

namespace kalmo {

namespace {

constexpr int kLinkStateColumn = 30, kLinkStateLine = 2;
constexpr size_t kLinkStateWidth = 24;
// A position whose clock is further off ours than this stamps its QSOs with
// other minutes than ours: the operators are told.
constexpr int64_t kClockOffBoundUs = 10'000'000;

platform::LinkRecord linkRecord(const QsoRecord& record) {
  platform::LinkRecord bytes{};
  const std::string s = record.toBytes();
  std::copy(s.begin(), s.end(), bytes.begin());
  return bytes;
}

RecordCheck recordCheck(const Logger& logger) {
  return {logger.scoring, logger.params.location};
}

JournaledFile positionFile(const Logger& logger, std::string_view position) {
  return {positionFileName(logger.contestName, position),
          positionJournalName(logger.contestName, position)};
}

// A position's frequency file beside its QSO file of records records: its
// whole entries, none beyond the records (cut so on the disk).
std::string readPositionFrequencies(Logger& logger, std::string_view position, uint64_t records) {
  platform::Files& files = logger.platform.files;
  const std::string name = positionFrequencyName(logger.contestName, position);
  if (!platform::files::exists(files, name)) return {};
  std::string bytes = platform::files::readAll(files, name);
  if (const uint64_t keep = frequencyFileLength(bytes.size(), records); keep != bytes.size()) {
    platform::files::truncateSynced(files, name, keep);
    bytes.resize(keep);
  }
  return bytes;
}

// The other positions' files of this contest in the current directory, each
// made whole first: its journal written into it, a partial record cut off,
// its frequency file cut to its records.
void readPositionFiles(Logger& logger) {
  StationState& station = logger.station;
  platform::Files& files = logger.platform.files;
  for (const std::string& name :
       platform::files::listMatching(files, logger.contestName + "-*.QSO")) {
    std::optional<std::string> position = positionOfFile(logger.contestName, name);
    if (!position || *position == station.link->position()) continue;
    std::optional<Recovery> recovered =
        recoverJournaledFile(files, positionFile(logger, *position));
    if (!recovered) continue;
    const std::string bytes = std::move(recovered->bytes);
    StationState::StoredPosition& stored = station.stored[*position];
    stored.size = bytes.size();
    stored.frequencies =
        readPositionFrequencies(logger, *position, bytes.size() / QsoRecord::kSize);
    station.others.loadPosition(recordCheck(logger), *position, bytes, stored.frequencies);
  }
}

// After the records: the entries of the frequency file that would give one
// of the QSOs another frequency than the union holds, synced.
void storePositionFrequencies(Logger& logger, const std::string& position,
                              const std::set<uint32_t>& indexes) {
  const StationUnion::PositionQsos& qsos = logger.station.others.positions().at(position);
  std::string& stored = logger.station.stored[position].frequencies;
  std::vector<std::pair<uint64_t, std::string>> entries;
  for (const uint32_t index : indexes) {
    const StationUnion::Qso& qso = qsos[index];
    const int at = static_cast<int>(index);
    if (frequencyOf(stored, at, qso.record) != qso.frequencyHz)
      entries.emplace_back(frequencyEntryOffset(at), frequencyEntry(qso.frequencyHz, qso.record));
  }
  if (entries.empty()) return;
  std::vector<platform::files::Placed> pieces;
  for (const auto& [offset, entry] : entries) pieces.push_back({offset, entry});
  platform::files::writeAtSynced(logger.platform.files,
                                 positionFrequencyName(logger.contestName, position), pieces);
  for (const auto& [offset, entry] : entries) {
    if (stored.size() < offset) stored.resize(offset, '\0');
    stored.replace(offset, entry.size(), entry);
  }
}

// Writes what changed of each position into its file: the records that lie
// inside it through its journal, those beyond its end after it (a place
// skipped holds zero bytes), each part synced.
void storePositions(Logger& logger, const std::map<std::string, std::set<uint32_t>>& changed) {
  StationState& station = logger.station;
  for (const auto& [position, indexes] : changed) {
    const StationUnion::PositionQsos& qsos = station.others.positions().at(position);
    uint64_t& size = station.stored[position].size;
    std::vector<JournalEntry> inside, beyond;
    for (const uint32_t index : indexes) {
      JournalEntry entry{recordOffset(static_cast<int>(index)), qsos[index].record.toBytes()};
      (entry.offset + entry.record.size() <= size ? inside : beyond).push_back(std::move(entry));
    }
    const JournaledFile file = positionFile(logger, position);
    rewriteInPlace(logger.platform.files, file, inside);
    if (!beyond.empty()) {
      writeRecords(logger.platform.files, file, beyond);
      size = beyond.back().offset + QsoRecord::kSize;  // the indexes come in order
    }
  }
}

// Redraws what a change of the station's score changes on the screen: the
// statistics and the logged lines of the log window (their marks and
// points), never the line being edited. The cursor stays where it was.
void redrawScore(Logger& logger) {
  platform::Screen& screen = logger.platform.screen;
  const int x = screen.whereX(), y = screen.whereY();
  const uint8_t attr = screen.attr();
  const LogTable& log = logger.log;
  showStatistics(logger, log.loggedCount());
  for (int line = 1; line <= kLogWindowLines; ++line) {
    const int index = log.currentIndex - logger.desk.logRow + line;
    if (index >= 1 && index < log.nextFreeIndex && index != log.currentIndex)
      showQsoLine(logger, index, line);
  }
  screen.setAttr(attr);
  screen.gotoXY(x, y);
}

std::string countText(size_t n, std::string_view one, std::string_view many) {
  return std::to_string(n) + std::string(n == 1 ? one : many);
}

// Two positions in one part of a station with one transmitter: each of the
// pairs named once.
std::string sharedRoleText(const StationState& station) {
  std::map<platform::PositionRole, std::vector<std::string>> byRole;
  for (const auto& p : station.status.positions)
    if (p.description.role != platform::PositionRole::kNone)
      byRole[p.description.role].push_back(p.description.position);
  for (const auto& [role, names] : byRole)
    if (names.size() > 1)
      return "NET: " + names[0] + " AND " + names[1] + " ARE BOTH THE " +
             (role == platform::PositionRole::kRunning ? "RUN" : "MULT") + " POSITION";
  return {};
}

// How far a clock is off, as the operator sets a clock: in seconds under a
// minute, else in minutes, each to the nearest (the offset is measured a
// moment late).
std::string clockOffText(int64_t offUs) {
  const int64_t seconds = (offUs + 500'000) / 1'000'000;
  if (seconds < 60) return std::to_string(seconds) + " S";
  return std::to_string((seconds + 30) / 60) + " MIN";
}

// What is wrong with the link or the station now, the gravest first; empty
// when nothing is.
std::string linkCondition(const StationState& station) {
  const platform::StationLinkStatus& status = station.status;
  const std::string& position = station.link->position();
  if (status.twin && status.twinLog)
    return "NET: " + position + "'S TOPICS HOLD ANOTHER KALMO'S LOG";
  if (status.twin) return "NET: POSITION " + position + " IS ALREADY ON THE BROKER";
  if (!status.problem.empty()) return "NET: " + status.problem;
  if (!status.connected) return {};
  std::string gone;
  for (const auto& p : status.positions)
    if (!p.description.onAir)
      gone += (gone.empty() ? "" : ", ") + p.description.position + " GONE " +
              std::to_string(p.secondsInState / 60) + " MIN";
  if (!gone.empty()) return "NET: " + gone;
  std::string clocks;
  for (const auto& p : status.positions)
    if (p.clockOffsetUs && std::abs(*p.clockOffsetUs) > kClockOffBoundUs)
      clocks += (clocks.empty() ? "" : ", ") + p.description.position + " CLOCK OFF " +
                clockOffText(std::abs(*p.clockOffsetUs));
  if (!clocks.empty()) return "NET: " + clocks;
  return sharedRoleText(station);
}

void showLinkState(Logger& logger) {
  StationState& station = logger.station;
  station.status = station.link->status();
  const platform::StationLinkStatus& status = station.status;
  for (const auto& p : status.positions)
    if (p.description.position != station.link->position())
      station.roles[p.description.position] = p.description.role;
  if (const std::string header = linkStateText(logger); header != station.shownHeader) {
    station.shownHeader = header;
    showHeaderValue(logger, kLinkStateColumn, kLinkStateLine, header);
  }
  if (const std::string condition = linkCondition(station); condition != station.shownCondition) {
    const bool conditionShown = station.notice.showed(station.shownCondition);
    station.shownCondition = condition;
    if (!condition.empty())
      station.notice.show(logger, condition);
    else if (conditionShown)
      station.notice.withdraw(logger);
  }
  const size_t dropped = status.dropped + station.refused;
  if (dropped != station.shownDropped) {
    station.shownDropped = dropped;
    station.notice.show(
        logger, "NET: " + countText(dropped, " bad message dropped", " bad messages dropped"));
  }
  if (status.foreign != station.shownForeign) {
    station.shownForeign = status.foreign;
    station.notice.show(
        logger,
        "NET: " + countText(status.foreign, " foreign message on ", " foreign messages on ") +
            station.link->position() + "'s topics");
  }
}

}  // namespace

void startStation(Logger& logger) {
  StationState& station = logger.station;
  if (!station.openLink) return;
  station.link = station.openLink(logger.params.stationCall, logger.contestName);
  // What the link brings is taken at once, not at the key wait's next turn.
  station.link->setArrivalHook([&keyboard = logger.platform.keyboard] { keyboard.wake(); });
  readPositionFiles(logger);
  countStation(logger.scoring, logger.log, station.link->position(), station.others,
               logger.params.location);
  station.countedOwn = logger.log.loggedCount();
  for (int index = 1; index <= logger.log.loggedCount(); ++index) publishQso(logger, index);
  station.link->publishedOwnLog();
  station.scoreShown = false;
}

void publishQso(Logger& logger, int index) {
  if (!logger.station.active()) return;
  logger.station.link->publish(static_cast<uint32_t>(index), linkRecord(logger.log[index]),
                               qsoFrequency(logger, index));
}

void recountStation(Logger& logger) {
  StationState& station = logger.station;
  if (!station.active()) return;
  LogTable& log = logger.log;
  std::vector<std::string> before;
  before.reserve(log.loggedCount());
  for (int index = 1; index <= log.loggedCount(); ++index) before.push_back(log[index].toBytes());
  countStation(logger.scoring, log, station.link->position(), station.others,
               logger.params.location);
  station.countedOwn = log.loggedCount();
  // A QSO whose points or mark the station changed goes out again, so that
  // every position holds it as this one does.
  for (int index = 1; index <= log.loggedCount(); ++index)
    if (log[index].toBytes() != before[index - 1]) publishQso(logger, index);
}

void pollStation(Logger& logger) {
  StationState& station = logger.station;
  if (!station.active()) return;
  lookAgainWithinASecond(logger);
  // The QSOs whose record changed, and all that were taken (a version with
  // the same record may bring the frequency the file lacks).
  std::map<std::string, std::set<uint32_t>> changed, taken;
  for (const platform::QsoVersion& qso : station.link->takeReceived()) {
    switch (station.others.take(recordCheck(logger), qso)) {
      case StationUnion::Outcome::kChanged:
        changed[qso.position].insert(qso.index);
        taken[qso.position].insert(qso.index);
        break;
      case StationUnion::Outcome::kRefused:
        ++station.refused;
        break;
      case StationUnion::Outcome::kUnchanged:
        taken[qso.position].insert(qso.index);
        break;
    }
  }
  storePositions(logger, changed);
  if (!changed.empty()) ++logger.qsoChanges;
  for (const auto& [position, indexes] : taken) storePositionFrequencies(logger, position, indexes);
  // Nothing is drawn over an open window; the next wait without one does it.
  // A QSO this position committed since the last count takes its place in
  // the station's order too: it may come after another position's QSO of
  // the same minute and leave it the multiplier.
  if (!changed.empty() || logger.log.loggedCount() != station.countedOwn) {
    recountStation(logger);
    station.scoreShown = false;
  }
  if (logger.ui.openWindowCount() > 0) return;
  if (!station.scoreShown) {
    station.scoreShown = true;
    redrawScore(logger);
  }
  // The operator goes on typing where the cursor was.
  platform::Screen& screen = logger.platform.screen;
  const int x = screen.whereX(), y = screen.whereY();
  const uint8_t attr = screen.attr();
  showLinkState(logger);
  refreshEarlyBandChange(logger);
  screen.setAttr(attr);
  screen.gotoXY(x, y);
}

int stationQsoCount(const Logger& logger, int ownCount) {
  return ownCount + (logger.station.active() ? logger.station.others.knownCount() : 0);
}

long stationMinutes(const Logger& logger) {
  const StationState& station = logger.station;
  if (!station.active()) return 0;
  long first = LONG_MAX, last = LONG_MIN;
  auto note = [&](const QsoRecord& r) {
    if (r.isWiped()) return;
    if (const auto at = recordMinutes(r.qsoDate.str(), r.qsoTime.str())) {
      first = std::min(first, *at);
      last = std::max(last, *at);
    }
  };
  for (int i = 1; i <= logger.log.loggedCount(); ++i) note(logger.log[i]);
  for (const auto& [position, qsos] : station.others.positions())
    if (position != station.link->position())
      for (const StationUnion::Qso& q : qsos)
        if (q.known) note(q.record);
  return first <= last ? last - first : 0;
}

std::string linkStateText(const Logger& logger) {
  const StationState& station = logger.station;
  if (!station.active()) return {};
  const platform::StationLinkStatus& status = station.status;
  std::string text = text::paddedRight(station.link->position(), 6) + " ";
  if (status.twin) {
    text += "NET OFF";
  } else if (status.connected) {
    const auto onAir = std::count_if(status.positions.begin(), status.positions.end(),
                                     [](const auto& p) { return p.description.onAir; });
    text += "NET OK";
    if (!status.positions.empty())
      text += " " + std::to_string(onAir) + "/" + std::to_string(status.positions.size());
  } else {
    text += "NET DOWN";
  }
  if (status.waiting > 0) text += " " + std::to_string(status.waiting) + " WAIT";
  return text::paddedRight(text, kLinkStateWidth).substr(0, kLinkStateWidth);
}

}  // namespace kalmo
