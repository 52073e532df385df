/*
 * Builds and looks up entries tied to their record by a checksum; writing and reading share
 * recordCheck, so they agree.
 */
#include "record/frequency_entry.h"

#include <limits>

#include "record/binary_fields.h"

namespace kalmo {

namespace {

template <size_t N>
std::string_view storedText(const ShortString<N>& field) {
  // The 1 is the length byte; old bytes after the text stay out of the check.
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
  const uint64_t at = frequencyEntryOffset(index);
  // Index 0 gives the offset 2^64 - 8, and adding 8 wraps to 0, which would pass the size test:
  // hence index < 1 first.
  if (index < 1 || at + kFrequencyEntrySize > bytes.size()) return 0;
  if (numberAt(bytes, at + kNumberSize) != recordCheck(record)) return 0;
  return numberAt(bytes, at);
}

}  // namespace kalmo
