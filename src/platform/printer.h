// The printers LPT1 and LPT2. Each is bound in the configuration to a CUPS
// queue ("cups:QUEUE") or to a printer device file (/dev/usb/lpN, /dev/lpN).
// Readiness is reported as the PC printer service's status byte, so the
// programs test it the way they always have: ready is exactly 90h.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

namespace platform {

// Bits of the printer status byte.
namespace printer_status {
constexpr uint8_t kTimeOut = 0x01;
constexpr uint8_t kIoError = 0x08;
constexpr uint8_t kSelected = 0x10;
constexpr uint8_t kOutOfPaper = 0x20;
constexpr uint8_t kAcknowledge = 0x40;
constexpr uint8_t kNotBusy = 0x80;
constexpr uint8_t kReady = kNotBusy | kSelected;  // 90h
// What a port with nothing behind it answers: no printer ever becomes ready.
constexpr uint8_t kAbsent = kTimeOut | kIoError;
}  // namespace printer_status

// What a status byte that is not ready says, for the printer's error box:
// "NOT CONNECTED" (kAbsent), "OUT OF PAPER", "IN ERROR", "OFF LINE" or "BUSY".
std::string statusProblem(uint8_t status);

// One print job: the bytes written go to the printer as they are (raw).
class PrintJob {
 public:
  virtual ~PrintJob() = default;  // a job never finished is cancelled
  // Throw RuntimeError when the bytes cannot be delivered.
  virtual void write(std::string_view bytes) = 0;
  virtual void finish() = 0;
};

class Printer {
 public:
  virtual ~Printer() = default;
  // The status byte; kReady when the printer takes a job now.
  virtual uint8_t status() = 0;
  // Why the printer does not take a job now, as its error box says it
  // ("QUEUE Labels IS DISABLED", "PRINTER /dev/usb/lp0 OUT OF PAPER").
  virtual std::string problem() = 0;
  // Opens the printer for writing and closes it again, as the programs do
  // to make sure the port is usable; throws RuntimeError when it is not.
  virtual void checkOpen() = 0;
  // Starts a job; throws RuntimeError when none can be started.
  virtual std::unique_ptr<PrintJob> startJob(std::string_view title) = 0;
  // The binding as configured, for messages.
  virtual std::string name() const = 0;
};

// LPT1 and LPT2 with whatever each is bound to.
class PrinterPorts {
 public:
  PrinterPorts() = default;
  PrinterPorts(std::unique_ptr<Printer> lpt1, std::unique_ptr<Printer> lpt2);

  // How many of the two ports are bound.
  int count() const;
  // The printer of port number 0 (LPT1) or 1 (LPT2), null when unbound.
  Printer* port(int number) const;
  // The status byte of a port; kAbsent when unbound.
  uint8_t status(int number) const;
  // Open-and-close of a bound port; an unbound one has nothing to open.
  void checkOpen(int number) const;

 private:
  std::array<std::unique_ptr<Printer>, 2> ports_;
};

}  // namespace platform
