#include "desk/log_file.h"

#include <algorithm>
#include <string>

#include "contest/log_file.h"
#include "contest/scoring.h"
#include "desk/entry_screen.h"
#include "desk/logger.h"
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

}  // namespace

void loadLog(Logger& logger) {
  platform::Screen& screen = logger.platform.screen;
  DeskState& desk = logger.desk;
  LogTable log = readLog(platform::files::readAll(logger.platform.files, logger.logFileName),
                         logger.log.logCapacity);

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
  listLastRecords(logger);
}

void storeQso(Logger& logger, int index) {
  platform::files::writeAtSynced(logger.platform.files, logger.logFileName, recordOffset(index),
                                 logger.log[index].toBytes());
}

void rewriteLog(Logger& logger) {
  platform::files::replaceWhole(logger.platform.files, logger.logFileName, logBytes(logger.log));
}

}  // namespace kalmo
