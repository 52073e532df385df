// The three field editors of the log entry line (CALL; RS and RR; NRR) and
// the result codes they hand back to the entry cycle.
#pragma once

#include <cstdint>

#include "record/qso_record.h"

namespace kalmo {

struct Logger;

// Why a field editor ended (the values are the program's own).
enum class FieldExit : uint8_t {
  kAccept = 0,        // Enter; '+' in NRR
  kBack = 1,          // Tab; Alt-H in CALL
  kJump = 2,          // Space
  kMoved = 3,         // another line, Home, the jumps and windows of CALL
  kSent = 4,          // F1..F10, Ins
  kKeyerChanged = 5,  // Alt-K; the speed and ratio keys in RS, RR, NRR
  kPartialCheck = 6,  // Alt-P in CALL
  kPaged = 8,         // PgUp, PgDn, Alt-F1..F4 in CALL
  kWiped = 9,         // Alt-F8 or F11
  kQuit = 254,        // Alt-X
  kNone = 255,        // the editor keeps running
};

// The CALL field (called with column 14, width 14): letters, digits and '/'.
FieldExit editCallField(Logger& logger, int column, int row, int width, ShortString<14>& call);
// RS (column 33) or RR (column 37), width 3: digits.
FieldExit editReportField(Logger& logger, int column, int row, int width, ShortString<3>& text);
// NRR, column 41, width 4: digits; '+' accepts a non-empty number.
FieldExit editNumberField(Logger& logger, int column, int row, int width, ShortString<4>& text);

}  // namespace kalmo
