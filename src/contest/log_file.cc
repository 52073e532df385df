/*
 * Turns the bytes of a log file into a LogTable and back, cuts a torn last record off, and looks
 * up the band and mode logged last. What readLog sets aside beyond the capacity goes back behind
 * the table's records in logBytes, so a long log survives being read and written.
 */
#include "contest/log_file.h"

#include <algorithm>

namespace kalmo {

LogTable readLog(std::string_view bytes, int capacity) {
  LogTable log;
  log.logCapacity = capacity;
  allocateTables(log);
  // Only whole records count, and no more than the table holds.
  const size_t recordsInFile = bytes.size() / QsoRecord::kSize;
  const size_t count = std::min(recordsInFile, static_cast<size_t>(std::max(capacity, 0)));
  for (size_t n = 1; n <= count; ++n)
    log[static_cast<int>(n)] =
        QsoRecord::fromBytes(bytes.substr((n - 1) * QsoRecord::kSize, QsoRecord::kSize));
  // With a capacity of 5000 and 5003 whole records, the last 3 (174 bytes) go here.
  log.recordsBeyondCapacity = std::string(
      bytes.substr(count * QsoRecord::kSize, (recordsInFile - count) * QsoRecord::kSize));
  log.nextFreeIndex = static_cast<int>(count) + 1;
  return log;
}

void cutTornLastRecord(platform::Files& files, const std::string& name, Recovery& recovery) {
  if (recovery.records == 0) return;
  const size_t last = (recovery.records - 1) * QsoRecord::kSize;
  if (isWholeLogRecord(
          QsoRecord::fromBytes(std::string_view(recovery.bytes).substr(last, QsoRecord::kSize))))
    return;
  // The file is cut before recovery changes, so that recovery describes the shorter file only once
  // the cut has returned.
  platform::files::truncateSynced(files, name, last);
  recovery.bytes.resize(last);
  --recovery.records;
  recovery.cutBytes += QsoRecord::kSize;
}

std::string logBytes(const LogTable& log) {
  std::string bytes;
  bytes.reserve(static_cast<size_t>(log.loggedCount()) * QsoRecord::kSize +
                log.recordsBeyondCapacity.size());
  for (int i = 1; i < log.nextFreeIndex; ++i) bytes += log[i].toBytes();
  bytes += log.recordsBeyondCapacity;
  return bytes;
}

uint64_t recordOffset(int index) {
  // Index 3 lies at 116. The index must be at least 1, since 0 would wrap around to a huge offset.
  return static_cast<uint64_t>(index - 1) * QsoRecord::kSize;
}

std::optional<Band> lastLoggedBand(const LogTable& log) {
  for (int i = log.loggedCount(); i >= 1; --i)
    if (std::optional<Band> band = bandFromText(log[i].band.str())) return band;
  return std::nullopt;
}

std::optional<Mode> lastLoggedMode(const LogTable& log) {
  for (int i = log.loggedCount(); i >= 1; --i)
    if (std::optional<Mode> mode = modeFromText(log[i].mode.str())) return mode;
  return std::nullopt;
}

}  // namespace kalmo
