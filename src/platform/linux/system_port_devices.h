// The real keying ports: a serial port's tty or a parallel port's ppdev
// device, opened so that the transmitter is never keyed by the opening.
#pragma once

#include <memory>
#include <string>

#include "platform/port_devices.h"

namespace platform {

// The ioctl calls on one open device, behind an interface so that the
// register mapping can be checked without the hardware.
class DeviceIo {
 public:
  virtual ~DeviceIo() = default;
  // As ioctl(2): 0 on success, -1 with errno set.
  virtual int control(unsigned long request, void* arg) = 0;
};

// ioctl on a file descriptor, closed with the object.
class FileDeviceIo : public DeviceIo {
 public:
  explicit FileDeviceIo(int fd) : fd_(fd) {}
  ~FileDeviceIo() override;
  FileDeviceIo(const FileDeviceIo&) = delete;
  FileDeviceIo& operator=(const FileDeviceIo&) = delete;
  int control(unsigned long request, void* arg) override;

 private:
  int fd_;
};

// Serial: the tty is opened without waiting for carrier, for this program
// alone (TIOCEXCL), with HUPCL set so that closing it (even by the kernel
// after kill -9) drops DTR and RTS; the two lines, which the kernel raises
// when a tty opens, are dropped at once. Parallel: the ppdev device is
// claimed for this program. A device "record:FILE" keys nothing: its
// register is a RecordingPortRegister writing to FILE.
class SystemPortDevices : public PortDevices {
 public:
  std::unique_ptr<PortRegister> open(const std::string& device, PortKind kind,
                                     std::string& error) override;
};

}  // namespace platform
