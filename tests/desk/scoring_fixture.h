// A logger on the fake platform with an allocated log, the shipped prefix
// list and the log window current, for the desk's scoring and entry tests.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "contest/prefix_list.h"
#include "contest/scoring.h"
#include "desk/entry_screen.h"
#include "desk/logger.h"
#include "platform/files.h"
#include "platform/posix_files.h"
#include "support/fake_platform.h"
#include "support/qso_builder.h"
#include "text/strings.h"

namespace kalmo {

inline std::vector<std::string> shippedPrefixList() {
  return platform::files::splitLines(
      platform::PosixFiles().read(KALMO_SOURCE_DIR "/data/KALMOCTY.DAT"));
}

class DeskTest : public ::testing::Test {
 protected:
  explicit DeskTest(int capacity = 60) {
    logger.log.logCapacity = capacity;
    allocateTables(logger.log);
    logger.contestName = "TEST";
    logger.logFileName = "TEST.LOG";
    logger.scoring.prefixTable = parsePrefixList(shippedPrefixList());
    selectLogWindow(logger);
  }

  // A QSO as a commit on the entry line leaves it, counted by the scoring
  // as the log reader counts it.
  int logQso(std::string_view call, std::string_view band, std::string_view mode = "SSB") {
    LogTable& log = logger.log;
    int index = log.nextFreeIndex;
    const std::string_view report = mode == "CW " ? "599" : "59 ";
    log[index] = testing_support::qsoRecord(index, call,
                                            {.date = "221226",
                                             .time = "1200",
                                             .band = band,
                                             .sent = report,
                                             .received = report,
                                             .mode = mode,
                                             .points = 0});
    countLoggedQso(logger.scoring, log[index], logger.params.location, false);
    log.nextFreeIndex = log.currentIndex = index + 1;
    return index;
  }

  // Text and attribute of absolute screen cells.
  std::string screenText(int x, int y, int width) const {
    return fake.screen.rowText(y, x, x + width - 1);
  }
  uint8_t attrAt(int x, int y) const { return fake.screen.cell(x, y).attr; }

  testing_support::TempDir dir;
  testing_support::FakePlatform fake;
  Logger logger{fake.platform};
};

}  // namespace kalmo
