#include "desk/frequency_file.h"

#include "contest/frequency_file.h"
#include "desk/logger.h"
#include "desk/rig_follower.h"
#include "platform/files.h"

namespace kalmo {

namespace {

bool liesInBand(uint64_t hz, const QsoRecord& record) {
  const std::optional<Band> band = bandFromText(record.band.str());
  return hz != 0 && band && bandOfFrequency(static_cast<int64_t>(hz)) == band;
}

void removeFile(Logger& logger) {
  platform::Files& files = logger.platform.files;
  const std::string name = frequencyFileName(logger);
  if (!platform::files::exists(files, name)) return;
  const std::string path = platform::files::resolve(files, name);
  files.remove(path);
  files.syncDirectory(path);
}

}  // namespace

std::string frequencyFileName(const Logger& logger) {
  return logger.contestName + ".FRQ";
}

void recoverFrequencyFile(Logger& logger, std::optional<uint64_t> records) {
  if (!records) {
    removeFile(logger);
    return;
  }
  platform::Files& files = logger.platform.files;
  const std::string name = frequencyFileName(logger);
  if (!platform::files::exists(files, name)) return;
  const uint64_t size = platform::files::readAll(files, name).size();
  if (const uint64_t keep = frequencyFileLength(size, *records); keep != size)
    platform::files::truncateSynced(files, name, keep);
}

void loadFrequencies(Logger& logger) {
  platform::Files& files = logger.platform.files;
  const std::string name = frequencyFileName(logger);
  logger.storedFrequencies =
      platform::files::exists(files, name) ? platform::files::readAll(files, name) : "";
  logger.frequencies = readFrequencies(logger.storedFrequencies, logger.log);
  for (int index = 1; index < static_cast<int>(logger.frequencies.size()); ++index)
    if (!liesInBand(logger.frequencies[index], logger.log[index])) logger.frequencies[index] = 0;
}

uint64_t qsoFrequency(const Logger& logger, int index) {
  return frequencyAt(logger.frequencies, index);
}

void setQsoFrequency(Logger& logger, int index, uint64_t hz) {
  const size_t at = static_cast<size_t>(index);
  if (logger.frequencies.size() <= at) logger.frequencies.resize(at + 1, 0);
  logger.frequencies[at] = hz;
}

uint64_t radioFrequencyFor(const Logger& logger, const QsoRecord& record) {
  if (logger.platform.rig == nullptr) return 0;
  // A radio that stopped answering may have been turned since: no frequency
  // beats one it no longer has.
  const platform::RigState state = logger.platform.rig->state();
  if (!state.current(std::chrono::steady_clock::now())) return 0;
  const std::optional<int64_t> hz = state.frequencyHz;
  return hz && *hz > 0 && liesInBand(static_cast<uint64_t>(*hz), record)
             ? static_cast<uint64_t>(*hz)
             : 0;
}

void storeFrequency(Logger& logger, int index) {
  const QsoRecord& record = logger.log[index];
  const uint64_t hz = qsoFrequency(logger, index);
  if (frequencyOf(logger.storedFrequencies, index, record) == hz) return;
  const uint64_t offset = frequencyEntryOffset(index);
  const std::string entry = frequencyEntry(hz, record);
  platform::files::writeAtSynced(logger.platform.files, frequencyFileName(logger), offset, entry);
  std::string& stored = logger.storedFrequencies;
  if (stored.size() < offset) stored.resize(offset, '\0');
  stored.replace(offset, entry.size(), entry);
}

void rewriteFrequencyFile(Logger& logger) {
  // The entries of the records beyond the table's capacity stay as they are.
  const uint64_t tableEnd = frequencyEntryOffset(logger.log.nextFreeIndex);
  const uint64_t beyondEnd =
      tableEnd + logger.log.recordsBeyondCapacity.size() / QsoRecord::kSize * kFrequencyEntrySize;
  std::string beyond;
  if (logger.storedFrequencies.size() > tableEnd)
    beyond = logger.storedFrequencies.substr(tableEnd, beyondEnd - tableEnd);
  bool known = !beyond.empty();
  for (int index = 1; index < logger.log.nextFreeIndex && !known; ++index)
    known = qsoFrequency(logger, index) != 0;
  if (!known) {
    removeFile(logger);
    logger.storedFrequencies.clear();
    return;
  }
  logger.storedFrequencies = frequencyFileBytes(logger.log, logger.frequencies) + beyond;
  platform::files::replaceWhole(logger.platform.files, frequencyFileName(logger),
                                logger.storedFrequencies);
}

}  // namespace kalmo
