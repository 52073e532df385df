// The station's positions on the band map: where each other position's
// radio is and the call on its entry line, as they last said through the
// station link, and when this position says its own. A position's word is
// shown while it is fresh (taken within kStaleUs of this position's clock)
// and the position has not said it is gone; each position says its own on every
// change (at most once in kMinGapUs) and again each kRefreshUs, so that a
// position that stays on one frequency stays on the others' maps.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "record/band_mode.h"
#include "spots/band_map_messages.h"

namespace kalmo {

struct ShownTune {
  std::string position;
  int64_t frequencyHz = 0;
  std::string call;

  bool operator==(const ShownTune&) const = default;
};

class PositionTunes {
 public:
  static constexpr uint64_t kStaleUs = 120'000'000;

  // Takes what position said (an empty payload: it said nothing more).
  // False, and nothing changed, when the payload is no tune or its
  // frequency is on no band of the contest.
  bool take(const std::string& position, std::string_view payload);
  // Forgets the positions that said they are gone (their word may come
  // before their description: one not described yet stays).
  void forget(const std::set<std::string, std::less<>>& gone);

  // The fresh tunes at nowUs (µs of UTC) on band (every band: none), by
  // frequency.
  std::vector<ShownTune> shown(std::optional<Band> band, uint64_t nowUs) const;
  // Counts every change, so a reader sees one without comparing.
  uint64_t version() const { return version_; }

 private:
  std::map<std::string, PositionTune, std::less<>> tunes_;
  uint64_t version_ = 0;
};

class TuneSender {
 public:
  static constexpr uint64_t kMinGapUs = 1'000'000;
  static constexpr uint64_t kRefreshUs = 60'000'000;

  // The payload to send at nowUs for the radio at hz (none: no radio or on
  // no band) and the entry line's call, when one is due.
  std::optional<std::string> due(std::optional<int64_t> hz, std::string_view entryCall,
                                 uint64_t nowUs);

 private:
  std::optional<PositionTune> sent_;
};

}  // namespace kalmo
