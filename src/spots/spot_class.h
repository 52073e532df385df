// What a spot would bring the station: a new multiplier on its band, the
// points of a station not yet worked there, nothing (a dupe), or nothing
// because the station does not count in this contest. The rules are the
// scoring's: the prefix list for the multiplier and the points, the worked
// multipliers of the band, and the dupe rule's station (normaliseCall) on
// the band in any mode. A wiped QSO has worked nobody.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>

#include "contest/scoring.h"
#include "record/band_mode.h"
#include "record/qso_record.h"

namespace kalmo {

enum class SpotClass { kMultiplier, kPoints, kDupe, kNoCount };

// The bands on which some stations were worked: asked for the stations of
// the spots to classify, then shown the station's QSOs.
class WorkedBands {
 public:
  // The station of call is one whose bands are wanted.
  void want(std::string_view call);
  // Notes the record's station on its band, when wanted.
  void note(const QsoRecord& record);
  bool worked(std::string_view call, Band band) const;

 private:
  std::unordered_map<std::string, uint8_t> bands_;  // normaliseCall: one bit per band
};

SpotClass classifySpot(const ScoringState& scoring, Location location, const WorkedBands& worked,
                       std::string_view call, Band band);

}  // namespace kalmo
