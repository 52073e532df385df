// Logs the output tests write out: a Logger on the fake platform in a fresh
// directory, filled with QSOs and the scoring the writers read.
#pragma once

#include <string>
#include <string_view>

#include "desk/logger.h"
#include "outputs/log_print_details.h"
#include "support/fake_platform.h"
#include "support/qso_builder.h"

namespace outputs_test {

// Every field of a QSO as it is stored, in record order.
using Qso = testing_support::QsoFields;

// A logger in its own temporary directory, with room for 100 QSOs.
class LogFixture {
 public:
  LogFixture();
  void add(const Qso& q);
  void addWorkedMult(kalmo::Band band, std::string_view mult);
  void setTotals(int points, int mults);
  // The bytes of a file the logger wrote, and of an expected file.
  std::string written(std::string_view extension) const;
  static std::string golden(std::string_view name);

  testing_support::FakePlatform fake;
  testing_support::TempDir dir;
  kalmo::Logger logger{fake.platform};
};

// The small CW log of DL1ABC with one QSO of every kind: every band, CW and
// SSB, two-character reports, a call with a blank, a 14-character call, a
// wiped QSO, a number above 999 and a date in 1999.
void fillSmallLog(LogFixture& f);
kalmo::LogPrintDetails smallLogDetails();

// The SSB contest of G4ABC with no QSO.
void fillEmptyLog(LogFixture& f);
kalmo::LogPrintDetails emptyLogDetails();

// n QSOs on 20 m CW, without multipliers.
void fillLongLog(LogFixture& f, int n);
// 15 multipliers on 40 m and 14 on 80 m.
void fillManyMultsLog(LogFixture& f);
kalmo::LogPrintDetails longLogDetails(int linesPerPage);

}  // namespace outputs_test
