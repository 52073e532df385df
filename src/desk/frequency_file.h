// The frequency file beside the log (contestName + ".FRQ"): each QSO's
// frequency as the radio reported it at the commit, written and synced just
// after the QSO's record, read back with the log at start and written whole
// after it at quit. A contest without any known frequency has no such file.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace kalmo {

struct Logger;
struct QsoRecord;

std::string frequencyFileName(const Logger& logger);

// At start, once the log is whole (records: its whole records; none: there
// is no log): without a log the file goes, so that a new log never takes an
// older one's frequencies; beside one it keeps its whole entries, none
// beyond the log.
void recoverFrequencyFile(Logger& logger, std::optional<uint64_t> records);

// After the log is read: the frequency of each QSO whose entry holds for its
// record and lies inside the record's band.
void loadFrequencies(Logger& logger);

// A QSO's frequency (0: not known) and its change in memory.
uint64_t qsoFrequency(const Logger& logger, int index);
void setQsoFrequency(Logger& logger, int index, uint64_t hz);

// What a QSO committed now on the entry line was worked on: the radio's
// frequency when its last reading is current and lies inside the record's
// band; 0 otherwise or without a radio.
uint64_t radioFrequencyFor(const Logger& logger, const QsoRecord& record);

// After record index went to the log: its entry is written and synced when
// the file would give the record another frequency than memory holds.
void storeFrequency(Logger& logger, int index);

// After the log was replaced at quit: the file replaced whole, or removed
// when no QSO has a known frequency.
void rewriteFrequencyFile(Logger& logger);

}  // namespace kalmo
