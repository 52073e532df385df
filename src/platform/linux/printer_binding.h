// The printer behind a port's binding in the configuration: a CUPS queue or
// a printer device file.
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "platform/printer.h"

namespace platform {

// The printer a binding names: "cups:QUEUE" for a CUPS queue, an absolute
// path for a device file, empty for none (null). Anything else is refused:
// null, with the reason in error.
std::unique_ptr<Printer> makePrinter(std::string_view binding, std::string& error);

// The CUPS queue a sheet of labels goes to as one PDF job, which the queue
// prints through its own driver on the sheet's paper (media: its PWG name,
// such as iso_a4_210x297mm), unscaled.
std::unique_ptr<Printer> makeSheetPrinter(std::string_view queue, std::string_view media);

}  // namespace platform
