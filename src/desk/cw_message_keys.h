// The CW message keys of the entry fields: F1..F10 and Ins queue a message,
// Shift-F1..F10 open the message editor with its macro help.
#pragma once

#include <cstdint>

namespace kalmo {

struct Logger;

// A message key: F1..F10 as their key codes (extendedKey(scan::kF1) ..), or
// Ins (extendedKey(scan::kIns)), which sends the call with the typed-ahead
// letters (the F9 message for a dupe, otherwise F10) and starts collecting
// the letters typed into CALL.
void queueMessage(Logger& logger, uint16_t key);
// Shift-Fn in the CALL field: edits message n (1..10).
void editMessage(Logger& logger, int n);
void showMacroHelp(Logger& logger);

}  // namespace kalmo
