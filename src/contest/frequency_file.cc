/*
 * Ties each stored frequency to its QSO by a checksum of the record's call and band, so an entry's
 * position alone does not decide whose it is. frequencyEntry builds an entry and frequencyOf
 * verifies it, both through recordCheck, and the whole-log functions apply them index by index.
 * Slot 0 of the frequencies stays unused, which keeps them in step with log.records.
 */
#include "contest/frequency_file.h"

#include <algorithm>
#include <limits>

#include "contest/binary_fields.h"

namespace kalmo {

namespace {

template <size_t N>
std::string_view storedText(const ShortString<N>& field) {
  // The length byte goes along, so the texts "AB" and "C" do not yield the same bytes as "A" and
  // "BC".
  return {reinterpret_cast<const char*>(field.bytes.data()), field.length() + 1};
}

uint32_t recordCheck(const QsoRecord& record) {
  std::string bytes(storedText(record.call));
  bytes += storedText(record.band);
  return crc32(bytes);
}

}  // namespace

uint64_t frequencyEntryOffset(int index) {
  return kFrequencyEntrySize * (static_cast<uint64_t>(index) - 1);
}

std::string frequencyEntry(uint64_t hz, const QsoRecord& record) {
  std::string entry;
  putNumber(entry, hz <= std::numeric_limits<uint32_t>::max() ? static_cast<uint32_t>(hz) : 0);
  putNumber(entry, recordCheck(record));
  return entry;
}

uint64_t frequencyOf(std::string_view bytes, int index, const QsoRecord& record) {
  // Index 3 gives 16 and needs a file of at least 24 bytes. For an index below 1 this value is
  // meaningless, hence the test of index before it is used.
  const uint64_t at = frequencyEntryOffset(index);
  if (index < 1 || at + kFrequencyEntrySize > bytes.size()) return 0;
  if (numberAt(bytes, at + kNumberSize) != recordCheck(record)) return 0;
  return numberAt(bytes, at);
}

std::vector<uint64_t> readFrequencies(std::string_view bytes, const LogTable& log) {
  std::vector<uint64_t> frequencies(log.records.size(), 0);
  // Bounded by the table's size too, so that log[index] stays inside the records.
  const int last = std::min(log.loggedCount(), static_cast<int>(log.records.size()) - 1);
  for (int index = 1; index <= last; ++index)
    frequencies[index] = frequencyOf(bytes, index, log[index]);
  return frequencies;
}

uint64_t frequencyAt(std::span<const uint64_t> frequenciesHz, int index) {
  // A negative index becomes a huge size_t and thus also reads as not known.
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
  // A file of 30 bytes keeps 24 beside 5 records, and 16 beside 2.
  return std::min(size - size % kFrequencyEntrySize, records * kFrequencyEntrySize);
}

}  // namespace kalmo
