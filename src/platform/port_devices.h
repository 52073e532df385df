// Opens the register of a keying port: the modem control lines of a serial
// port's tty, or the control register of a parallel port through ppdev.
#pragma once

#include <memory>
#include <string>

#include "platform/port_register.h"

namespace platform {

enum class PortKind { kSerial, kParallel };

class PortDevices {
 public:
  virtual ~PortDevices() = default;
  // The register of the device, or null when it cannot be opened (the reason
  // in error). Opening a serial port drops DTR and RTS at once.
  virtual std::unique_ptr<PortRegister> open(const std::string& device, PortKind kind,
                                             std::string& error) = 0;
};

}  // namespace platform
