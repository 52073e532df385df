// The operator's hand on the keyer: the speed and ratio keys with what they
// show, and keyboard CW (Alt-K).
#pragma once

#include <cstdint>
#include <string>

namespace kalmo {

struct Logger;

// One speed or ratio key (its scan code); show draws the new value. Every
// key pending is dropped.
void adjustKeyer(Logger& logger, uint8_t scanCode, bool show);
// Alt-K: whatever is typed goes out in Morse until Esc on an empty buffer,
// Alt-K or Alt-X.
void keyboardCw(Logger& logger);
// The serial number of the current QSO as keyboard CW sends it: at least
// three digits, cut when abbreviation is on.
std::string keyboardSerial(Logger& logger);

}  // namespace kalmo
