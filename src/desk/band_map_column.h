// The band map in the side column, on a terminal wider than 80 columns: a
// line down its left edge, the map's title, the map's lines as the window
// shows them (the current band's spots by frequency in the colours of their
// classes, the radio's frequency among them; every band's after A in the
// window) and the legend of the colours at its foot. On a terminal taller
// than 25 rows it takes them all. It is drawn again only when what it shows
// may have changed: at once for the column's size, the band, the view and
// the station's QSOs; for the spots, the radio, the other positions and the
// spots' ages at most every kBandMapFollowMs, so that a flood of spots costs
// a few drawings a second and the keys do not wait on it.
#pragma once

#include <cstdint>
#include <optional>

#include "record/band_mode.h"

namespace kalmo {

struct Logger;

struct BandMapColumn {
  // What the column was drawn from.
  struct Source {
    // Followed at once.
    uint64_t size = 0, qsos = 0;
    Band band = Band::k20;
    bool allBands = false;
    // Followed at most every kBandMapFollowMs.
    uint64_t table = 0, rig = 0, tunes = 0;
    int64_t ageStep = 0;

    bool operator==(const Source&) const = default;
    bool sameView(const Source& other) const {
      return size == other.size && qsos == other.qsos && band == other.band &&
             allBands == other.allBands;
    }
  };
  std::optional<Source> drawn;
  int64_t drawnAtMs = 0;
};

constexpr int64_t kBandMapFollowMs = 250;
// The spots' ages are drawn again this often.
constexpr int64_t kBandMapAgeStepSeconds = 10;

// From the idle hook, at nowMs of a steady clock: draws the column when
// there is one and what it shows changed.
void showBandMapColumn(Logger& logger, int64_t nowMs);

}  // namespace kalmo
