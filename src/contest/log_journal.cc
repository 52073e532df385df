#include "contest/log_journal.h"

#include <array>

#include "record/qso_record.h"

namespace kalmo {

namespace {

constexpr size_t kNumberSize = 4;
constexpr size_t kEntrySize = kNumberSize + QsoRecord::kSize;

// The CRC-32 of zlib and PNG (reflected polynomial EDB88320h).
uint32_t crc32(std::string_view bytes) {
  static const std::array<uint32_t, 256> table = [] {
    std::array<uint32_t, 256> t{};
    for (uint32_t n = 0; n < 256; ++n) {
      uint32_t c = n;
      for (int k = 0; k < 8; ++k) c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
      t[n] = c;
    }
    return t;
  }();
  uint32_t c = 0xFFFFFFFFu;
  for (unsigned char b : bytes) c = table[(c ^ b) & 0xFF] ^ (c >> 8);
  return c ^ 0xFFFFFFFFu;
}

void putNumber(std::string& out, uint32_t value) {
  for (size_t i = 0; i < kNumberSize; ++i) out += static_cast<char>((value >> (8 * i)) & 0xFF);
}

uint32_t numberAt(std::string_view bytes, size_t at) {
  uint32_t value = 0;
  for (size_t i = 0; i < kNumberSize; ++i)
    value |= static_cast<uint32_t>(static_cast<unsigned char>(bytes[at + i])) << (8 * i);
  return value;
}

}  // namespace

std::string journalBytes(const std::vector<JournalEntry>& entries) {
  std::string bytes;
  for (const JournalEntry& entry : entries) {
    putNumber(bytes, static_cast<uint32_t>(entry.offset));
    bytes += entry.record;
  }
  putNumber(bytes, crc32(bytes));
  return bytes;
}

std::optional<std::vector<JournalEntry>> parseJournal(std::string_view bytes) {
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
  for (const JournalEntry& entry : entries)
    if (entry.offset % QsoRecord::kSize != 0 || entry.offset + QsoRecord::kSize > logSize)
      return false;
  return true;
}

}  // namespace kalmo
