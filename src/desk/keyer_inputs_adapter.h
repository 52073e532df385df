// What the keyer's ticks read from the desk, over the logger's state. The
// desk changes these values only with the ticks held (Keyer::TicksHeld):
// the mode on the entry line, the accelerated speed, the F1 message, the
// cursor and the macro fields of the records.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "keyer/keyer.h"
#include "keyer/keyer_inputs.h"
#include "record/qso_record.h"

namespace kalmo {

struct Logger;

class DeskKeyerInputs : public KeyerInputs {
 public:
  explicit DeskKeyerInputs(Logger& logger) : logger_(logger) {}
  Mode mode() override;
  uint8_t accelSpeed() override;
  std::string cqMessage() override;
  std::optional<std::string> macroField(MacroField field) override;
  // The clock's tick and, unless the screen saver runs, one more tick of
  // operating time.
  void userTick() override;
  // Up to the clock tick that shows the clock.
  uint32_t userTicksUntilNeeded() override;

 private:
  Logger& logger_;
};

// The record under the cursor that the macros read, or null when the table
// has none there.
const QsoRecord* recordUnderCursor(const Logger& logger);

// Sets a field of a record that the macros read (call, rstSent, qsoNumber):
// the tick may be expanding a macro from it, so the change is one step with
// the ticks held.
template <size_t N>
void setMacroField(Keyer& keyer, ShortString<N>& field, std::string_view text) {
  Keyer::TicksHeld held(keyer);
  field = text;
}

}  // namespace kalmo
