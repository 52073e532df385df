// One entry of the frequency file beside the log, contestName + ".FRQ": the
// frequency QSO i was worked on, at 8 x (i - 1): the frequency in Hz as 4
// bytes, lowest first (0: not known), then a check of 4 bytes, lowest first:
// the CRC-32 of the record's call and band as stored (each field's length
// byte and its characters). An entry counts only for a record whose check
// it carries, so a torn entry, one of an older log of the same name, or one
// whose record got another call or band never gives a QSO a wrong
// frequency. Both programs read it: the logger keeps the file, the label
// printer shows the frequencies on its cards.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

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

}  // namespace kalmo
