// The score as the statistics panel last computed it; the Cabrillo file and
// the printed log print it.
#pragma once

#include <cstdint>

#include "contest/scoring.h"

namespace kalmo {

struct StatisticsState {
  int32_t totalPoints = 0;  // the sum of pointsByBand
  int32_t totalMults = 0;   // the sum over the bands of the filled workedMults slots

  // totalMults x totalPoints, computed in 32 bits.
  int32_t claimedScore() const {
    return static_cast<int32_t>(static_cast<uint32_t>(totalMults) *
                                static_cast<uint32_t>(totalPoints));
  }
};

// The totals of the counters as they stand.
StatisticsState scoreTotals(const ScoringState& scoring);

}  // namespace kalmo
