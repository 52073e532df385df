// A serial port's modem control register on a tty: bit 0 DTR and bit 1 RTS
// are the tty's modem lines (TIOCMGET / TIOCMSET); the other bits are kept as
// written and never reach the port.
#pragma once

#include <cstdint>
#include <memory>

#include "platform/linux/system_port_devices.h"
#include "platform/port_register.h"

namespace platform {

class SerialPortRegister : public PortRegister {
 public:
  // Reads the lines and drops DTR and RTS at once.
  explicit SerialPortRegister(std::unique_ptr<DeviceIo> io);
  // The register as last written (a tick reads it without a system call).
  uint8_t read() override { return value_; }
  // Sets the lines when DTR or RTS changes; a failed call leaves the
  // register as it was, so the next write tries again.
  void write(uint8_t value) override;
  bool ok() const { return ok_; }

 private:
  std::unique_ptr<DeviceIo> io_;
  int otherModemBits_ = 0;  // what TIOCMGET gave, less DTR and RTS
  uint8_t value_ = 0;
  bool ok_ = true;
};

}  // namespace platform
