/*
 * Carries tunes and spots between the station link and the band map. Once the start has subscribed
 * and turned sharing on, each idle turn first takes in what the others sent and later publishes
 * this position's own news. Messages are timed in UTC microseconds, a scale the machines share,
 * unlike a steady clock. Without an active link the three steps do nothing.
 */
#include "desk/station_band_map.h"

#include <chrono>
#include <set>
#include <string>

#include "desk/band_map_lines.h"
#include "desk/logger.h"
#include "spots/band_map_messages.h"

namespace kalmo {
namespace {

// The machine's UTC, as the link's descriptions carry it: the program's
// own offset of the time of day is no concern of the other positions.
uint64_t utcMicroseconds() {
  return static_cast<uint64_t>(std::chrono::duration_cast<std::chrono::microseconds>(
                                   std::chrono::system_clock::now().time_since_epoch())
                                   .count());
}

}  // namespace

void startStationBandMap(Logger& logger) {
  if (!logger.station.active()) return;
  logger.station.link->listen(std::string(kTuneLeaf));
  logger.station.link->listen(std::string(kSharedSpotLeaf));
  logger.bandMap.shareSpots();
}

void takeStationBandMap(Logger& logger) {
  StationState& station = logger.station;
  if (!station.active()) return;
  const uint64_t nowUs = utcMicroseconds();
  const int64_t nowSeconds = steadySeconds();
  BandMap& map = logger.bandMap;
  for (const platform::PositionMessage& m : station.link->takeMessages()) {
    // Every leaf but the tune leaf is read as a shared spot, so a third kind of message would need
    // its own case here.
    const bool good = m.leaf == kTuneLeaf ? map.tunes.take(m.position, m.payload)
                                          : map.takeShared(m.payload, nowSeconds, nowUs);
    if (!good) ++station.refused;
  }
  // A position gone (quit, or lost by the broker) leaves the map.
  std::set<std::string, std::less<>> gone;
  // Looked at after the messages, so a tune just taken from a position already off the air is
  // forgotten too.
  for (const auto& p : station.link->status().positions)
    if (!p.description.onAir) gone.insert(p.description.position);
  map.tunes.forget(gone);
}

void tellStationBandMap(Logger& logger) {
  StationState& station = logger.station;
  if (!station.active()) return;
  const uint64_t nowUs = utcMicroseconds();
  // Spots go out unretained (false), while the tune below is retained (true), so a position that
  // joins later still gets it.
  for (const std::string& line : logger.bandMap.takeSpotsToShare())
    station.link->publishOwn(std::string(kSharedSpotLeaf), encodeSharedSpot(line, nowUs), false);
  const std::optional<int64_t> hz =
      logger.platform.rig ? logger.platform.rig->state().frequencyHz : std::nullopt;
  // The record at nextFreeIndex is the one not yet logged; correcting an earlier QSO does not
  // change the call told.
  const std::string call = logger.log[logger.log.nextFreeIndex].call.str();
  if (std::optional<std::string> tune = logger.bandMap.tuneSender.due(hz, call, nowUs))
    station.link->publishOwn(std::string(kTuneLeaf), *tune, true);
}

std::vector<ShownTune> stationTunes(const Logger& logger, std::optional<Band> band) {
  return logger.bandMap.tunes.shown(band, utcMicroseconds());
}

std::string tuneLine(const ShownTune& tune) {
  std::string line = tune.position + " " + kilohertzText(tune.frequencyHz);
  if (!tune.call.empty()) line += " " + tune.call;
  return line;
}

}  // namespace kalmo
