/*
 * Builds the band map as lines of text with a colour, ready to be drawn. bandMapLines merges the
 * classified spots, the tunes of the station's other positions and the radio's own frequency into
 * one list. It goes through spots and tunes once, so both must come in rising frequency. The
 * position of the radio's line is kept with the list, and firstShown uses it to choose the part
 * that fits the screen.
 */
#include "desk/band_map_lines.h"

#include <algorithm>
#include <chrono>
#include <functional>
#include <limits>

#include "desk/logger.h"
#include "desk/rig_follower.h"
#include "desk/station_band_map.h"
#include "text/strings.h"

namespace kalmo {
namespace {

constexpr uint8_t kRadioAttr = 0x0E;     // yellow: the radio's frequency
constexpr uint8_t kPositionAttr = 0x0F;  // white: another position of the station

// Constant at compile time because the legend's table is built from it, which keeps the legend and
// the spot lines in the same colours.
constexpr uint8_t classAttr(SpotClass c) {
  switch (c) {
    case SpotClass::kMultiplier:
      return 0x0C;  // light red
    case SpotClass::kPoints:
      return 0x0A;  // light green
    case SpotClass::kDupe:
      return 0x08;  // dark grey
    case SpotClass::kNoCount:
      break;
  }
  return 0x03;  // cyan
}

std::string spotLine(const BandMapRow& row, bool withBand, int64_t now, size_t callWidth) {
  const Spot& s = *row.spot;
  std::string line = withBand ? std::string(bandText(row.band)) + " " : std::string();
  line += text::rightJustified(kilohertzText(s.frequencyHz), 7) + " " +
          text::paddedRight(s.call, callWidth);
  // Whole minutes, rounded down: 119 seconds show as 1'. The time now must come from the same
  // steady clock that stamped the spot.
  line += text::rightJustified(std::to_string((now - s.lastSeconds) / 60), 3) + "'";
  if (s.spotters.size() > 1) line += " x" + std::to_string(s.spotters.size());
  return line;
}

BandMapLine radioLine(int64_t hz) {
  return {">" + text::rightJustified(kilohertzText(hz), 6) + " RADIO", kRadioAttr};
}

}  // namespace

// Puts the radio's line near the middle, without scrolling past either end. With 40 lines, 20
// places and the radio at 25, the view starts at 15; at 5 it starts at 0, and at 35 it stops at
// 20. The first test also keeps the unsigned subtraction of places from wrapping.
size_t BandMapLines::firstShown(size_t places) const {
  if (lines.size() <= places || !radioLine) return 0;
  return std::min(*radioLine > places / 2 ? *radioLine - places / 2 : 0, lines.size() - places);
}

// The walk holds the logger by reference, which is enough because rows runs it before returning.
std::vector<BandMapRow> bandMapRows(const Logger& logger, std::optional<Band> band) {
  const StationQsoWalk walk = [&logger](const std::function<void(const QsoRecord&)>& note) {
    // Both logs are read from index 1, and nextFreeIndex is one past the last record. Entries of
    // other positions that are not marked known are left out.
    for (int i = 1; i < logger.log.nextFreeIndex; ++i) note(logger.log[i]);
    for (const auto& [position, qsos] : logger.station.others.positions())
      for (size_t k = 1; k < qsos.size(); ++k)
        if (qsos[k].known) note(qsos[k].record);
  };
  return logger.bandMap.rows(band, logger.scoring, logger.params.location, walk);
}

std::optional<int64_t> radioHz(const Logger& logger) {
  if (logger.platform.rig == nullptr) return std::nullopt;
  return logger.platform.rig->state().frequencyHz;
}

BandMapLines bandMapLines(const Logger& logger, bool allBands, int64_t nowSeconds,
                          size_t callWidth) {
  const std::optional<Band> band =
      allBands ? std::nullopt : std::optional<Band>(logger.desk.currentBand);
  // When this holds a frequency, band holds one too, so a radio tuned outside the bands cannot
  // match below and gets no line.
  const std::optional<int64_t> rig = allBands ? std::nullopt : radioHz(logger);
  // The radio's line goes among the spots of its own band only.
  const bool radioShown = rig && bandOfFrequency(*rig) == band;
  // The 0 is not used as a frequency: without a rig, placeRadioBelow returns before it compares.
  const int64_t radio = rig.value_or(0);
  BandMapLines map;
  // The radio's line before the first line above its frequency.
  auto placeRadioBelow = [&](int64_t hz) {
    // A line at exactly the radio's frequency stays above the radio's, and once placed the radio
    // is not added again.
    if (!radioShown || map.radioLine || hz <= radio) return;
    // Taken before the push, so it is the index of the radio's line itself; later lines are only
    // appended and do not shift it.
    map.radioLine = map.lines.size();
    map.lines.push_back(radioLine(radio));
  };
  // The station's other positions among the spots, each where its radio is.
  const std::vector<ShownTune> tunes = stationTunes(logger, band);
  auto tune = tunes.begin();
  auto placeTunesUpTo = [&](int64_t hz) {
    for (; tune != tunes.end() && tune->frequencyHz <= hz; ++tune) {
      placeRadioBelow(tune->frequencyHz);
      const std::string bandPart =
          allBands ? std::string(bandText(*bandOfFrequency(tune->frequencyHz))) + " " : "";
      map.lines.push_back({bandPart + tuneLine(*tune), kPositionAttr});
    }
  };
  for (const BandMapRow& row : bandMapRows(logger, band)) {
    // Tunes go first, since one may lie below the radio. With the radio at 14020, a tune at 14015
    // and a spot at 14030, the order is tune, radio, spot; the other way round the radio would
    // land above the tune.
    placeTunesUpTo(row.spot->frequencyHz);
    placeRadioBelow(row.spot->frequencyHz);
    map.lines.push_back({spotLine(row, allBands, nowSeconds, callWidth), classAttr(row.spotClass)});
  }
  // Flushes what lies above the last spot, or everything when there are no spots.
  placeTunesUpTo(std::numeric_limits<int64_t>::max());
  placeRadioBelow(std::numeric_limits<int64_t>::max());
  return map;
}

std::string bandMapTitle(const Logger& logger, bool allBands) {
  if (allBands) return "BAND MAP ALL BANDS";
  std::string band(bandText(logger.desk.currentBand));
  while (!band.empty() && band.back() == ' ') band.pop_back();
  return "BAND MAP " + band + " M";
}

// The table is static, so the reference stays valid for the whole run.
const std::array<BandMapLegendEntry, 4>& bandMapLegend() {
  static constexpr std::array<BandMapLegendEntry, 4> kLegend = {
      BandMapLegendEntry{"MULT", classAttr(SpotClass::kMultiplier)},
      BandMapLegendEntry{"POINTS", classAttr(SpotClass::kPoints)},
      BandMapLegendEntry{"DUPE", classAttr(SpotClass::kDupe)},
      BandMapLegendEntry{"NO COUNT", classAttr(SpotClass::kNoCount)}};
  return kLegend;
}

int64_t steadySeconds() {
  return steadyMilliseconds() / 1000;
}

// Counts from an arbitrary start and is unaffected by setting the system clock, so only
// differences between two readings mean anything.
int64_t steadyMilliseconds() {
  return std::chrono::duration_cast<std::chrono::milliseconds>(
             std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

}  // namespace kalmo
