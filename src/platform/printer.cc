#include "platform/printer.h"

#include "platform/cups_printer.h"
#include "platform/device_printer.h"

namespace platform {

std::unique_ptr<Printer> makePrinter(std::string_view binding, std::string& error) {
  constexpr std::string_view kCupsPrefix = "cups:";
  if (binding.empty()) return nullptr;
  if (binding.starts_with(kCupsPrefix)) {
    std::string_view queue = binding.substr(kCupsPrefix.size());
    if (queue.empty()) {
      error = "a CUPS binding needs a queue name (cups:QUEUE)";
      return nullptr;
    }
    return std::make_unique<CupsPrinter>(std::string(queue));
  }
  if (binding.front() == '/') return std::make_unique<DevicePrinter>(std::string(binding));
  error = "\"" + std::string(binding) +
          "\" is neither a CUPS queue (cups:QUEUE) nor a printer device path (/dev/usb/lp0)";
  return nullptr;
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
