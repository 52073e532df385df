// The frequency file beside the log, contestName + ".FRQ": the frequency
// each QSO was worked on, kept apart so that the log's records stay as
// other programs read them; one entry of record/frequency_entry.h a QSO.
// Here the whole file for a log table: read, written and cut to the log.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "contest/log_table.h"
#include "record/frequency_entry.h"
#include "record/qso_record.h"

namespace kalmo {

// The frequencies of the log's QSOs by index (0 unused), as many as
// log.records; entries beyond the log are ignored.
std::vector<uint64_t> readFrequencies(std::string_view bytes, const LogTable& log);

// The frequency of QSO index among frequencies by index: 0 (not known) for
// an index beyond the end.
uint64_t frequencyAt(std::span<const uint64_t> frequenciesHz, int index);

// The file's bytes for QSOs 1 .. nextFreeIndex - 1 with the frequencies by
// index (an index beyond the end: not known).
std::string frequencyFileBytes(const LogTable& log, std::span<const uint64_t> frequenciesHz);

// The length a file of size bytes keeps beside a log of records records:
// its whole entries, none beyond the log.
uint64_t frequencyFileLength(uint64_t size, uint64_t records);

}  // namespace kalmo
