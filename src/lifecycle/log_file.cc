#include "lifecycle/log_file.h"

#include <algorithm>
#include <string>

#include "desk/entry_screen.h"
#include "desk/logger.h"
#include "desk/scoring.h"
#include "platform/files.h"
#include "record/band_mode.h"
#include "text/strings.h"

namespace kalmo {

namespace {

// Writes the log's count line and the last records in the log window, as
// they were read: from max(1, n - 8) up to the entry line, scrolling the
// window up after each record written on its last line.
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

}  // namespace

int computeLogCapacity() {
  return LogTable::kMaxCapacity;
}

void allocateTables(Logger& logger) {
  LogTable& log = logger.log;
  // Index 0 is unused; logCapacity + 1 is the entry line of a full log.
  log.records.assign(static_cast<size_t>(log.logCapacity) + 2, QsoRecord{});
  for (int i = 1; i <= log.logCapacity + 1; ++i) log[i].qsoNumber = text::rightJustified(i, 4);
}

void loadLog(Logger& logger) {
  platform::Screen& screen = logger.platform.screen;
  LogTable& log = logger.log;
  DeskState& desk = logger.desk;
  const std::string bytes = platform::files::readAll(logger.logFileName);
  // Only whole records count, and no more than the table holds.
  const int recordsInFile = static_cast<int>(bytes.size() / QsoRecord::kSize);
  const int count = std::min(recordsInFile, log.logCapacity);

  screen.gotoXY(2, 1);
  screen.write("QRX reading log - #QSO :");
  WorkedStations worked;
  for (int n = 1; n <= count; ++n) {
    screen.writeAt(28, 1, text::rightJustified(n - 1, 4), screen.attr());
    QsoRecord& record = log[n];
    record = QsoRecord::fromBytes(std::string_view(bytes).substr(
        static_cast<size_t>(n - 1) * QsoRecord::kSize, QsoRecord::kSize));
    // The last record of the file decides the entry line's band and mode,
    // wiped or not.
    if (const auto band = bandFromText(record.band.str())) desk.currentBand = *band;
    if (const auto mode = modeFromText(record.mode.str())) desk.currentMode = *mode;
    const bool dupe = worked.noteIsDupe(record);
    if (!record.isWiped()) countLoggedQso(logger, n, dupe);
  }
  log.recordsBeyondCapacity =
      bytes.substr(static_cast<size_t>(count) * QsoRecord::kSize,
                   static_cast<size_t>(recordsInFile - count) * QsoRecord::kSize);
  log.nextFreeIndex = count + 1;
  QsoRecord& entry = log[log.nextFreeIndex];
  entry.rstSent = defaultReport(desk.currentMode);
  entry.rstReceived = defaultReport(desk.currentMode);
  listLastRecords(logger);
}

void storeQso(Logger& logger, int index) {
  platform::files::writeAtSynced(logger.logFileName,
                                 static_cast<uint64_t>(index - 1) * QsoRecord::kSize,
                                 logger.log[index].toBytes());
}

void rewriteLog(Logger& logger) {
  const LogTable& log = logger.log;
  std::string bytes;
  bytes.reserve(static_cast<size_t>(log.loggedCount()) * QsoRecord::kSize);
  for (int i = 1; i < log.nextFreeIndex; ++i) bytes += log[i].toBytes();
  bytes += log.recordsBeyondCapacity;
  platform::files::replaceWhole(logger.logFileName, bytes);
}

}  // namespace kalmo
