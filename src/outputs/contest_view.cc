#include "outputs/contest_view.h"

namespace kalmo {

std::vector<EntryQso> entryQsos(const ContestView& contest) {
  if (contest.station) return contest.station->qsos;
  std::vector<EntryQso> qsos;
  for (int i = 1; i < contest.log.nextFreeIndex; ++i) {
    const size_t at = static_cast<size_t>(i);
    const uint64_t frequency = at < contest.frequenciesHz.size() ? contest.frequenciesHz[at] : 0;
    qsos.push_back({&contest.log[i], {}, i, 0, frequency});
  }
  return qsos;
}

}  // namespace kalmo
