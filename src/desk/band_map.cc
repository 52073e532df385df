/*
 * Feeds the lines of the spot source into the table and turns the table into classified rows on
 * request. Spots come in by two paths: take parses the lines of this position's sources and also
 * queues them for the station, while takeShared decodes those of other positions and does not
 * queue them again. Table times are in steady seconds, so a spot from elsewhere is converted from
 * UTC to an age first.
 */
#include "desk/band_map.h"

#include <cstdio>

#include "desk/rig_follower.h"
#include "spots/band_map_messages.h"
#include "spots/spot_line.h"

namespace kalmo {

// Without an opener source_ stays null, and takeEvents and sendToCluster then return empty
// results.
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
        if (std::optional<SpotReport> report = parseSpotLine(e.line)) {
          table_.add(*report, nowSeconds);
          share(e.line, nowSeconds);
        } else {
          ++otherLines_;
        }
        break;
    }
  }
  // Runs after the additions and also when there were no events, so a quiet source does not keep
  // old spots in the table.
  table_.ageOut(nowSeconds);
  return status;
}

std::optional<std::string> BandMap::sendToCluster(const std::string& line) {
  if (!source_) return std::nullopt;
  const std::vector<std::string>& names = source_->names();
  // The position in names is also the number given to send. A refused send moves on to the next
  // cluster.
  for (size_t i = 0; i < names.size(); ++i)
    if (names[i].starts_with("CLUSTER") && source_->send(i, line)) return names[i];
  return std::nullopt;
}

// Lines over the limit are dropped, not put off: of 250 spots in one second 200 are queued, though
// take has put all 250 in the table.
void BandMap::share(const std::string& line, int64_t nowSeconds) {
  if (!sharing_) return;
  if (nowSeconds != shareSecond_) {
    shareSecond_ = nowSeconds;
    sharedInSecond_ = 0;
  }
  if (sharedInSecond_ >= kMaxSharedPerSecond) return;
  ++sharedInSecond_;
  toShare_.push_back(line);
}

bool BandMap::takeShared(std::string_view payload, int64_t nowSeconds, uint64_t nowUs) {
  std::optional<SharedSpot> shared = decodeSharedSpot(payload);
  if (!shared) return false;
  // Heard after this clock's now: a clock ahead of this one's; taken as now.
  const int64_t age =
      nowUs > shared->heardUs ? static_cast<int64_t>((nowUs - shared->heardUs) / 1'000'000) : 0;
  // A spot heard 90 seconds ago is entered at nowSeconds - 90. One that is too old still returns
  // true, as the result only tells whether the payload was decoded.
  if (age <= maxAgeSeconds_) table_.add(shared->report, nowSeconds - age);
  return true;
}

// The rows point into table_, so they must not be used after the table changes.
std::vector<BandMapRow> BandMap::rows(std::optional<Band> band, const ScoringState& scoring,
                                      Location location, const StationQsoWalk& walk) const {
  std::vector<BandMapRow> rows;
  WorkedBands worked;
  for (const Spot& spot : table_.spots()) {
    const std::optional<Band> spotBand = bandOfFrequency(spot.frequencyHz);
    if (!spotBand || (band && *spotBand != *band)) continue;
    rows.push_back({&spot, *spotBand, SpotClass::kNoCount});
    // The calls wanted are registered before the walk and the walk ends before classifying, so one
    // pass over the QSOs serves all rows.
    worked.want(spot.call);
  }
  if (rows.empty()) return rows;
  walk([&](const QsoRecord& r) { worked.note(r); });
  for (BandMapRow& row : rows)
    row.spotClass = classifySpot(scoring, location, worked, row.spot->call, row.band);
  return rows;
}

// Cuts off below 100 Hz instead of rounding: 14025190 gives "14025.1".
std::string kilohertzText(int64_t hz) {
  char text[24];
  std::snprintf(text, sizeof text, "%lld.%lld", static_cast<long long>(hz / 1000),
                static_cast<long long>(hz % 1000 / 100));
  return text;
}

// A multiplier far away wins over a nearer station worth points, because the classes are tried in
// turn. A spot exactly at fromHz is passed over, so repeated jumps move on. The result points into
// rows.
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
