// The CW messages F1..F10 in the keyer: queuing a message key's text, the
// dupe notice, the stored form of an edited message, and the macro
// expansion, "#" replacement and CQ loop steps that the ticks run.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "keyer/keyer.h"
#include "keyer/keyer_inputs.h"

namespace kalmo {

// Most characters a message may hold.
inline constexpr size_t kCwMessageMax = 35;
// The message key number of Ins (F1..F10 are 1..10).
inline constexpr int kInsMessageKey = 0;

// A message key queues its message text, one step with the ticks held: F1
// (n = 1) the CQ, which restarts the loop; F2..F10 their message and a
// space; Ins the F9 or F10 message, the typed-ahead letters emptied. A key
// pressed during a CQ cuts it; otherwise the text queues behind what is
// being sent.
void queueMessage(Keyer& keyer, int n, std::string_view text);

// The dupe check's notice: when something is being sent, the F9 message
// takes its place.
void sendDupeNotice(Keyer& keyer, std::string_view dupeMessage);

// Message n as the editor stores a new text (in upper case already): F10
// gets "####" for the typed-ahead letters right after its first "%1" (after
// its first character without one); every message is cut to 35 characters.
std::string storedMessage(int n, std::string_view text);

// "9" to "N" and "0" to "T" when abbreviate is on.
std::string cutNumbers(std::string_view text, bool abbreviate);
// The serial number as the "%3" macro sends it: the four-character QSO
// number with its second and third blanks turned into "T".
std::string macroSerial(std::string_view qsoNumber);

// Tick side, with the ticks held: the front of sendBuffer is "%" or "#".
void expandMacro(KeyerState& state, KeyerInputs& inputs);
void insertTypedAhead(KeyerState& state);
// The CQ loop steps of the user timer tick.
void countCqLoop(KeyerState& state);
void restartCqLoop(KeyerState& state, KeyerInputs& inputs);

}  // namespace kalmo
