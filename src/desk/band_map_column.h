// The band map in the side column, on a terminal wider than 80 columns: a
// line down its left edge, the map's title, the map's lines as the window
// shows them (the current band's spots by frequency in the colours of their
// classes, the radio's frequency among them; every band's after A in the
// window) and the legend of the colours at its foot. On a terminal taller
// than 25 rows it takes them all. It is drawn again only when what it shows
// may have changed: the column's size, the band, the spots, the radio, the
// station's QSOs, and every few seconds for the spots' ages.
#pragma once

#include <cstdint>
#include <optional>

#include "record/band_mode.h"

namespace kalmo {

struct Logger;

struct BandMapColumn {
  // What the column was drawn from.
  struct Source {
    uint64_t size = 0, table = 0, rig = 0, qsos = 0, tunes = 0;
    Band band = Band::k20;
    bool allBands = false;
    int64_t ageStep = 0;
    bool operator==(const Source&) const = default;
  };
  std::optional<Source> drawn;
};

// The spots' ages are drawn again this often.
constexpr int64_t kBandMapAgeStepSeconds = 10;

// From the idle hook: draws the column when there is one and what it shows
// changed.
void showBandMapColumn(Logger& logger);

}  // namespace kalmo
