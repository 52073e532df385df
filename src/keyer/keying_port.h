// The choice of the port whose lines key the transmitter: at start-up from
// the contest parameters' keying register, and by the commands COMn and
// LPTn. The keyer is left without lines when no port of the machine
// matches or the port's device will not open.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "keyer/keyer.h"
#include "platform/port_devices.h"
#include "platform/port_table.h"

namespace kalmo {

struct KeyingPortChoice {
  uint16_t keyingPort = 0;  // the register address: base + 4 serial, base + 2 parallel
  std::string name;         // "COM1".."LPT2"; empty when no port was taken
  std::string failure;      // "COM1 not opened: ..." when its device would not open
};

// Start-up: installs the profile of the port keyingPort names, with PTT off
// and the sending aborted.
// rigKeyingPort is the value that stands for keying through the radio.
KeyingPortChoice setUpKeyingPort(Keyer& keyer, const platform::PortTable& ports,
                                 platform::PortDevices& devices, uint16_t keyingPort,
                                 uint16_t rigKeyingPort);

// RIG: releases the old lines, then keys through the radio; none without a
// radio.
std::optional<KeyingPortChoice> selectRigKeying(Keyer& keyer, uint16_t rigKeyingPort);

// COMn and LPTn: releases the old lines, then takes port n of the kind when
// the machine has it (none when it has not). The next tick drives the new
// lines: no PTT off, no abort.
std::optional<KeyingPortChoice> selectKeyingPort(Keyer& keyer, const platform::PortTable& ports,
                                                 platform::PortDevices& devices,
                                                 platform::PortKind kind, int n);

}  // namespace kalmo
