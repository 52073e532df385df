/*
 * Turns status bytes into words and answers for two printer slots; status() and checkOpen() go
 * through port(), whose null covers both an empty slot and a bad number.
 */
#include "platform/printer.h"

namespace platform {

std::string statusProblem(uint8_t status) {
  using namespace printer_status;
  // Compared whole and first: 09h shares its bits with the error mask below and would otherwise
  // read IN ERROR.
  if (status == kAbsent) return "NOT CONNECTED";
  if (status & kOutOfPaper) return "OUT OF PAPER";
  if (status & (kIoError | kTimeOut)) return "IN ERROR";
  if (!(status & kSelected)) return "OFF LINE";
  return "BUSY";
}

PrinterPorts::PrinterPorts(std::unique_ptr<Printer> lpt1, std::unique_ptr<Printer> lpt2) {
  ports_[0] = std::move(lpt1);
  ports_[1] = std::move(lpt2);
}

int PrinterPorts::count() const {
  return (ports_[0] ? 1 : 0) + (ports_[1] ? 1 : 0);
}

Printer* PrinterPorts::port(int number) const {
  if (number < 0 || number >= static_cast<int>(ports_.size())) return nullptr;
  return ports_[number].get();
}

uint8_t PrinterPorts::status(int number) const {
  Printer* p = port(number);
  return p ? p->status() : printer_status::kAbsent;
}

void PrinterPorts::checkOpen(int number) const {
  if (Printer* p = port(number)) p->checkOpen();
}

}  // namespace platform
