// The log file reader on any bytes: whole records only, at most the table's
// 5000, length bytes of any value; the listing must stay in the log window.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "desk/entry_screen.h"
#include "desk/prefix_list.h"
#include "lifecycle/log_file.h"
#include "lifecycle/logger.h"
#include "support/fake_platform.h"

namespace {

struct Fixture {
  Fixture() {
    kalmo::Logger reader(fake.platform);
    kalmo::loadPrefixList(reader);
    prefixTable = reader.scoring.prefixTable;
  }
  testing_support::TempDir dir;
  testing_support::FakePlatform fake;
  std::vector<kalmo::PrefixEntry> prefixTable;  // read once
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static Fixture* fixture = new Fixture;  // one directory for the whole run
  fixture->dir.write("FUZZ.LOG", std::string(reinterpret_cast<const char*>(data), size));
  auto logger = std::make_unique<kalmo::Logger>(fixture->fake.platform);
  logger->logFileName = "FUZZ.LOG";
  logger->scoring.prefixTable = fixture->prefixTable;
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
