// The statistics panel at the right edge of the main screen (QSOs, multipliers
// and points per band, totals, claimed score, rate, operating time) and the
// QSO-per-hour chart of the command QSO/H.
#pragma once

#include <cstdint>

#include "desk/hour_chart.h"

namespace kalmo {

struct Logger;

// The totals of the panel's last redraw; the Cabrillo file and the printed
// log print them.
struct StatisticsState {
  int32_t totalPoints = 0;
  int32_t totalMults = 0;

  // totalMults x totalPoints, computed in 32 bits.
  int32_t claimedScore() const {
    return static_cast<int32_t>(static_cast<uint32_t>(totalMults) *
                                static_cast<uint32_t>(totalPoints));
  }
};

// Redraws the statistics panel. loggedQsos is the number of logged QSOs;
// "#QSO" and the rate count them less the QSOs on no band (qsosOfNoBand),
// which no band line counts either. Recounts multCountByBand from
// workedMults and sets the totals.
void showStatistics(Logger& logger, int loggedQsos);

}  // namespace kalmo
