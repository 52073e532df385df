// Moving through the log from the field editors: line by line, by pages, by
// scrolling to either end, by jumping to a QSO number and by searching
// backwards; and the redraw of the nine-line log window that the moves need.
// Every move changes currentIndex and keeps logRow on the line that shows it.
#pragma once

#include "desk/partial_matches.h"

namespace kalmo {

struct Logger;

enum class PageAnchor {
  kTop,     // currentIndex on line 1
  kBottom,  // currentIndex on line 9 (only when currentIndex >= 9)
};

// Redraws the nine lines of the log window around currentIndex. Lines past
// the last allocated record (the table's end) are left empty.
void showLogPage(Logger& logger, PageAnchor anchor);

// Puts the cursor on record index. The keyer's macros read the record under
// the cursor on the tick thread, so the move is one step with the ticks held.
void setCurrentIndex(Logger& logger, int index);

// The one-line moves; the caller checks currentIndex > 1 before lineUp and
// currentIndex < nextFreeIndex before lineDown (and before the page and
// scroll moves of the same direction).
void lineUp(Logger& logger);
void lineDown(Logger& logger);

// Up to nine lines, stopping on line 1 or on the entry line.
void pageUp(Logger& logger);
void pageDown(Logger& logger);

// To line 1 or to the entry line, stopped early by a key, which is dropped.
void scrollToStart(Logger& logger);
void scrollToEnd(Logger& logger);

// Alt-B and Alt-E: only once eight QSOs are logged.
void jumpToStart(Logger& logger);
void jumpToEnd(Logger& logger);

// Alt-1: asks for a QSO number and puts that QSO on the top line.
void jumpToQso(Logger& logger);

// Alt-S: asks for a text and moves up to the first line above the cursor
// whose number is the text or whose call contains it, or to line 1.
void searchLog(Logger& logger);

// Sets the cursor shape of the current insertMode: insert 0/31, overwrite
// 30/31.
void setInsertModeCursor(Logger& logger);

}  // namespace kalmo
