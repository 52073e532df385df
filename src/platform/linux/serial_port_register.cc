#include "platform/linux/serial_port_register.h"

#include <sys/ioctl.h>

namespace platform {

namespace {
constexpr int kLines = TIOCM_DTR | TIOCM_RTS;

int modemBitsOf(uint8_t value) {
  return ((value & 0x01) ? TIOCM_DTR : 0) | ((value & 0x02) ? TIOCM_RTS : 0);
}
}  // namespace

SerialPortRegister::SerialPortRegister(std::unique_ptr<DeviceIo> io) : io_(std::move(io)) {
  int bits = 0;
  ok_ = io_->control(TIOCMGET, &bits) == 0;
  otherModemBits_ = bits & ~kLines;
  // Both lines down at once, whatever they looked like.
  int low = otherModemBits_;
  if (io_->control(TIOCMSET, &low) == 0) {
    value_ = 0;
  } else {
    // Still up, as far as we know: the next write of the lines tries again.
    ok_ = false;
    value_ =
        static_cast<uint8_t>(((bits & TIOCM_DTR) ? 0x01 : 0) | ((bits & TIOCM_RTS) ? 0x02 : 0));
  }
}

void SerialPortRegister::write(uint8_t value) {
  if (modemBitsOf(value) != modemBitsOf(value_)) {
    int bits = otherModemBits_ | modemBitsOf(value);
    if (io_->control(TIOCMSET, &bits) != 0) {
      ok_ = false;
      return;
    }
  }
  value_ = value;
}

}  // namespace platform
