// The log file reader on any bytes: whole records only, at most the table's
// 5000, length bytes of any value; the listing must stay in the log window.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "desk/entry_screen.h"
#include "desk/logger.h"
#include "desk/prefix_list.h"
#include "lifecycle/log_file.h"
#include "reader_fixture.h"

namespace {

// The prefix list, read once for the whole run.
const std::vector<kalmo::PrefixEntry>& prefixTable() {
  static const std::vector<kalmo::PrefixEntry> table = [] {
    kalmo::Logger reader(fuzzing::readerFixture().fake.platform);
    kalmo::loadPrefixList(reader);
    return reader.scoring.prefixTable;
  }();
  return table;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzzing::ReaderFixture& fixture = fuzzing::readerFixture();
  fixture.writeInput("FUZZ.LOG", data, size);
  auto logger = std::make_unique<kalmo::Logger>(fixture.fake.platform);
  logger->logFileName = "FUZZ.LOG";
  logger->scoring.prefixTable = prefixTable();
  logger->log.logCapacity = kalmo::computeLogCapacity();
  kalmo::allocateTables(*logger);
  kalmo::selectLogWindow(*logger);
  kalmo::loadLog(*logger);
  if (logger->log.nextFreeIndex != static_cast<int>(size / kalmo::QsoRecord::kSize) + 1 &&
      !logger->log.full())
    __builtin_trap();
  kalmo::rewriteLog(*logger);
  return 0;
}
