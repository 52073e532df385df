// The log file: contestName + ".LOG", a plain sequence of 58-byte QSO
// records, record k at offset 58 x (k - 1). It mirrors the LogTable.
#pragma once

namespace kalmo {

struct Logger;

// The capacity rule: the largest free block of the heap div 90, at most
// 5000. Memory is not the limit here, so it is the table's 5000.
int computeLogCapacity();

// Allocates logCapacity records (after computeLogCapacity), each a blank
// record numbered with its index. One record more stands behind the last
// for the entry line of a full log, which can never be committed.
void allocateTables(Logger& logger);

// Reads the log file into the table (at most logCapacity records, the rest
// kept aside for rewriteLog; a partial record at the end is ignored), counts
// every QSO that is not wiped, sets
// nextFreeIndex, the entry line's band, mode and reports, and lists the last
// records in the log window with the cursor on the entry line.
void loadLog(Logger& logger);

// Writes record index at its place in the log file (created when missing)
// and syncs it to disk before returning.
void storeQso(Logger& logger, int index);

// Replaces the log file with records 1 .. nextFreeIndex - 1 and the records
// beyond the table's capacity that loadLog kept aside.
void rewriteLog(Logger& logger);

}  // namespace kalmo
