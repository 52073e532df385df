// The frequency file beside the log, contestName + ".FRQ": the frequency
// each QSO was worked on, kept apart so that the log's records stay as
// other programs read them. Entry i (QSO i of the log) lies at 8 x (i - 1):
// the frequency in Hz as 4 bytes, lowest first (0: not known), then a check
// of 4 bytes, lowest first: the CRC-32 of the record's call and band as
// stored (each field's length byte and its characters).
//
// An entry counts only for a record whose check it carries. So an entry
// torn by a crash, one left from an older log of the same name, or one
// whose record was rewritten with another call or band without it never
// gives a QSO a wrong frequency; the number, the marks, the points, the
// date and the time of a record may change without touching its entry.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "contest/log_table.h"
#include "record/qso_record.h"

namespace kalmo {

inline constexpr size_t kFrequencyEntrySize = 8;

// Where QSO index's entry lies in the file.
uint64_t frequencyEntryOffset(int index);

// The entry of a QSO worked on hz, for its record. A frequency beyond what
// 4 bytes hold is stored as not known.
std::string frequencyEntry(uint64_t hz, const QsoRecord& record);

// The frequency the file's bytes give QSO index with this record: 0 when the
// entry is missing, cut short or carries another record's check.
uint64_t frequencyOf(std::string_view bytes, int index, const QsoRecord& record);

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
