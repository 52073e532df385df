// Finds the machine's keying ports and binds them to the PC's names: COM1..
// COM4 to the serial ports present (UARTs the kernel knows a real type of,
// then USB serial adapters by their stable names under /dev/serial/by-id),
// LPT1..LPT2 to /dev/parport0..1.
#pragma once

#include <map>
#include <string>

#include "platform/port_table.h"

namespace platform {

// Where the device and system trees are; a test points them at a tree of
// its own.
struct DeviceTree {
  std::string dev = "/dev";
  std::string sys = "/sys";
};

// Binds the ports found. overrides maps "com1".."com4", "lpt1", "lpt2" to a
// device, which replaces what was found ("none" or "" leaves the port
// unbound); a device named by an override is not bound again elsewhere.
// Nothing is opened for keying: a serial UART is only asked for its type,
// with its lines dropped again at once.
void discoverPorts(PortTable& ports, const std::map<std::string, std::string>& overrides,
                   const DeviceTree& tree = {});

}  // namespace platform
