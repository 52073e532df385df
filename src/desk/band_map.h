// The band map: the spots of the sources in their table, each with what it
// would bring the station, and the jump to the next one. The component owns
// the spot source and the table; it takes the source's events in the idle
// turn, and hands the screen its rows. What the station worked comes from
// the caller at each look, so the classes follow every QSO logged, edited or
// wiped at once.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "desk/position_tunes.h"
#include "platform/spot_source.h"
#include "record/band_mode.h"
#include "spots/spot_class.h"
#include "spots/spot_table.h"

namespace kalmo {

struct BandMapRow {
  const Spot* spot = nullptr;
  Band band = Band::k20;
  SpotClass spotClass = SpotClass::kNoCount;
};

// Walks the station's QSOs (this position's and the others'), handing each
// record to note.
using StationQsoWalk = std::function<void(const std::function<void(const QsoRecord&)>& note)>;

class BandMap {
 public:
  using SourceOpener =
      std::function<std::unique_ptr<platform::SpotSource>(std::string_view contestCall)>;

  explicit BandMap(int maxAgeMinutes = 30)
      : table_(maxAgeMinutes), maxAgeSeconds_(int64_t{maxAgeMinutes} * 60) {}

  // Opens the sources once the contest's call is known; without an opener
  // there are none.
  void start(std::string_view contestCall, std::function<void()> wake);
  bool hasSources() const { return source_ != nullptr; }

  // The source's events since the last turn, at nowSeconds (a steady
  // clock): spot lines go into the table, other lines are counted. Returns
  // the status texts of the sources that went or came ("SPOTS: CLUSTER 1
  // DOWN"), and ages the table.
  std::vector<std::string> takeEvents(int64_t nowSeconds);
  // The same for events given (the tests' and the source's own).
  std::vector<std::string> take(const std::vector<platform::SpotEvent>& events,
                                const std::vector<std::string>& names, int64_t nowSeconds);

  // The spots of a band (every band: none), by frequency, each classified.
  std::vector<BandMapRow> rows(std::optional<Band> band, const ScoringState& scoring,
                               Location location, const StationQsoWalk& walk) const;

  // From now on the spot lines of this position's sources are kept for the
  // other positions of the station (takeSpotsToShare), at most
  // kMaxSharedPerSecond of them a second: a flood from a source does not
  // flood the station.
  void shareSpots() { sharing_ = true; }
  static constexpr size_t kMaxSharedPerSecond = 200;
  // The lines kept for the station since the last call.
  std::vector<std::string> takeSpotsToShare() { return std::exchange(toShare_, {}); }
  // Takes a spot another position's sources heard (a spot leaf's payload)
  // into the table as a spot of this position's own sources: at nowSeconds
  // less its age by the UTC clocks (nowUs); older than the table keeps, it
  // is left out. False when the payload is no spot.
  bool takeShared(std::string_view payload, int64_t nowSeconds, uint64_t nowUs);

  // The station's other positions, when there is a link, and what this
  // one last told them.
  PositionTunes tunes;
  TuneSender tuneSender;

  // Sends line to the first cluster source that is logged in to; the
  // name of the source, or none when no cluster takes it.
  std::optional<std::string> sendToCluster(const std::string& line);

  const SpotTable& table() const { return table_; }
  // Lines the sources sent that are not spots.
  size_t otherLines() const { return otherLines_; }

  SourceOpener openSource;

 private:
  // Keeps a spot line of this position's sources for the station.
  void share(const std::string& line, int64_t nowSeconds);

  std::unique_ptr<platform::SpotSource> source_;
  SpotTable table_;
  size_t otherLines_ = 0;
  int64_t maxAgeSeconds_;
  bool sharing_ = false;
  std::vector<std::string> toShare_;
  int64_t shareSecond_ = 0;
  size_t sharedInSecond_ = 0;
};

// A frequency as the map and the spots show it: kHz with one decimal, "14025.0".
std::string kilohertzText(int64_t hz);

// The spot to go to from fromHz, to a higher frequency or a lower one: the
// nearest new multiplier that way, or the nearest station worth points when
// there is no multiplier. None when neither is.
const BandMapRow* nextSpot(const std::vector<BandMapRow>& rows, int64_t fromHz, bool higher);

}  // namespace kalmo
