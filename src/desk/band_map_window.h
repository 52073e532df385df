// The band map on the screen and its keys: the status lines of the spot
// sources, the Alt-G window over the log screen (the current band's spots
// by frequency, the radio's frequency marked, each spot in the colour of
// what it would bring; A shows every band), and Ctrl-Down / Ctrl-Up, which
// go to the next spot above / below the radio's frequency (down the map / up it): the radio is
// tuned there and the call goes into the CALL field, never while the
// transmitter is on.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "desk/band_map_column.h"
#include "desk/status_notice.h"

namespace kalmo {

struct Logger;

struct BandMapScreen {
  bool windowOpen = false;
  bool allBands = false;
  // Where the last jump went: the next one goes on from there when there
  // is no radio to tell.
  std::optional<int64_t> jumpedHz;
  // What the open window shows: the table's and the radio's versions.
  uint64_t shownTableVersion = 0, shownRigVersion = 0, shownTunesVersion = 0;
  // The sources' news and the jumps' refusals, over the whole status line.
  StatusNotice notice;
  // The column beside the screen on a wide terminal.
  BandMapColumn column;
};

// After the log is read: opens the spot sources, whose lines wake the key wait.
void startSpots(Logger& logger);
// From the idle hook: takes the sources' lines and news; redraws an open
// band map window and the column beside the screen.
void pollSpots(Logger& logger);
// Alt-G: the band map window, until Esc or Alt-G.
void showBandMapWindow(Logger& logger);
// Ctrl-Down (higher) / Ctrl-Up: the call of the spot gone to, or none (no
// spot that way, or the transmitter is on).
std::optional<std::string> goToNextSpot(Logger& logger, bool higher);

}  // namespace kalmo
