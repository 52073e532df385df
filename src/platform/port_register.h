// One 8-bit port register with read-modify-write: a serial port's modem
// control register (bit 0 DTR, bit 1 RTS) or a parallel port's control
// register. The keyer's tick writes it; nothing here may block for long.
#pragma once

#include <cstdint>

namespace platform {

class PortRegister {
 public:
  virtual ~PortRegister() = default;
  virtual uint8_t read() = 0;
  virtual void write(uint8_t value) = 0;
};

}  // namespace platform
