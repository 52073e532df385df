/*
 * Keeps a copy of the control register, so that reads and unchanged writes need no ioctl.
 */
#include "platform/linux/parallel_port_register.h"

#include <linux/ppdev.h>
#include <sys/ioctl.h>

namespace platform {

ParallelPortRegister::ParallelPortRegister(std::unique_ptr<DeviceIo> io) : io_(std::move(io)) {
  unsigned char control = 0;
  if (io_->control(PPRCONTROL, &control) == 0) {
    value_ = control;
  } else {
    ok_ = false;
  }
}

ParallelPortRegister::~ParallelPortRegister() {
  io_->control(PPRELEASE, nullptr);
}

void ParallelPortRegister::write(uint8_t value) {
  if (value == value_) return;
  unsigned char control = value;
  if (io_->control(PPWCONTROL, &control) != 0) {
    // Nothing sets ok_ back to true, but value_ stays unchanged, so the same write is tried again.
    ok_ = false;
    return;
  }
  value_ = value;
}

}  // namespace platform
