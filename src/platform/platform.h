// Everything the machine provides, handed by reference to the program's
// logic. The apps build it from the real services; tests from fakes.
#pragma once

#include <array>
#include <cstdint>

#include "platform/caps_lock.h"
#include "platform/clock.h"
#include "platform/keyboard.h"
#include "platform/port_devices.h"
#include "platform/port_table.h"
#include "platform/screen.h"
#include "platform/speaker.h"
#include "platform/tick_source.h"

namespace platform {

// The interrupt vector table as segment:offset values; the logger looks for a
// free (null) vector in it for its keyer hook.
using VectorTable = std::array<uint32_t, 256>;

// The table as DOS leaves it: the vectors of the BIOS and DOS (00h..59h) in
// use, the user range above free.
VectorTable dosVectorTable();

struct Platform {
  Screen& screen;
  Keyboard& keyboard;
  Clock& clock;
  Speaker& speaker;
  CapsLock& capsLock;
  PortTable& ports;
  PortDevices& portDevices;
  VectorTable& vectors;
  // The keyer's timer; null: the keyer starts a tick thread of its own.
  TickSource* ticks = nullptr;
};

}  // namespace platform
