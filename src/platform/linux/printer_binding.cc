/*
 * Makes printers from text: makePrinter tells by how the binding starts which kind is meant, while
 * makeSheetPrinter goes straight to a CUPS queue with fixed job options.
 */
#include "platform/linux/printer_binding.h"

#include "platform/linux/cups_printer.h"
#include "platform/linux/device_printer.h"

namespace platform {

std::unique_ptr<Printer> makePrinter(std::string_view binding, std::string& error) {
  constexpr std::string_view kCupsPrefix = "cups:";
  // An unbound port leaves error untouched, which tells it apart from a refused binding. Returning
  // here also keeps front() below off an empty view.
  if (binding.empty()) return nullptr;
  // "cups:office" gives the queue "office"; "cups:" alone has the prefix but no name, and is
  // refused.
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

std::unique_ptr<Printer> makeSheetPrinter(std::string_view queue, std::string_view media) {
  // The page as drawn, never scaled or put on other paper by the queue
  // (fit-to-page for schedulers older than print-scaling).
  CupsPrinter::JobOptions options = {
      {"media", std::string(media)}, {"print-scaling", "none"}, {"fit-to-page", "false"}};
  return std::make_unique<CupsPrinter>(std::string(queue), CupsPrinter::kPdfFormat, options);
}

}  // namespace platform
