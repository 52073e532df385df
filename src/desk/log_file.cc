#include "desk/log_file.h"

#include <algorithm>
#include <string>

#include "contest/journaled_file.h"
#include "contest/log_file.h"
#include "contest/scoring.h"
#include "desk/entry_screen.h"
#include "desk/frequency_file.h"
#include "desk/logger.h"
#include "desk/station_sync.h"
#include "platform/files.h"
#include "text/strings.h"

namespace kalmo {

namespace {

// Writes the last records in the log window, as they were read: from
// max(1, n - 8) up to the entry line, scrolling the window up after each
// record written on its last line.
void listLastRecords(Logger& logger) {
  platform::Screen& screen = logger.platform.screen;
  LogTable& log = logger.log;
  screen.clrScr();
  int line = 1;
  for (int index = std::max(1, log.loggedCount() - 8); index <= log.nextFreeIndex; ++index) {
    showQsoLine(logger, index, line);
    if (line == kLogWindowLines) {
      screen.scrollUp();
    } else {
      ++line;
    }
  }
  logger.desk.logRow = std::min(log.nextFreeIndex, kLogWindowLines - 1);
  log.currentIndex = log.nextFreeIndex;
  screen.gotoXY(1, logger.desk.logRow);
}

// Where a record's fields lie in its 58 bytes.
constexpr size_t kNumberAt = 0, kNumberSize = 5;
constexpr size_t kMultiplierAt = 53, kMultiplierSize = 4;
constexpr size_t kPointsAt = 57, kPointsSize = 1;

std::string journalFileName(const Logger& logger) {
  return logger.contestName + ".JNL";
}

JournaledFile journaledLog(const Logger& logger) {
  return {logger.logFileName, journalFileName(logger)};
}

// Rewrites old records of the log in place through the journal, and keeps
// the stored bytes as the log now holds them.
void rewriteLogInPlace(Logger& logger, const std::vector<JournalEntry>& entries) {
  rewriteInPlace(logger.platform.files, journaledLog(logger), entries);
  for (const JournalEntry& entry : entries)
    logger.storedLog.replace(entry.offset, entry.record.size(), entry.record);
}

// The stored bytes of record index with the given fields taken from memory.
std::string patchedRecord(const Logger& logger, int index,
                          std::initializer_list<std::pair<size_t, size_t>> fields) {
  std::string bytes = logger.storedLog.substr(recordOffset(index), QsoRecord::kSize);
  const std::string now = logger.log[index].toBytes();
  for (const auto& [at, size] : fields) bytes.replace(at, size, now, at, size);
  return bytes;
}

}  // namespace

uint64_t recoverLogFile(Logger& logger) {
  std::optional<Recovery> recovered =
      recoverJournaledFile(logger.platform.files, journaledLog(logger));
  if (recovered) cutTornLastRecord(logger.platform.files, logger.logFileName, *recovered);
  recoverFrequencyFile(logger, recovered ? std::optional(recovered->records) : std::nullopt);
  return recovered ? recovered->cutBytes : 0;
}

std::string cutRecordText(const Logger& logger, uint64_t bytes) {
  return logger.logFileName + ": " + std::to_string(bytes) + (bytes == 1 ? " byte" : " bytes") +
         " cut off";
}

void loadLog(Logger& logger) {
  platform::Screen& screen = logger.platform.screen;
  DeskState& desk = logger.desk;
  logger.storedLog = platform::files::readAll(logger.platform.files, logger.logFileName);
  LogTable log = readLog(logger.storedLog, logger.log.logCapacity);

  // The count line shows the records read before the last one; the listing
  // clears it again.
  screen.gotoXY(2, 1);
  screen.write("QRX reading log - #QSO :");
  if (log.loggedCount() > 0)
    screen.writeAt(28, 1, text::rightJustified(log.loggedCount() - 1, 4), screen.attr());
  if (std::optional<Band> band = lastLoggedBand(log)) desk.currentBand = *band;
  if (std::optional<Mode> mode = lastLoggedMode(log)) desk.currentMode = *mode;
  countLog(logger.scoring, log, logger.params.location);
  QsoRecord& entry = log[log.nextFreeIndex];
  entry.rstSent = defaultReport(desk.currentMode);
  entry.rstReceived = defaultReport(desk.currentMode);
  logger.log = std::move(log);
  loadFrequencies(logger);
  listLastRecords(logger);
}

void storeQso(Logger& logger, int index) {
  ++logger.qsoChanges;
  const uint64_t offset = recordOffset(index);
  std::string bytes = logger.log[index].toBytes();
  if (offset + bytes.size() <= logger.storedLog.size()) {
    rewriteLogInPlace(logger, {{offset, std::move(bytes)}});
  } else {
    platform::files::writeAtSynced(logger.platform.files, logger.logFileName, offset, bytes);
    if (logger.storedLog.size() < offset) logger.storedLog.resize(offset, '\0');
    logger.storedLog.replace(offset, bytes.size(), bytes);
  }
  storeFrequency(logger, index);
  publishQso(logger, index);
}

void storeRescoring(Logger& logger, int wipedIndex) {
  ++logger.qsoChanges;
  std::vector<JournalEntry> changed;
  const int stored = static_cast<int>(logger.storedLog.size() / QsoRecord::kSize);
  for (int index = 1; index <= std::min(logger.log.loggedCount(), stored); ++index) {
    std::string bytes = index == wipedIndex
                            ? patchedRecord(logger, index,
                                            {{kNumberAt, kNumberSize},
                                             {kMultiplierAt, kMultiplierSize},
                                             {kPointsAt, kPointsSize}})
                            : patchedRecord(logger, index, {{kMultiplierAt, kMultiplierSize}});
    const uint64_t offset = recordOffset(index);
    if (logger.storedLog.compare(offset, bytes.size(), bytes) != 0)
      changed.push_back({offset, std::move(bytes)});
  }
  rewriteLogInPlace(logger, changed);
}

void rewriteLog(Logger& logger) {
  // The journal is empty between rewrites; the whole log replaced, the
  // directory is as it was before the first one (the replacement's directory
  // sync makes the removal last).
  platform::Files& files = logger.platform.files;
  if (platform::files::exists(files, journalFileName(logger)))
    files.remove(platform::files::resolve(files, journalFileName(logger)));
  ++logger.qsoChanges;
  logger.storedLog = logBytes(logger.log);
  platform::files::replaceWhole(logger.platform.files, logger.logFileName, logger.storedLog);
  rewriteFrequencyFile(logger);
}

}  // namespace kalmo
