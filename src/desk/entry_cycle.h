// The QSO entry cycle: the loop that runs the field editors of the line under
// the cursor, checks the call, commits the QSO and moves to the next line;
// and the band, mode and wipe keys.
#pragma once

#include <cstdint>
#include <string_view>

#include "desk/entry_screen.h"
#include "desk/field_editors.h"

namespace kalmo {

struct Logger;

// Runs until the quit is confirmed (Alt-X in any field, or the command QUIT).
void entryCycle(Logger& logger);

// Alt-F1 (band up) or Alt-F2 (band down), as scan codes: on the entry line
// the current band, on a logged line that record's band.
void changeBand(Logger& logger, uint8_t scanCode);
// Alt-F3 (SSB) or Alt-F4 (CW), as scan codes: on the entry line the current
// mode, on a logged line that record's mode and reports.
void changeMode(Logger& logger, uint8_t scanCode);
// Alt-F8 or F11: wipes record index (the entry line is emptied, a logged QSO
// keeps its place with the wipe marker and the log is rescored).
void wipeQso(Logger& logger, int index);

// " call require a digit..." with a 300 Hz beep when the call has no digit.
void warnCallWithoutDigit(Logger& logger, std::string_view call);

}  // namespace kalmo
