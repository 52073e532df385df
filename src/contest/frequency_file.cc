/*
 * Reads and writes the log's frequency file through a vector indexed like the table; each entry is
 * decoded and encoded together with its record, so the log must be read first.
 */
#include "contest/frequency_file.h"

#include <algorithm>

namespace kalmo {

std::vector<uint64_t> readFrequencies(std::string_view bytes, const LogTable& log) {
  std::vector<uint64_t> frequencies(log.records.size(), 0);
  // An empty table gives -1 here, so the loop does not run.
  const int last = std::min(log.loggedCount(), static_cast<int>(log.records.size()) - 1);
  for (int index = 1; index <= last; ++index)
    frequencies[index] = frequencyOf(bytes, index, log[index]);
  return frequencies;
}

uint64_t frequencyAt(std::span<const uint64_t> frequenciesHz, int index) {
  // A negative index becomes a huge one and reads as 0.
  const size_t at = static_cast<size_t>(index);
  return at < frequenciesHz.size() ? frequenciesHz[at] : 0;
}

std::string frequencyFileBytes(const LogTable& log, std::span<const uint64_t> frequenciesHz) {
  std::string bytes;
  for (int index = 1; index < log.nextFreeIndex; ++index)
    bytes += frequencyEntry(frequencyAt(frequenciesHz, index), log[index]);
  return bytes;
}

uint64_t frequencyFileLength(uint64_t size, uint64_t records) {
  return std::min(size - size % kFrequencyEntrySize, records * kFrequencyEntrySize);
}

}  // namespace kalmo
