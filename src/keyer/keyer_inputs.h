// What a tick reads that the desk owns: the mode, the accelerated speed, the
// CQ message, the macro fields of the record under the cursor, and the jobs
// of the user timer tick that are the desk's (the clock and the operating
// time). The keyer calls these on the tick thread with its lock held; the
// desk changes what they read only with the ticks held (Keyer::TicksHeld).
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "record/band_mode.h"

namespace kalmo {

// The fields of the QSO record that the macros "%1", "%2" and "%3" send.
enum class MacroField { kCall, kRstSent, kQsoNumber };

class KeyerInputs {
 public:
  virtual ~KeyerInputs() = default;
  // On CW the keyer drives PTT, on SSB CapsLock does.
  virtual Mode mode() = 0;
  // The speed added inside the "+" ... "-" parts of a message.
  virtual uint8_t accelSpeed() = 0;
  // The F1 message, which the CQ loop sends.
  virtual std::string cqMessage() = 0;
  // A field of the record under the cursor; none when the cursor is on no
  // record.
  virtual std::optional<std::string> macroField(MacroField field) = 0;
  // Every user timer tick (about 18.2 a second), after the PTT line: the
  // desk's clock and its count of operating time.
  virtual void userTick() = 0;
  // How many user timer ticks from now the desk needs the first of on time
  // (1: the next). While the keyer is idle the ticks may sleep until then;
  // the user ticks before it run just ahead of it, all at once.
  virtual uint32_t userTicksUntilNeeded() = 0;
};

}  // namespace kalmo
