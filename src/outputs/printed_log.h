// The printed log for the organisers (contestName + ".FIL"): cover page with
// the certification, the multiplier check list, the score summary and the
// QSO pages.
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

}  // namespace kalmo
