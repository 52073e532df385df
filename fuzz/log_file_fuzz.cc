// The log file reader on any bytes, in memory: whole records only, at most
// the table's capacity with the rest kept aside, length bytes of any value;
// counting and rescoring stay inside the tables, and the bytes written back
// are the whole records read.
#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

#include "contest/log_file.h"
#include "contest/prefix_list.h"
#include "contest/scoring.h"
#include "platform/posix_files.h"

namespace {

// The shipped prefix list, read once for the whole run.
const std::vector<kalmo::PrefixEntry>& prefixTable() {
  static platform::PosixFiles files;
  static const std::vector<kalmo::PrefixEntry> table = kalmo::readPrefixList(files);
  return table;
}

// Reads the bytes into a table of the capacity and checks what it holds.
void readAndCount(std::string_view bytes, int capacity) {
  const size_t records = bytes.size() / kalmo::QsoRecord::kSize;
  kalmo::LogTable log = kalmo::readLog(bytes, capacity);
  const size_t kept = std::min(records, static_cast<size_t>(capacity));
  if (log.loggedCount() != static_cast<int>(kept)) __builtin_trap();
  if (kalmo::logBytes(log) != bytes.substr(0, records * kalmo::QsoRecord::kSize)) __builtin_trap();

  kalmo::ScoringState scoring;
  scoring.prefixTable = prefixTable();
  scoring.clearCounters();
  kalmo::countLog(scoring, log, kalmo::Location::kDx);
  int counted = 0;
  for (int b = 1; b <= kalmo::ScoringState::kBands; ++b) counted += scoring.qsoCountByBand[b];
  if (counted > log.loggedCount()) __builtin_trap();

  int seen = 0;
  kalmo::rescoreLog(scoring, log, kalmo::Location::kDx, [&](int j, bool) {
    if (j != ++seen) __builtin_trap();
  });
  if (seen != log.loggedCount()) __builtin_trap();
  (void)kalmo::lastLoggedBand(log);
  (void)kalmo::lastLoggedMode(log);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  readAndCount(bytes, kalmo::computeLogCapacity());
  // A small table, so that inputs reach beyond its capacity.
  readAndCount(bytes, 8);
  return 0;
}
