// The printed log for the organisers (contestName + ".FIL"): cover page with
// the certification, the multiplier check list, the score summary and the
// QSO pages.
#pragma once

#include <string>

#include "outputs/log_print_details.h"
#include "platform/clock.h"

namespace platform {
class Files;
}

namespace kalmo {

struct ContestView;

// The whole printed log, dated today.
std::string printedLogText(const ContestView& contest, const LogPrintDetails& details,
                           const platform::DateTime& today);
// Writes contestName + ".FIL".
void writePrintedLog(platform::Files& files, const ContestView& contest,
                     const LogPrintDetails& details, const platform::DateTime& today);

}  // namespace kalmo
