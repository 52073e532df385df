/*
 * Gathers the QSOs that the outputs write, from the station entry or else the single log, and
 * filters them for other programs.
 */
#include "outputs/contest_view.h"

#include "contest/frequency_file.h"
#include "record/band_mode.h"

namespace kalmo {

std::vector<EntryQso> entryQsos(const ContestView& contest) {
  if (contest.station) return contest.station->qsos;
  std::vector<EntryQso> qsos;
  // Places count from 1, so nextFreeIndex 1 gives an empty list.
  for (int i = 1; i < contest.log.nextFreeIndex; ++i)
    qsos.push_back({&contest.log[i],
                    {},
                    i,
                    0,
                    frequencyAt(contest.frequenciesHz, i),
                    frequencyAt(contest.receiveFrequenciesHz, i)});
  return qsos;
}

ExchangeQsos exchangeQsos(const ContestView& contest) {
  ExchangeQsos exchange;
  for (const EntryQso& q : entryQsos(contest)) {
    // Skipped before the band test, so a wiped QSO is not counted in withoutBand.
    if (q.record->isWiped()) continue;
    if (bandFromText(q.record->band.str())) {
      exchange.qsos.push_back(q);
    } else {
      ++exchange.withoutBand;
    }
  }
  return exchange;
}

}  // namespace kalmo
