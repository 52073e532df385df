// The operator's hand on the keyer: the speed and ratio keys, keyboard CW,
// and the port whose lines key the transmitter.
#pragma once

#include <cstdint>
#include <string>

#include "platform/port_devices.h"

namespace kalmo {

struct Logger;

// One speed or ratio key (its scan code); show draws the new value.
void adjustKeyer(Logger& logger, uint8_t scanCode, bool show);
// Alt-K: whatever is typed goes out in Morse until Esc on an empty buffer,
// Alt-K or Alt-X.
void keyboardCw(Logger& logger);
// The serial number of the current QSO as keyboard CW sends it: at least
// three digits, cut when abbreviation is on.
std::string keyboardSerial(Logger& logger);

// Start-up: installs the profile of the port that params.keyingPort names
// and returns its name ("COM1".."LPT2"), or empty when it names no port of
// this machine or the port cannot be opened (reported on the status line).
std::string setUpKeyingPort(Logger& logger);
// The commands COMn and LPTn: releases the old lines, then takes port n of
// the kind when the machine has it. False when it has not.
bool selectKeyingPort(Logger& logger, platform::PortKind kind, int n);
// Key up, PTT at receive, the port given up. Safe on every exit path, from
// anywhere, any number of times.
void releaseKeyingLines(Logger& logger);
// "COM1".."LPT2", or empty.
std::string keyingPortName(Logger& logger);

}  // namespace kalmo
