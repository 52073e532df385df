// A printer device file: a USB printer (/dev/usb/lpN) or a parallel port
// printer (/dev/lpN). The bytes are written straight to the device; the
// status comes from the driver (LPGETSTATUS), mapped to the status byte.
#pragma once

#include <cstdint>
#include <string>

#include "platform/printer.h"

namespace platform {

// The parallel port's status register (as the lp driver reports it) as the
// printer service's status byte: the acknowledge and error lines are active
// low on the port, active high in the byte.
uint8_t statusFromParallelPort(uint8_t portStatus);
// The USB printer class status (bit 3 not error, bit 4 select, bit 5 paper
// empty) as the status byte; a USB printer is never "busy" at this level.
uint8_t statusFromUsbPrinter(uint8_t usbStatus);

class DevicePrinter : public Printer {
 public:
  explicit DevicePrinter(std::string path) : path_(std::move(path)) {}

  // Ready when the device opens and its driver reports ready. A file that is
  // no printer device (a plain file, a pipe) takes bytes whenever it opens.
  uint8_t status() override;
  std::string problem() override { return "PRINTER " + path_ + " " + statusProblem(status()); }
  void checkOpen() override;
  std::unique_ptr<PrintJob> startJob(std::string_view title) override;
  std::string name() const override { return path_; }

 private:
  std::string path_;
};

}  // namespace platform
