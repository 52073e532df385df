// The band map's lines, as the window over the log screen and the column
// beside it on a wide terminal both show them: the spots of the current band
// (or of every band) by frequency, each in the colour of what it would bring
// the station, with the radio's frequency among them; the map's title and
// the legend of its colours.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "desk/band_map.h"

namespace kalmo {

struct Logger;

struct BandMapLine {
  std::string text;
  uint8_t attr = 0x07;
};

struct BandMapLines {
  std::vector<BandMapLine> lines;
  // The radio's line, on one band's map when the radio is on that band.
  std::optional<size_t> radioLine;

  // The first line shown in places lines: the radio's line in the middle
  // when there are more lines than places, else the first.
  size_t firstShown(size_t places) const;
};

// The places of the call in a spot's line, where there is room for them.
constexpr size_t kBandMapCallWidth = 14;

// The map of the current band, or of every band, at nowSeconds (a steady
// clock): a spot's line is its frequency, its call in callWidth places, the
// minutes since its last report and the number of spotters when more than
// one (every band's lines begin with the band).
BandMapLines bandMapLines(const Logger& logger, bool allBands, int64_t nowSeconds,
                          size_t callWidth = kBandMapCallWidth);

// The spots of a band (every band: none), by frequency, each classified
// against the whole station's QSOs.
std::vector<BandMapRow> bandMapRows(const Logger& logger, std::optional<Band> band);

// The radio's frequency, when there is a radio.
std::optional<int64_t> radioHz(const Logger& logger);

// "BAND MAP 20 M", "BAND MAP ALL BANDS".
std::string bandMapTitle(const Logger& logger, bool allBands);

struct BandMapLegendEntry {
  std::string_view label;
  uint8_t attr;
};
// The classes' colours, in the order of their worth.
const std::array<BandMapLegendEntry, 4>& bandMapLegend();

// Seconds on the steady clock, the spot table's time, and milliseconds.
int64_t steadySeconds();
int64_t steadyMilliseconds();

}  // namespace kalmo
