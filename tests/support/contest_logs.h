// Contests the output tests write out: a log, its parameters, scoring and
// totals in a fresh directory, with the fake platform's clock set to the day
// the files are dated.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "contest/contest_parameters.h"
#include "contest/log_table.h"
#include "contest/scoring.h"
#include "contest/totals.h"
#include "outputs/contest_view.h"
#include "outputs/log_print_details.h"
#include "support/fake_platform.h"
#include "support/qso_builder.h"

namespace testing_support {

// Every field of a QSO as it is stored, in record order.
using Qso = QsoFields;

// A contest in its own temporary directory, with room for 100 QSOs.
class LogFixture {
 public:
  LogFixture();
  void add(const Qso& q);
  void addWorkedMult(kalmo::Band band, std::string_view mult);
  void setTotals(int points, int mults);
  // The bytes of a file the logger wrote, and of an expected file.
  std::string written(std::string_view extension);
  static std::string golden(std::string_view name);
  kalmo::ContestView view() const {
    return {contestName, log,          params,        scoring,
            stats,       std::nullopt, frequenciesHz, receiveFrequenciesHz};
  }
  // Today's date as a QSO stores it (DDMMYY), from the fake clock.
  std::string todayDdmmyy();

  FakePlatform fake;
  TempDir dir;
  std::string contestName;
  kalmo::LogTable log;
  kalmo::ContestParameters params;
  kalmo::ScoringState scoring;
  kalmo::StatisticsState stats;
  std::vector<uint64_t> frequenciesHz;         // by QSO index, as the desk hands them
  std::vector<uint64_t> receiveFrequenciesHz;  // likewise, of QSOs worked split
};

// The small CW log of DL1ABC with one QSO of every kind: every band, CW and
// SSB, two-character reports, a call with a blank, a 14-character call, a
// wiped QSO, a number above 999 and a date in 1999.
void fillSmallLog(LogFixture& f);
kalmo::LogPrintDetails smallLogDetails();
// The frequencies the small log's QSOs were worked on, with fractions of a
// kHz (1832.999, 3799, 7012.3, the wiped 14012, 21050.5 kHz), none for the
// last QSO.
void giveSmallLogFrequencies(LogFixture& f);

// The SSB contest of G4ABC with no QSO.
void fillEmptyLog(LogFixture& f);
kalmo::LogPrintDetails emptyLogDetails();

// n QSOs on 20 m CW, without multipliers.
void fillLongLog(LogFixture& f, int n);
// 15 multipliers on 40 m and 14 on 80 m.
void fillManyMultsLog(LogFixture& f);
kalmo::LogPrintDetails longLogDetails(int linesPerPage);

}  // namespace testing_support
