// A logger on the fake platform in a fresh temporary directory, with the
// helpers the lifecycle tests share: records, log files and screen reads.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "contest/log_table.h"
#include "contest/prefix_list.h"
#include "desk/entry_screen.h"
#include "desk/logger.h"
#include "support/fake_platform.h"
#include "support/qso_builder.h"
#include "text/strings.h"

namespace kalmo {

class LoggerTest : public ::testing::Test {
 protected:
  LoggerTest() {
    logger.contestName = "TEST";
    logger.logFileName = "TEST.LOG";
    logger.parameterFileName = "TEST.PAR";
  }

  // A logged QSO as the entry cycle commits it.
  static QsoRecord qso(int number, std::string_view call, std::string_view band = "20 ",
                       std::string_view mode = "CW ") {
    const int minute = number % 60;
    const std::string time = (minute < 10 ? "120" : "12") + std::to_string(minute);
    const std::string numberReceived = text::rightJustified(number, 3);
    return testing_support::qsoRecord(number, call,
                                      {.date = "281126",
                                       .time = time,
                                       .band = band,
                                       .numberReceived = numberReceived,
                                       .mode = mode});
  }

  // The bytes of a log of count QSOs, numbered from 1.
  static std::string logBytes(int count) {
    std::string bytes;
    for (int i = 1; i <= count; ++i)
      bytes += qso(i, "SM" + std::to_string(i % 10) + "ABC").toBytes();
    return bytes;
  }

  // The prefix list read, the table allocated and the log window current, as
  // the start-up leaves them before the log is read.
  void allocate() {
    logger.scoring.prefixTable = readPrefixList(logger.platform.files);
    logger.log.logCapacity = computeLogCapacity();
    allocateTables(logger.log);
    selectLogWindow(logger);
  }

  // Text of a log window line (1..9), its 59 cells.
  std::string logLine(int line) const {
    return fake.screen.rowText(kLogWindow.y1 + line - 1, kLogWindow.x1, kLogWindow.x2);
  }

  testing_support::TempDir dir;
  testing_support::FakePlatform fake;
  Logger logger{fake.platform};
};

}  // namespace kalmo
