// What the outputs read of a contest: its name, the log, the parameters, the
// scoring counters and the totals. The desk hands its own state; the tests
// build one of their own.
#pragma once

#include <string_view>

#include "contest/contest_parameters.h"
#include "contest/log_table.h"
#include "contest/scoring.h"
#include "contest/totals.h"

namespace kalmo {

struct ContestView {
  std::string_view contestName;  // the files are contestName + ".CBR" and so on
  const LogTable& log;
  const ContestParameters& params;
  const ScoringState& scoring;
  const StatisticsState& totals;
};

}  // namespace kalmo
