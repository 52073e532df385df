// The PRINTLOG command's screen: it asks for the equipment and entry details,
// then writes the printed log and the Cabrillo entry.
#pragma once

#include "outputs/log_print_details.h"

namespace kalmo {

struct Logger;

// The log-print screen: asks for the details until each is valid and closes
// its window. There is no way to leave it unanswered.
LogPrintDetails askLogPrintDetails(Logger& logger);

// The PRINTLOG command: the log-print screen, the printed log, then the
// Cabrillo file, then the three status lines; a file that could not be
// written has its failure on its line instead, and no "Send both" line.
void printLog(Logger& logger);

}  // namespace kalmo
