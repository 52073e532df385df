/*
 * Sums the per-band points and filled multiplier slots into the totals that claimedScore
 * multiplies.
 */
#include "contest/totals.h"

namespace kalmo {

StatisticsState scoreTotals(const ScoringState& scoring) {
  StatisticsState totals;
  for (Band band : kAllBands) {
    totals.totalMults += scoring.filledMultSlots(band);
    totals.totalPoints += scoring.pointsByBand[bandNumber(band)];
  }
  return totals;
}

}  // namespace kalmo
