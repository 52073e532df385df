#include "platform/linux/device_printer.h"

#include <fcntl.h>
#include <linux/lp.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "platform/runtime_error.h"

namespace platform {

namespace {

constexpr uint8_t kUsbNotError = 0x08, kUsbSelect = 0x10, kUsbPaperEmpty = 0x20;

bool isUsbPrinter(const std::string& path) {
  return path.starts_with("/dev/usb/");
}

// Opens for writing; the device is opened without waiting so that a printer
// that is switched off cannot hang the program.
int openDevice(const std::string& path, bool append) {
  int flags = O_WRONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY;
  if (append) flags |= O_APPEND;
  return ::open(path.c_str(), flags);
}

class DeviceJob : public PrintJob {
 public:
  DeviceJob(int fd, std::string path) : fd_(fd), path_(std::move(path)) {
    // Writes block from here on: a label is written whole or fails.
    int flags = ::fcntl(fd_, F_GETFL);
    if (flags >= 0) ::fcntl(fd_, F_SETFL, flags & ~O_NONBLOCK);
  }
  ~DeviceJob() override {
    if (fd_ >= 0) ::close(fd_);
  }
  void write(std::string_view bytes) override {
    while (!bytes.empty()) {
      ssize_t n = ::write(fd_, bytes.data(), bytes.size());
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) fail();
      bytes.remove_prefix(static_cast<size_t>(n));
    }
  }
  void finish() override {
    int fd = fd_;
    fd_ = -1;
    if (::close(fd) != 0) fail();
  }

 private:
  [[noreturn]] void fail() {
    int err = errno;
    throw RuntimeError(errorCodeFromErrno(err, true), path_, std::strerror(err));
  }
  int fd_;
  std::string path_;
};

}  // namespace

uint8_t statusFromParallelPort(uint8_t portStatus) {
  return static_cast<uint8_t>((portStatus & 0xF8) ^
                              (printer_status::kAcknowledge | printer_status::kIoError));
}

uint8_t statusFromUsbPrinter(uint8_t usbStatus) {
  uint8_t s = printer_status::kNotBusy;
  if (usbStatus & kUsbSelect) s |= printer_status::kSelected;
  if (usbStatus & kUsbPaperEmpty) s |= printer_status::kOutOfPaper;
  if (!(usbStatus & kUsbNotError)) s |= printer_status::kIoError;
  return s;
}

uint8_t DevicePrinter::status() {
  int fd = openDevice(path_, false);
  if (fd < 0) return printer_status::kAbsent;
  int driverStatus = 0;
  int rc = ::ioctl(fd, LPGETSTATUS, &driverStatus);
  int err = errno;
  ::close(fd);
  if (rc != 0)
    return err == ENOTTY || err == EINVAL ? printer_status::kReady : printer_status::kAbsent;
  uint8_t byte = static_cast<uint8_t>(driverStatus);
  return isUsbPrinter(path_) ? statusFromUsbPrinter(byte) : statusFromParallelPort(byte);
}

void DevicePrinter::checkOpen() {
  int fd = openDevice(path_, true);
  if (fd < 0) {
    int err = errno;
    // A printer that is unplugged (its device node gone) or switched off is
    // not an error here: it shows as not ready when a label is printed.
    if (err == ENOENT || err == ENODEV || err == ENXIO || err == EBUSY || err == EAGAIN) return;
    throw RuntimeError(errorCodeFromErrno(err, true), path_, std::strerror(err));
  }
  ::close(fd);
}

std::unique_ptr<PrintJob> DevicePrinter::startJob(std::string_view) {
  int fd = openDevice(path_, true);
  if (fd < 0) {
    int err = errno;
    throw RuntimeError(errorCodeFromErrno(err, true), path_, std::strerror(err));
  }
  return std::make_unique<DeviceJob>(fd, path_);
}

}  // namespace platform
