// Writing the files the log is turned into (ADIF, RES, the printed log and
// the Cabrillo entry) from the desk. The log itself is safe on disk by then,
// so an output that cannot be written is a status line, not the end of the
// logger.
#pragma once

#include <functional>
#include <string_view>

namespace kalmo {

struct Logger;

// Runs write; when it fails with the run-time error of a file (a full disk,
// the file-size limit, a directory that may not be written), shows
// "KIND NOT WRITTEN: REASON" on row and returns false. The atomic write
// leaves the old file as it was.
bool writeOutput(Logger& logger, int row, std::string_view kind,
                 const std::function<void()>& write);

// The status line on row for the QSOs an export left out for naming no
// band; nothing when there were none.
void showLeftOutWithoutBand(Logger& logger, int row, std::string_view kind, int count);

}  // namespace kalmo
