/*
 * Keeps two vectors of frequencies in memory, transmit and receive, in step with two files beside
 * the log. At start recoverFrequencyFile cuts or removes the files before loadFrequencies reads
 * them and zeroes what does not fit the log. For a new QSO, radioFrequencyFor takes the radio's
 * reading, setQsoFrequency puts it in memory and storeFrequency writes it; rewriteFrequencyFile
 * builds both files anew. The stored bytes mirror each file and decide whether a write is needed,
 * so code that writes a file has to change them too.
 */
#include "desk/frequency_file.h"

#include <array>

#include "contest/frequency_file.h"
#include "desk/logger.h"
#include "desk/rig_follower.h"
#include "platform/files.h"

namespace kalmo {

namespace {

// Zero means not known and never lies in a band; a record whose band text is not recognised takes
// no frequency either.
bool liesInBand(uint64_t hz, const QsoRecord& record) {
  const std::optional<Band> band = bandFromText(record.band.str());
  return hz != 0 && band && bandOfFrequency(static_cast<int64_t>(hz)) == band;
}

// One of the two files: its name, the frequencies by index in memory and
// its bytes as last written or read.
struct Table {
  std::string name;
  // A reference into the Logger: the loops below take a const Table&, yet assigning through hz or
  // stored changes the Logger itself.
  std::vector<uint64_t>& hz;
  std::string& stored;
};

std::array<Table, 2> tables(Logger& logger) {
  return {Table{frequencyFileName(logger), logger.frequencies, logger.storedFrequencies},
          Table{receiveFrequencyFileName(logger), logger.receiveFrequencies,
                logger.storedReceiveFrequencies}};
}

// A file that is not there is no error. The directory is synced after the removal, so that the old
// file does not come back after a crash.
void removeFile(Logger& logger, const std::string& name) {
  platform::Files& files = logger.platform.files;
  if (!platform::files::exists(files, name)) return;
  const std::string path = platform::files::resolve(files, name);
  files.remove(path);
  files.syncDirectory(path);
}

// The index must not be negative. Indexes skipped on the way read as not known: index 5 on an
// empty vector gives six elements, with 0 to 4 zero.
void setAt(std::vector<uint64_t>& frequencies, int index, uint64_t hz) {
  const size_t at = static_cast<size_t>(index);
  if (frequencies.size() <= at) frequencies.resize(at + 1, 0);
  frequencies[at] = hz;
}

}  // namespace

std::string frequencyFileName(const Logger& logger) {
  return logger.contestName + ".FRQ";
}

std::string receiveFrequencyFileName(const Logger& logger) {
  return logger.contestName + ".FRX";
}

void recoverFrequencyFile(Logger& logger, std::optional<uint64_t> records) {
  platform::Files& files = logger.platform.files;
  for (const Table& table : tables(logger)) {
    // No log differs from a log of zero records: only the first removes the file, the second goes
    // on to the length check below.
    if (!records) {
      removeFile(logger, table.name);
      continue;
    }
    if (!platform::files::exists(files, table.name)) continue;
    const uint64_t size = platform::files::readAll(files, table.name).size();
    // The file is touched only when its length has to change.
    if (const uint64_t keep = frequencyFileLength(size, *records); keep != size)
      platform::files::truncateSynced(files, table.name, keep);
  }
}

void loadFrequencies(Logger& logger) {
  platform::Files& files = logger.platform.files;
  for (const Table& table : tables(logger)) {
    table.stored = platform::files::exists(files, table.name)
                       ? platform::files::readAll(files, table.name)
                       : "";
    // The entries are checked against their records, so the log must already be in memory. The
    // stored bytes stay as read even where the loop below zeroes a frequency, which lets
    // storeFrequency see later that file and memory differ.
    table.hz = readFrequencies(table.stored, logger.log);
    for (int index = 1; index < static_cast<int>(table.hz.size()); ++index)
      if (!liesInBand(table.hz[index], logger.log[index])) table.hz[index] = 0;
  }
  // A receive frequency without the transmit frequency it differs from is
  // no split: the QSO's frequency went.
  for (int index = 1; index < static_cast<int>(logger.receiveFrequencies.size()); ++index)
    if (qsoFrequency(logger, index) == 0) logger.receiveFrequencies[index] = 0;
}

uint64_t qsoFrequency(const Logger& logger, int index) {
  return frequencyAt(logger.frequencies, index);
}

uint64_t qsoReceiveFrequency(const Logger& logger, int index) {
  return frequencyAt(logger.receiveFrequencies, index);
}

// Changes memory only; storeFrequency brings the files up to date. Both values are set, so a zero
// receiveHz also clears an earlier split.
void setQsoFrequency(Logger& logger, int index, QsoFrequencies frequencies) {
  setAt(logger.frequencies, index, frequencies.hz);
  setAt(logger.receiveFrequencies, index, frequencies.receiveHz);
}

QsoFrequencies radioFrequencyFor(const Logger& logger, const QsoRecord& record) {
  if (logger.platform.rig == nullptr) return {};
  // A radio that stopped answering may have been turned since: no frequency
  // beats one it no longer has. So does a reading that missed the split:
  // the receive frequency is not what went out.
  const platform::RigState state = logger.platform.rig->state();
  if (!state.current(std::chrono::steady_clock::now())) return {};
  const std::optional<int64_t> hz = state.transmitHz();
  // The sign is tested before the cast, which would turn a negative value into a huge frequency.
  if (!hz || *hz <= 0 || !liesInBand(static_cast<uint64_t>(*hz), record)) return {};
  QsoFrequencies frequencies{static_cast<uint64_t>(*hz), 0};
  // Transmitting on 14030000 and listening on 14025000 gives hz 14030000 and receiveHz 14025000;
  // with both equal, receiveHz stays 0. A receive frequency outside the record's band is dropped
  // while the transmit frequency is kept.
  if (state.frequencyHz && *state.frequencyHz != *hz && *state.frequencyHz > 0 &&
      liesInBand(static_cast<uint64_t>(*state.frequencyHz), record))
    frequencies.receiveHz = static_cast<uint64_t>(*state.frequencyHz);
  return frequencies;
}

void storeFrequency(Logger& logger, int index) {
  const QsoRecord& record = logger.log[index];
  for (const Table& table : tables(logger)) {
    const uint64_t hz = frequencyAt(table.hz, index);
    // A QSO without split writes no receive file it does not have.
    if (frequencyOf(table.stored, index, record) == hz) continue;
    const uint64_t offset = frequencyEntryOffset(index);
    const std::string entry = frequencyEntry(hz, record);
    platform::files::writeAtSynced(logger.platform.files, table.name, offset, entry);
    // Where earlier QSOs left no entries the offset can lie past the end, and replace would throw
    // there; zero bytes fill the gap first.
    if (table.stored.size() < offset) table.stored.resize(offset, '\0');
    table.stored.replace(offset, entry.size(), entry);
  }
}

void rewriteFrequencyFile(Logger& logger) {
  // The entries of the records beyond the table's capacity stay as they are.
  const uint64_t tableEnd = frequencyEntryOffset(logger.log.nextFreeIndex);
  // Where the entries of the whole records beyond capacity end: with two such records, two entry
  // sizes after tableEnd. Stored bytes after that point are not carried over.
  const uint64_t beyondEnd =
      tableEnd + logger.log.recordsBeyondCapacity.size() / QsoRecord::kSize * kFrequencyEntrySize;
  for (const Table& table : tables(logger)) {
    std::string beyond;
    if (table.stored.size() > tableEnd)
      beyond = table.stored.substr(tableEnd, beyondEnd - tableEnd);
    // Entries beyond the table are reason enough to keep the file, even when no QSO in the table
    // has a frequency.
    bool known = !beyond.empty();
    for (int index = 1; index < logger.log.nextFreeIndex && !known; ++index)
      known = frequencyAt(table.hz, index) != 0;
    if (!known) {
      removeFile(logger, table.name);
      // Cleared along with the file, or storeFrequency would compare with bytes that are no longer
      // on disk.
      table.stored.clear();
      continue;
    }
    table.stored = frequencyFileBytes(logger.log, table.hz) + beyond;
    platform::files::replaceWhole(logger.platform.files, table.name, table.stored);
  }
}

}  // namespace kalmo
