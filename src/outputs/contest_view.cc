/*
 * Gives the output writers one list of QSOs, copied from the station entry or built from log slots
 * 1 up to nextFreeIndex.
 */
#include "outputs/contest_view.h"

#include "contest/frequency_file.h"

namespace kalmo {

std::vector<EntryQso> entryQsos(const ContestView& contest) {
  if (contest.station) return contest.station->qsos;
  std::vector<EntryQso> qsos;
  for (int i = 1; i < contest.log.nextFreeIndex; ++i)
    qsos.push_back({&contest.log[i], {}, i, 0, frequencyAt(contest.frequenciesHz, i)});
  return qsos;
}

}  // namespace kalmo
