/*
 * Rewrites records in place under the protection of a journal and repairs the file from it after
 * an interruption. Both paths write through writeRecords, and writing the same bytes to the same
 * places again changes nothing, so an interrupted recovery can simply be run once more.
 */
#include "contest/journaled_file.h"

#include "record/qso_record.h"

namespace kalmo {

void writeRecords(platform::Files& files, const JournaledFile& file,
                  const std::vector<JournalEntry>& entries) {
  std::vector<platform::files::Placed> pieces;
  for (const JournalEntry& entry : entries) pieces.push_back({entry.offset, entry.record});
  platform::files::writeAtSynced(files, file.name, pieces);
}

void rewriteInPlace(platform::Files& files, const JournaledFile& file,
                    const std::vector<JournalEntry>& entries) {
  if (entries.empty()) return;
  // No old record is touched until this has returned; a journal torn here fails its checksum at
  // recovery.
  platform::files::writeAtSynced(files, file.journal, 0, journalBytes(entries));
  writeRecords(files, file, entries);
  platform::files::truncateSynced(files, file.journal, 0);
}

std::optional<Recovery> recoverJournaledFile(platform::Files& files, const JournaledFile& file) {
  if (!platform::files::exists(files, file.name)) return std::nullopt;
  std::string contents = platform::files::readAll(files, file.name);
  const uint64_t size = contents.size();
  if (platform::files::exists(files, file.journal)) {
    const std::string bytes = platform::files::readAll(files, file.journal);
    if (std::optional<std::vector<JournalEntry>> entries = parseJournal(bytes);
        entries && journalFitsLog(*entries, size)) {
      writeRecords(files, file, *entries);
      // The copy in memory gets the same changes, which saves a second read. Each record replaces
      // as many bytes as it has, so size stays right for the steps below.
      for (const JournalEntry& entry : *entries)
        contents.replace(entry.offset, entry.record.size(), entry.record);
    }
    // Emptied even when it was rejected, but after the entries of a valid one are synced into the
    // file.
    if (!bytes.empty()) platform::files::truncateSynced(files, file.journal, 0);
  }
  // 150 bytes are 2 records and 34 bytes to cut, which leaves 116.
  Recovery recovery{size / QsoRecord::kSize, size % QsoRecord::kSize, {}};
  if (recovery.cutBytes != 0) {
    platform::files::truncateSynced(files, file.name, size - recovery.cutBytes);
    contents.resize(size - recovery.cutBytes);
  }
  recovery.bytes = std::move(contents);
  return recovery;
}

}  // namespace kalmo
