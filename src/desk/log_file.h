// The logger's log file (logFileName): read at start and listed in the log
// window, each committed QSO, wipe and rescoring written at its place and
// synced at once, the whole log at quit. An old record is rewritten in place
// through the journal (contestName + ".JNL"), so that a power cut never
// leaves a record half old and half new. Each QSO's frequency goes with its
// record to the frequency file beside the log (desk/frequency_file).
#pragma once

#include <cstdint>
#include <string>

namespace kalmo {

struct Logger;

// Reads the log file into the table (at most logCapacity records, the rest
// kept aside for rewriteLog; a partial record at the end is ignored), counts
// every QSO that is not wiped, sets nextFreeIndex, the entry line's band,
// mode and reports, and lists the last records in the log window with the
// cursor on the entry line; then the QSOs' frequencies.
void loadLog(Logger& logger);

// Makes the log file whole again after a crash or a power cut: a journal
// whose checksum holds and whose records lie inside the log is written into
// the log, any other is ignored, and the journal is emptied; then a partial
// record at the end (an append cut short) is cut off, and so is a last
// record that fails the record checks (an append torn so that only its end
// reached the disk), and the frequency file
// kept to its whole entries inside the log (removed without a log). Returns
// the number of bytes cut off.
uint64_t recoverLogFile(Logger& logger);

// The status line text for the bytes recoverLogFile cut off.
std::string cutRecordText(const Logger& logger, uint64_t bytes);

// Writes record index at its place in the log file (created when missing)
// and syncs it to disk before returning, an old record through the journal;
// then its frequency's entry, when that changed.
void storeQso(Logger& logger, int index);

// After a rescoring (UPDATE LOG, MULT.CHECK): writes the newMultiplier marks
// that moved, and the number and points of the wiped record wipedIndex (0:
// none), into their records of the log file in one pass through the
// journal, synced before returning.
void storeRescoring(Logger& logger, int wipedIndex);

// Replaces the log file with records 1 .. nextFreeIndex - 1 and the records
// beyond the table's capacity that loadLog kept aside, then the frequency
// file.
void rewriteLog(Logger& logger);

}  // namespace kalmo
