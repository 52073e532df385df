// The statistics panel at the right edge of the main screen (QSOs, multipliers
// and points per band, totals, claimed score, rate, operating time) and the
// QSO-per-hour chart of the command QSO/H.
#pragma once

#include "desk/hour_chart.h"

namespace kalmo {

struct Logger;

// Redraws the statistics panel. loggedQsos is the number of logged QSOs;
// "#QSO" and the rate count them less the QSOs on no band (qsosOfNoBand),
// which no band line counts either. Recounts multCountByBand from
// workedMults and sets the totals (contest/totals.h) the outputs print.
void showStatistics(Logger& logger, int loggedQsos);

}  // namespace kalmo
