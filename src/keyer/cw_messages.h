// The CW messages F1..F10: queuing them on the message keys and Ins, the
// message editor with its macro help, the dupe notice, and the macro
// expansion and CQ loop steps that the keyer runs on its ticks.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "keyer/keyer.h"
#include "record/qso_record.h"

namespace kalmo {

struct Logger;

// Most characters a message may hold.
inline constexpr size_t kCwMessageMax = 35;

// A message key of the entry fields: F1..F10 as their key codes
// (extendedKey(scan::kF1) ..), or Ins (extendedKey(scan::kIns)).
void queueMessage(Logger& logger, uint16_t key);
// Shift-Fn in the CALL field: edits message n (1..10).
void editMessage(Logger& logger, int n);
void showMacroHelp(Logger& logger);
// The dupe check's notice: when something is being sent, the F9 message
// takes its place.
void sendDupeNotice(Logger& logger);

// The record under the cursor that the macros read, or null when the table
// has none there.
const QsoRecord* currentRecord(const Logger& logger);

// Sets a field of a record that the macros read (call, rstSent, qsoNumber):
// the tick may be expanding a macro from it, so the change is one step with
// the ticks held.
template <size_t N>
void setMacroField(Keyer& keyer, ShortString<N>& field, std::string_view text) {
  auto held = keyer.holdTicks();
  field = text;
}

// "9" to "N" and "0" to "T" when abbreviate is on.
std::string cutNumbers(std::string_view text, bool abbreviate);
// The serial number as the "%3" macro sends it: the four-character QSO
// number with its second and third blanks turned into "T".
std::string macroSerial(std::string_view qsoNumber);

// Tick side, with the ticks held: the front of sendBuffer is "%" or "#".
void expandMacro(Logger& logger, KeyerState& state);
void insertTypedAhead(KeyerState& state);
// The CQ loop steps of the user timer tick.
void countCqLoop(KeyerState& state);
void restartCqLoop(Logger& logger, KeyerState& state);

}  // namespace kalmo
