// A parallel port's control register through ppdev (PPRCONTROL, PPWCONTROL),
// bit for bit as the PC's register at base + 2.
#pragma once

#include <cstdint>
#include <memory>

#include "platform/linux/system_port_devices.h"
#include "platform/port_register.h"

namespace platform {

class ParallelPortRegister : public PortRegister {
 public:
  // The port must be claimed; the register is read once.
  explicit ParallelPortRegister(std::unique_ptr<DeviceIo> io);
  // Leaves the lines as they are and releases the port.
  ~ParallelPortRegister() override;
  uint8_t read() override { return value_; }
  // Writes the register when it changes; a failed call leaves it as it was.
  void write(uint8_t value) override;
  bool ok() const { return ok_; }

 private:
  std::unique_ptr<DeviceIo> io_;
  uint8_t value_ = 0;
  bool ok_ = true;
};

}  // namespace platform
