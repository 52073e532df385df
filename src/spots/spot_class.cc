/*
 * Sorts a spotted call by what working it would bring. Calls must be given to want before the
 * log's records go through note, which drops stations nobody asked for; classifySpot then reads
 * the finished bits.
 */
#include "spots/spot_class.h"

#include <algorithm>

namespace kalmo {
namespace {

uint8_t bandBit(Band band) {
  // Band number 1 takes bit 0, so number 3 gives 4; a byte has room for numbers 1 to 8.
  return static_cast<uint8_t>(1u << (bandNumber(band) - 1));
}

}  // namespace

void WorkedBands::want(std::string_view call) {
  // try_emplace leaves an existing entry alone, so wanting a call twice keeps its noted bands.
  bands_.try_emplace(normaliseCall(call), 0);
}

void WorkedBands::note(const QsoRecord& record) {
  if (record.isWiped()) return;
  const std::optional<Band> band = bandFromText(record.band.str());
  if (!band) return;
  auto it = bands_.find(normaliseCall(record.call.str()));
  if (it != bands_.end()) it->second |= bandBit(*band);
}

bool WorkedBands::worked(std::string_view call, Band band) const {
  auto it = bands_.find(normaliseCall(call));
  return it != bands_.end() && (it->second & bandBit(band)) != 0;
}

SpotClass classifySpot(const ScoringState& scoring, Location location, const WorkedBands& worked,
                       std::string_view call, Band band) {
  const CallClass cls = classify(scoring, location, call, band);
  if (cls.mult.empty()) return SpotClass::kNoCount;
  if (worked.worked(call, band)) return SpotClass::kDupe;
  const auto& slots = scoring.workedMults[bandNumber(band)];
  const bool multWorked = std::find(slots.begin(), slots.end(), cls.mult) != slots.end();
  return multWorked ? SpotClass::kPoints : SpotClass::kMultiplier;
}

}  // namespace kalmo
