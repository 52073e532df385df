// The printed log for the organisers (contestName + ".FIL"): cover page with
// the certification, the multiplier check list, the score summary and the
// QSO pages; the log-print screen that asks for its details; and PRINTLOG,
// which also writes the Cabrillo entry.
#pragma once

#include <string>

#include "outputs/log_print_details.h"
#include "platform/clock.h"

namespace kalmo {

struct Logger;

// The whole printed log, dated today.
std::string printedLogText(const Logger& logger, const LogPrintDetails& details,
                           const platform::DateTime& today);
// Writes contestName + ".FIL", dated by the PC clock.
void writePrintedLog(Logger& logger, const LogPrintDetails& details);

// The log-print screen: asks for the details until each is valid, closes its
// window and writes the printed log. There is no way to leave it unanswered.
LogPrintDetails askLogPrintDetails(Logger& logger);

// The PRINTLOG command: the log-print screen and the printed log, then the
// Cabrillo file, then the three status lines.
void printLog(Logger& logger);

}  // namespace kalmo
