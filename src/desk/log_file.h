// The logger's log file (logFileName): read at start and listed in the log
// window, each committed QSO written at its place, the whole log at quit.
#pragma once

namespace kalmo {

struct Logger;

// Reads the log file into the table (at most logCapacity records, the rest
// kept aside for rewriteLog; a partial record at the end is ignored), counts
// every QSO that is not wiped, sets nextFreeIndex, the entry line's band,
// mode and reports, and lists the last records in the log window with the
// cursor on the entry line.
void loadLog(Logger& logger);

// Writes record index at its place in the log file (created when missing)
// and syncs it to disk before returning.
void storeQso(Logger& logger, int index);

// Replaces the log file with records 1 .. nextFreeIndex - 1 and the records
// beyond the table's capacity that loadLog kept aside.
void rewriteLog(Logger& logger);

}  // namespace kalmo
