/*
 * Opens a keying port by its device name and wraps it in a register for the keyer. The descriptor
 * belongs to a FileDeviceIo from the moment it is open, so each failing path closes it by
 * returning. A port is handed to crash_release only once its register is ready.
 */
#include "platform/linux/system_port_devices.h"

#include <fcntl.h>
#include <linux/ppdev.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "platform/linux/crash_release.h"
#include "platform/linux/parallel_port_register.h"
#include "platform/linux/recording_port_register.h"
#include "platform/linux/serial_port_register.h"

namespace platform {

FileDeviceIo::~FileDeviceIo() {
  if (fd_ >= 0) {
    // Before the close, since the system may give the same number to another file at once. It also
    // runs for a descriptor whose opening failed before watch().
    crash_release::forget(fd_);
    ::close(fd_);
  }
}

int FileDeviceIo::control(unsigned long request, void* arg) {
  return ::ioctl(fd_, request, arg);
}

namespace {
std::unique_ptr<PortRegister> openSerial(const std::string& device, std::string& error) {
  // O_NOCTTY keeps the tty from becoming the program's controlling terminal.
  const int fd = ::open(device.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) {
    error = std::strerror(errno);
    return nullptr;
  }
  auto io = std::make_unique<FileDeviceIo>(fd);
  termios tio{};
  if (tcgetattr(fd, &tio) != 0) {
    error = "not a serial port";
    return nullptr;
  }
  // Closing drops the lines; no modem control of the lines by carrier.
  tio.c_cflag |= HUPCL | CLOCAL;
  if (tcsetattr(fd, TCSANOW, &tio) != 0) {
    error = std::strerror(errno);
    return nullptr;
  }
  // Another program keying the same port would fight the keyer.
  ::ioctl(fd, TIOCEXCL);
  // The register now owns the descriptor; fd stays usable as a plain number while reg lives.
  auto reg = std::make_unique<SerialPortRegister>(std::move(io));
  if (!reg->ok()) {
    error = "cannot set the modem lines";
    return nullptr;
  }
  crash_release::watch(fd, crash_release::PortKind::kSerial);
  return reg;
}

std::unique_ptr<PortRegister> openParallel(const std::string& device, std::string& error) {
  const int fd = ::open(device.c_str(), O_RDWR | O_CLOEXEC);
  if (fd < 0) {
    error = std::strerror(errno);
    return nullptr;
  }
  auto io = std::make_unique<FileDeviceIo>(fd);
  // Exclusive use where the port allows it; the claim itself must succeed.
  ::ioctl(fd, PPEXCL);
  if (::ioctl(fd, PPCLAIM) != 0) {
    error = std::strerror(errno);
    return nullptr;
  }
  auto reg = std::make_unique<ParallelPortRegister>(std::move(io));
  if (!reg->ok()) {
    error = "cannot read the control register";
    return nullptr;
  }
  crash_release::watch(fd, crash_release::PortKind::kParallel);
  return reg;
}
}  // namespace

std::unique_ptr<PortRegister> SystemPortDevices::open(const std::string& device, PortKind kind,
                                                      std::string& error) {
  if (device.empty()) {
    error = "no device";
    return nullptr;
  }
  // Tested before the kind, so a recording can stand for either port: "record:a.txt" opens a.txt.
  if (device.starts_with(kRecordingPortPrefix))
    return RecordingPortRegister::open(device.substr(kRecordingPortPrefix.size()), kind, error);
  return kind == PortKind::kSerial ? openSerial(device, error) : openParallel(device, error);
}

}  // namespace platform
