/*
 * Keeps spots_ sorted by frequency and then call through each change, which lets add find its
 * merge candidates by binary search. A report either refreshes a matching spot or becomes a new
 * one, and version_ moves whenever the table does.
 */
#include "spots/spot_table.h"

#include <algorithm>
#include <tuple>

namespace kalmo {
namespace {

bool before(const Spot& a, const Spot& b) {
  return std::tie(a.frequencyHz, a.call) < std::tie(b.frequencyHz, b.call);
}

}  // namespace

void SpotTable::add(const SpotReport& report, int64_t nowSeconds) {
  ++version_;
  // For a report at 14025000 Hz the scan covers 14024000 to 14026000, both ends included.
  auto first = std::lower_bound(spots_.begin(), spots_.end(), report.frequencyHz - kMergeHz,
                                [](const Spot& s, int64_t hz) { return s.frequencyHz < hz; });
  for (auto it = first; it != spots_.end() && it->frequencyHz <= report.frequencyHz + kMergeHz;
       ++it) {
    if (it->call != report.call || nowSeconds - it->lastSeconds > kMergeSeconds) continue;
    // The new frequency can change the spot's place in the order, so it is taken out and inserted
    // again. The erase invalidates the iterators, hence the return right after.
    Spot spot = std::move(*it);
    spots_.erase(it);
    spot.frequencyHz = report.frequencyHz;
    spot.comment = report.comment;
    spot.spotter = report.spotter;
    spot.lastSeconds = nowSeconds;
    if (spot.spotters.size() < kMaxSpotters && std::find(spot.spotters.begin(), spot.spotters.end(),
                                                         report.spotter) == spot.spotters.end())
      spot.spotters.push_back(report.spotter);
    insertSorted(std::move(spot));
    return;
  }
  if (spots_.size() >= kMaxSpots) {
    auto oldest = std::min_element(spots_.begin(), spots_.end(), [](const Spot& a, const Spot& b) {
      return a.lastSeconds < b.lastSeconds;
    });
    spots_.erase(oldest);
  }
  insertSorted(Spot{report.call,
                    report.frequencyHz,
                    report.comment,
                    report.spotter,
                    nowSeconds,
                    {report.spotter}});
}

void SpotTable::ageOut(int64_t nowSeconds) {
  const size_t before = spots_.size();
  // A spot exactly at the maximum age stays.
  std::erase_if(spots_, [&](const Spot& s) { return nowSeconds - s.lastSeconds > maxAgeSeconds_; });
  if (spots_.size() != before) ++version_;
}

void SpotTable::insertSorted(Spot spot) {
  spots_.insert(std::upper_bound(spots_.begin(), spots_.end(), spot, before), std::move(spot));
}

}  // namespace kalmo
