// The log's journal, contestName + ".JNL": before an old record of the log
// is rewritten in place, its new bytes and their place are written and
// synced here, so that a record cut half-written at a power cut is written
// again whole at the next start. The file holds one or more entries (the
// record's offset in the log as 4 bytes, lowest first, then its 58 bytes)
// and a CRC-32 of them as 4 bytes, lowest first. It is empty between
// rewrites.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kalmo {

struct JournalEntry {
  uint64_t offset = 0;  // in the log file, of a whole record
  std::string record;   // its 58 bytes
};

std::string journalBytes(const std::vector<JournalEntry>& entries);

// The entries of a whole journal; none when it is empty, cut short or its
// checksum does not match.
std::optional<std::vector<JournalEntry>> parseJournal(std::string_view bytes);

// Whether every entry lies on a whole record inside a log of logSize bytes.
bool journalFitsLog(const std::vector<JournalEntry>& entries, uint64_t logSize);

}  // namespace kalmo
