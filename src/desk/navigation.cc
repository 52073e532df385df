/*
 * Moves the cursor through the log and keeps the nine-line window in step with it. The moves
 * change the index through setCurrentIndex; then logRow shifts by one, or stays at the window's
 * edge while showLogPage redraws. Page, scroll and search moves are repeated calls of lineUp or
 * lineDown, while the jumps set index and row directly. showLogPage works from currentIndex, so
 * the index has to be set before it is called.
 */
#include "desk/navigation.h"

#include <algorithm>
#include <string>

#include "desk/commands.h"
#include "desk/entry_screen.h"
#include "desk/logger.h"
#include "text/numbers.h"
#include "text/strings.h"

namespace kalmo {
namespace {

constexpr int kPageLines = 9;
// What the two prompts take: as many digits as fit on the line of " JUMP TO ",
// and the search text.
constexpr size_t kQsoNumberLength = 5;
constexpr size_t kSearchLength = 12;

// Opens one of the small pop-up windows of the moves, cleared, with a
// prompt in white at column 3 of its line.
void openPrompt(Logger& logger, int x1, int x2, std::string_view title, std::string_view prompt) {
  platform::Screen& screen = logger.platform.screen;
  logger.ui.openWindow(x1, 22, x2, 24, title, 11, 12);
  screen.clrScr();
  screen.setTextColor(15);
  screen.gotoXY(3, 1);
  screen.write(prompt);
}

// Blanks are taken out of the stored number so that a padded one still equals the typed digits.
// The number must match as a whole, the call in part; an empty text matches any record.
bool lineMatchesSearch(const QsoRecord& record, std::string_view text) {
  return text::removeChar(record.qsoNumber.str(), ' ') == text || callContains(record, text);
}

}  // namespace

void setInsertModeCursor(Logger& logger) {
  logger.platform.screen.setCursorShape(logger.desk.insertMode ? platform::CursorShape{0, 31}
                                                               : platform::CursorShape{30, 31});
}

void showLogPage(Logger& logger, PageAnchor anchor) {
  const LogTable& log = logger.log;
  // With currentIndex 20, kTop shows 20 to 28 and kBottom shows 12 to 20. Indexes below 1 or past
  // the table give blank lines, which also wipe what stood there.
  const int first = anchor == PageAnchor::kTop ? log.currentIndex : log.currentIndex - 8;
  for (int line = 1; line <= kPageLines; ++line) {
    const int index = first + line - 1;
    if (index >= 1 && index < static_cast<int>(log.records.size()))
      showQsoLine(logger, index, line);
    else
      logger.platform.screen.fillAt(1, line, kLogWindow.width(), ' ', kLogWindowAttr);
  }
}

void setCurrentIndex(Logger& logger, int index) {
  // The hold ends with this function, so the redraws that follow in the callers don't keep the
  // ticks waiting.
  Keyer::TicksHeld held(logger.keyer);
  logger.log.currentIndex = index;
}

void lineUp(Logger& logger) {
  setCurrentIndex(logger, logger.log.currentIndex - 1);
  if (logger.desk.logRow == 1)
    showLogPage(logger, PageAnchor::kTop);
  else
    --logger.desk.logRow;
}

void lineDown(Logger& logger) {
  setCurrentIndex(logger, logger.log.currentIndex + 1);
  if (logger.desk.logRow == kPageLines)
    showLogPage(logger, PageAnchor::kBottom);
  else
    ++logger.desk.logRow;
}

void pageUp(Logger& logger) {
  logger.ui.hideCursor();
  int moved = 0;
  // The first step comes before the test, hence the caller's check. From index 20 on row 4, three
  // steps move the row to 1 and six redraw the page, ending at index 11.
  do {
    lineUp(logger);
  } while (++moved < kPageLines && logger.log.currentIndex > 1);
  setInsertModeCursor(logger);
}

void pageDown(Logger& logger) {
  logger.ui.hideCursor();
  int moved = 0;
  do {
    lineDown(logger);
  } while (++moved < kPageLines && logger.log.currentIndex < logger.log.nextFreeIndex);
  setInsertModeCursor(logger);
}

void scrollToStart(Logger& logger) {
  logger.ui.hideCursor();
  do {
    lineUp(logger);
  } while (logger.log.currentIndex > 1 && !logger.platform.keyboard.keyPending());
  // The key that stopped the scroll is still waiting here; unless dropped, it would reach the
  // field editor as input.
  logger.ui.flushKeyboard();
  setInsertModeCursor(logger);
}

void scrollToEnd(Logger& logger) {
  logger.ui.hideCursor();
  do {
    lineDown(logger);
  } while (logger.log.currentIndex < logger.log.nextFreeIndex &&
           !logger.platform.keyboard.keyPending());
  logger.ui.flushKeyboard();
  setInsertModeCursor(logger);
}

void jumpToStart(Logger& logger) {
  if (logger.log.nextFreeIndex < kPageLines) return;
  setCurrentIndex(logger, 1);
  logger.desk.logRow = 1;
  showLogPage(logger, PageAnchor::kTop);
}

void jumpToEnd(Logger& logger) {
  if (logger.log.nextFreeIndex < kPageLines) return;
  setCurrentIndex(logger, logger.log.nextFreeIndex);
  logger.desk.logRow = kPageLines;
  showLogPage(logger, PageAnchor::kBottom);
}

void jumpToQso(Logger& logger) {
  openPrompt(logger, 23, 41, " JUMP TO ", "QSO Nr : ");
  const std::optional<int32_t> n = text::decimalValue(logger.ui.readLine(kQsoNumberLength));
  logger.ui.closeWindow();
  // The number serves directly as the table index. Anything that isn't a number, and the entry
  // line itself, leaves the cursor where it was.
  if (!n || *n <= 0 || *n >= logger.log.nextFreeIndex) return;
  setCurrentIndex(logger, *n);
  logger.desk.logRow = 1;
  showLogPage(logger, PageAnchor::kTop);
}

void searchLog(Logger& logger) {
  openPrompt(logger, 22, 50, " SEARCH ", "");
  const std::string text = text::upperCase(logger.ui.readLine(kSearchLength));
  logger.ui.closeWindow();
  logger.ui.hideCursor();
  LogTable& log = logger.log;
  if (log.currentIndex > 1) {
    // Stepping before testing leaves out the line under the cursor, so repeating a search finds
    // the next older match.
    do {
      lineUp(logger);
    } while (log.currentIndex > 1 && !lineMatchesSearch(log[log.currentIndex], text));
    logger.ui.flushKeyboard();
  }
  selectLogWindow(logger);
  setInsertModeCursor(logger);
}

}  // namespace kalmo
