/*
 * Encodes journal entries and decodes them again. parseJournal vouches for length and checksum
 * only, so its offsets need journalFitsLog before anything is written at them.
 */
#include "contest/log_journal.h"

#include "record/binary_fields.h"
#include "record/qso_record.h"

namespace kalmo {

namespace {

constexpr size_t kEntrySize = kNumberSize + QsoRecord::kSize;

}  // namespace

std::string journalBytes(const std::vector<JournalEntry>& entries) {
  std::string bytes;
  for (const JournalEntry& entry : entries) {
    putNumber(bytes, static_cast<uint32_t>(entry.offset));
    bytes += entry.record;
  }
  // The checksum is computed before putNumber appends it, so it covers the entries alone.
  putNumber(bytes, crc32(bytes));
  return bytes;
}

std::optional<std::vector<JournalEntry>> parseJournal(std::string_view bytes) {
  // One entry makes 66 bytes and two make 128; a bare checksum without entries is refused.
  if (bytes.size() < kEntrySize + kNumberSize || (bytes.size() - kNumberSize) % kEntrySize != 0)
    return std::nullopt;
  const std::string_view body = bytes.substr(0, bytes.size() - kNumberSize);
  if (crc32(body) != numberAt(bytes, body.size())) return std::nullopt;
  std::vector<JournalEntry> entries;
  for (size_t at = 0; at < body.size(); at += kEntrySize)
    entries.push_back(
        {numberAt(body, at), std::string(body.substr(at + kNumberSize, QsoRecord::kSize))});
  return entries;
}

bool journalFitsLog(const std::vector<JournalEntry>& entries, uint64_t logSize) {
  // In a log of 116 bytes offset 58 fits, 116 does not.
  for (const JournalEntry& entry : entries)
    if (entry.offset % QsoRecord::kSize != 0 || entry.offset + QsoRecord::kSize > logSize)
      return false;
  return true;
}

}  // namespace kalmo
