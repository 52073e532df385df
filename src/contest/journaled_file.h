// A file of 58-byte records whose old records are rewritten in place through
// a journal beside it (journalBytes' format), as the log and the other
// positions' files are: the new bytes and their places go to the journal
// first, so that a record cut half-written at a power cut is written again
// whole at the next start.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "contest/log_journal.h"
#include "platform/files.h"

namespace kalmo {

struct JournaledFile {
  std::string name;
  std::string journal;
};

// Writes the entries' records at their places in the file, synced once.
void writeRecords(platform::Files& files, const JournaledFile& file,
                  const std::vector<JournalEntry>& entries);

// Rewrites old records of the file in place: their new bytes and places go
// to the journal first (synced), then into the file (synced), then the
// journal is emptied. A cut anywhere leaves the old records, or a journal
// that recoverJournaledFile writes into the file.
void rewriteInPlace(platform::Files& files, const JournaledFile& file,
                    const std::vector<JournalEntry>& entries);

struct Recovery {
  uint64_t records = 0;   // the whole records the file holds now
  uint64_t cutBytes = 0;  // of a partial record at its end
  std::string bytes;      // what the file holds now
};

// Makes the file whole again after a crash or a power cut: a journal whose
// checksum holds and whose records lie inside the file is written into it,
// any other is ignored, and the journal is emptied; then a partial record at
// the end (an append cut short) is cut off. None when there is no file (its
// journal is then left alone). The file is read once.
std::optional<Recovery> recoverJournaledFile(platform::Files& files, const JournaledFile& file);

}  // namespace kalmo
