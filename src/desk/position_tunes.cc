/*
 * Stores the latest tune of each other position and times the sending of this one's own. take and
 * forget raise version_ when the stored tunes change, and shown filters them by age and band. due
 * compares with the last tune it returned, so it has to be called repeatedly for a held-back
 * change to go out.
 */
#include "desk/position_tunes.h"

#include <algorithm>

#include "desk/rig_follower.h"

namespace kalmo {
namespace {

// The times are unsigned: a plain a - b would wrap when b is later.
uint64_t distance(uint64_t a, uint64_t b) {
  return a > b ? a - b : b - a;
}

}  // namespace

bool PositionTunes::take(const std::string& position, std::string_view payload) {
  if (payload.empty()) {
    if (tunes_.erase(position) > 0) ++version_;
    return true;
  }
  std::optional<PositionTune> tune = decodeTune(payload);
  if (!tune || (tune->frequencyHz != 0 && !bandOfFrequency(tune->frequencyHz))) return false;
  auto [it, added] = tunes_.try_emplace(position, *tune);
  if (!added) {
    if (it->second == *tune) return true;
    it->second = std::move(*tune);
  }
  ++version_;
  return true;
}

void PositionTunes::forget(const std::set<std::string, std::less<>>& gone) {
  if (std::erase_if(tunes_, [&](const auto& entry) { return gone.contains(entry.first); }) > 0)
    ++version_;
}

std::vector<ShownTune> PositionTunes::shown(std::optional<Band> band, uint64_t nowUs) const {
  std::vector<ShownTune> shown;
  for (const auto& [position, tune] : tunes_) {
    // Age counts both ways, so a tune stamped over 120 s ahead is left out too; ageing does not
    // raise version_.
    if (tune.frequencyHz == 0 || distance(nowUs, tune.takenUs) > kStaleUs) continue;
    if (band && bandOfFrequency(tune.frequencyHz) != band) continue;
    shown.push_back({position, tune.frequencyHz, tune.call});
  }
  std::stable_sort(shown.begin(), shown.end(), [](const ShownTune& a, const ShownTune& b) {
    return a.frequencyHz < b.frequencyHz;
  });
  return shown;
}

std::optional<std::string> TuneSender::due(std::optional<int64_t> hz, std::string_view entryCall,
                                           uint64_t nowUs) {
  PositionTune now{hz && bandOfFrequency(*hz) ? *hz : 0, tuneCall(entryCall), nowUs};
  if (sent_) {
    const uint64_t since = nowUs > sent_->takenUs ? nowUs - sent_->takenUs : 0;
    const bool changed = now.frequencyHz != sent_->frequencyHz || now.call != sent_->call;
    // A clock set back sends at once: the others would take the word as old.
    const bool clockBack = nowUs < sent_->takenUs;
    // A call changed 0.4 s after the last sending waits; sent_ stays as it was, so the change
    // still shows at 1 s.
    if (!clockBack && (changed ? since < kMinGapUs : since < kRefreshUs)) return std::nullopt;
  }
  sent_ = now;
  return encodeTune(now);
}

}  // namespace kalmo
