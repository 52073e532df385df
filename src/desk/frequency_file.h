// The frequency file beside the log (contestName + ".FRQ"): each QSO's
// frequency as the radio reported it at the commit (what it transmitted
// on), written and synced just after the QSO's record, read back with the
// log at start and written whole after it at quit. A contest without any
// known frequency has no such file. Beside it, in the same format,
// contestName + ".FRX": the frequency the radio received on for each QSO
// worked split; a contest without a split QSO has none, and a log kept
// before the file existed reads as worked without split.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace kalmo {

struct Logger;
struct QsoRecord;

std::string frequencyFileName(const Logger& logger);
std::string receiveFrequencyFileName(const Logger& logger);

// What a QSO was worked on: the transmit frequency, and the receive
// frequency where it differs (split); 0: not known, or not split.
struct QsoFrequencies {
  uint64_t hz = 0;
  uint64_t receiveHz = 0;
  bool operator==(const QsoFrequencies&) const = default;
};

// At start, once the log is whole (records: its whole records; none: there
// is no log): without a log the file goes, so that a new log never takes an
// older one's frequencies; beside one it keeps its whole entries, none
// beyond the log.
void recoverFrequencyFile(Logger& logger, std::optional<uint64_t> records);

// After the log is read: the frequency of each QSO whose entry holds for its
// record and lies inside the record's band.
void loadFrequencies(Logger& logger);

// A QSO's frequency (0: not known), its receive frequency where it was
// worked split (0: not split or not known), and their change in memory.
uint64_t qsoFrequency(const Logger& logger, int index);
uint64_t qsoReceiveFrequency(const Logger& logger, int index);
void setQsoFrequency(Logger& logger, int index, QsoFrequencies frequencies);

// What a QSO committed now on the entry line was worked on: the radio's
// transmit frequency when its last reading is current, knew the split and
// lies inside the record's band, with the receive frequency where it
// differs and lies in that band too; none otherwise or without a radio.
QsoFrequencies radioFrequencyFor(const Logger& logger, const QsoRecord& record);

// After record index went to the log: its entries are written and synced
// when the files would give the record other frequencies than memory holds.
void storeFrequency(Logger& logger, int index);

// After the log was replaced at quit: each file replaced whole, or removed
// when no QSO has a frequency in it.
void rewriteFrequencyFile(Logger& logger);

}  // namespace kalmo
