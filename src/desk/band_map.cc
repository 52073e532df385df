#include "desk/band_map.h"

#include "desk/rig_follower.h"
#include "spots/spot_line.h"

namespace kalmo {

void BandMap::start(std::string_view contestCall, std::function<void()> wake) {
  if (!openSource) return;
  source_ = openSource(contestCall);
  source_->setArrivalHook(std::move(wake));
}

std::vector<std::string> BandMap::takeEvents(int64_t nowSeconds) {
  if (!source_) return {};
  return take(source_->take(), source_->names(), nowSeconds);
}

std::vector<std::string> BandMap::take(const std::vector<platform::SpotEvent>& events,
                                       const std::vector<std::string>& names, int64_t nowSeconds) {
  std::vector<std::string> status;
  for (const platform::SpotEvent& e : events) {
    const std::string name = e.source < names.size() ? names[e.source] : "SOURCE";
    switch (e.kind) {
      case platform::SpotEvent::Kind::kUp:
        status.push_back("SPOTS: " + name + " UP");
        break;
      case platform::SpotEvent::Kind::kDown:
        status.push_back("SPOTS: " + name + " DOWN");
        break;
      case platform::SpotEvent::Kind::kLine:
        if (std::optional<SpotReport> report = parseSpotLine(e.line))
          table_.add(*report, nowSeconds);
        else
          ++otherLines_;
        break;
    }
  }
  table_.ageOut(nowSeconds);
  return status;
}

std::vector<BandMapRow> BandMap::rows(std::optional<Band> band, const ScoringState& scoring,
                                      Location location, const StationQsoWalk& walk) const {
  std::vector<BandMapRow> rows;
  WorkedBands worked;
  for (const Spot& spot : table_.spots()) {
    const std::optional<Band> spotBand = bandOfFrequency(spot.frequencyHz);
    if (!spotBand || (band && *spotBand != *band)) continue;
    rows.push_back({&spot, *spotBand, SpotClass::kNoCount});
    worked.want(spot.call);
  }
  if (rows.empty()) return rows;
  walk([&](const QsoRecord& r) { worked.note(r); });
  for (BandMapRow& row : rows)
    row.spotClass = classifySpot(scoring, location, worked, row.spot->call, row.band);
  return rows;
}

const BandMapRow* nextSpot(const std::vector<BandMapRow>& rows, int64_t fromHz, bool higher) {
  for (SpotClass wanted : {SpotClass::kMultiplier, SpotClass::kPoints}) {
    const BandMapRow* best = nullptr;
    for (const BandMapRow& row : rows) {
      const int64_t hz = row.spot->frequencyHz;
      if (row.spotClass != wanted || (higher ? hz <= fromHz : hz >= fromHz)) continue;
      if (!best || (higher ? hz < best->spot->frequencyHz : hz > best->spot->frequencyHz))
        best = &row;
    }
    if (best) return best;
  }
  return nullptr;
}

}  // namespace kalmo
