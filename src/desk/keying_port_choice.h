// The keying port as the desk takes it: at start-up from the contest
// parameters, and by the commands COMn and LPTn; a port whose device will
// not open is reported on the status line.
#pragma once

#include <string>

#include "platform/port_devices.h"

namespace kalmo {

struct Logger;

// Start-up: connects the keyer to the radio, if one is configured (for PTT
// through it), installs the profile of the port that params.keyingPort names
// and returns its name ("COM1".."LPT2"), or empty when it names no port of
// this machine or the port cannot be opened.
std::string setUpKeyingPort(Logger& logger);
// The commands COMn and LPTn: releases the old lines, then takes port n of
// the kind when the machine has it, and keeps it in params.keyingPort.
// False when it has not.
bool selectKeyingPort(Logger& logger, platform::PortKind kind, int n);
// The command RIG: keys through the radio and keeps that in
// params.keyingPort; false without a radio.
bool selectRigKeying(Logger& logger);

}  // namespace kalmo
