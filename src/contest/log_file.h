// The log file: contestName + ".LOG", a plain sequence of 58-byte QSO
// records, record k at offset 58 x (k - 1), with no header. It mirrors the
// LogTable.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "contest/journaled_file.h"
#include "contest/log_table.h"
#include "record/band_mode.h"

namespace kalmo {

// A table of capacity records (as allocateTables makes it) holding the whole
// records of a log file from index 1 on, at most capacity of them, with
// nextFreeIndex behind the last. The whole records beyond the capacity are
// kept aside for logBytes; a partial record at the end is ignored. Length
// bytes are kept as read.
LogTable readLog(std::string_view bytes, int capacity);

// An append torn at a power cut can leave a last record of the whole length
// whose first bytes never reached the disk (zero bytes where its number and
// date begin). Cuts such a last record (one that is not isWholeLogRecord) off
// the file, as recoverJournaledFile cuts a partial one, and counts it in the
// recovery. Only the last record can be torn so: old records are rewritten
// through the journal.
void cutTornLastRecord(platform::Files& files, const std::string& name, Recovery& recovery);

// The bytes of the whole log file: records 1 .. nextFreeIndex - 1, wiped
// ones included, then the records readLog kept aside.
std::string logBytes(const LogTable& log);

// Where record index lies in the log file.
uint64_t recordOffset(int index);

// The band and the mode the entry line takes after the log is read: those
// of the last logged record whose text names one, wiped or not; none when no
// record does.
std::optional<Band> lastLoggedBand(const LogTable& log);
std::optional<Mode> lastLoggedMode(const LogTable& log);

}  // namespace kalmo
