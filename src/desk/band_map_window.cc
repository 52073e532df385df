/*
 * Shows the spots in a window over the log screen, keeps it current while the program waits for a
 * key, and steps the radio from spot to spot. startSpots comes first; pollSpots then runs from the
 * idle hook, also while showBandMapWindow waits in its key loop. The two share
 * logger.bandMapScreen: the loop sets windowOpen, and pollSpots redraws when a version differs
 * from the one drawWindow noted.
 */
#include "desk/band_map_window.h"

#include <limits>
#include <vector>

#include "desk/band_map.h"
#include "desk/band_map_lines.h"
#include "desk/clock.h"
#include "desk/entry_screen.h"
#include "desk/logger.h"
#include "desk/rig_follower.h"
#include "desk/station_band_map.h"
#include "platform/keyboard.h"
#include "spots/spot_line.h"

namespace kalmo {
namespace {

// The window over the log screen, in absolute cells.
constexpr int kX1 = 2, kY1 = 2, kX2 = 43, kY2 = 24;
constexpr int kInnerLines = kY2 - kY1 - 1;
// Rows 2 to 24 include the frame, so 21 lines are inside and 20 of them hold spots.
constexpr int kSpotLines = kInnerLines - 1;  // the last line explains the colours
constexpr uint8_t kWindowAttr = 0x07;
constexpr uint8_t kTitleAttr = 0x0B, kFrameAttr = 0x0B;

void drawWindow(Logger& logger) {
  platform::Screen& screen = logger.platform.screen;
  BandMapScreen& view = logger.bandMapScreen;
  // The versions are noted before the lines are built, so a change arriving in between still
  // differs at the next poll and is drawn then.
  view.shownTableVersion = logger.bandMap.table().version();
  view.shownRigVersion = logger.platform.rig ? logger.platform.rig->state().version : 0;
  view.shownTunesVersion = logger.bandMap.tunes.version();
  const BandMapLines map = bandMapLines(logger, view.allBands, steadySeconds());
  const size_t first = map.firstShown(kSpotLines);
  screen.clrScr();
  if (map.lines.empty()) screen.writeAt(2, 1, "NO SPOTS", kWindowAttr);
  for (int i = 0; i < kSpotLines && first + i < map.lines.size(); ++i)
    screen.writeAt(1, i + 1, map.lines[first + i].text, map.lines[first + i].attr);
  // Each label is followed by one blank: a four-letter label at column 1 puts the next at column
  // 6.
  int x = 1;
  for (const BandMapLegendEntry& entry : bandMapLegend()) {
    screen.writeAt(x, kInnerLines, entry.label, entry.attr);
    x += static_cast<int>(entry.label.size()) + 1;
  }
  // Names the view that A would switch to, not the one shown.
  screen.writeAt(x, kInnerLines, view.allBands ? "A:BAND" : "A:ALL", kWindowAttr);
}

std::string windowTitle(const Logger& logger) {
  return " " + bandMapTitle(logger, logger.bandMapScreen.allBands) + " ";
}

}  // namespace

void startSpots(Logger& logger) {
  // The callback holds a reference to the keyboard, which must therefore outlive its last call.
  logger.bandMap.start(logger.params.stationCall,
                       [&keyboard = logger.platform.keyboard] { keyboard.wake(); });
}

void pollSpots(Logger& logger) {
  takeStationBandMap(logger);
  const bool fed = logger.bandMap.hasSources() || logger.station.active();
  if (fed) lookAgainWithinASecond(logger);  // spots age out
  const std::vector<std::string> status =
      fed ? logger.bandMap.takeEvents(steadySeconds()) : std::vector<std::string>();
  if (fed) tellStationBandMap(logger);
  // Comes before the return below, so the column is served even when nothing feeds the map.
  if (logger.contestLoaded) showBandMapColumn(logger, steadyMilliseconds());
  if (!fed) return;
  platform::Screen& screen = logger.platform.screen;
  BandMapScreen& view = logger.bandMapScreen;
  if (view.windowOpen) {
    // Without a radio this is 0, as in drawWindow, so its absence alone causes no redraw.
    const uint64_t rigVersion = logger.platform.rig ? logger.platform.rig->state().version : 0;
    if (logger.bandMap.table().version() != view.shownTableVersion ||
        rigVersion != view.shownRigVersion ||
        logger.bandMap.tunes.version() != view.shownTunesVersion)
      drawWindow(logger);
    return;
  }
  // Only the newest status line is shown, and none while a window is open.
  if (status.empty() || logger.ui.openWindowCount() > 0 || !logger.contestLoaded) return;
  // The operator goes on typing where the cursor was.
  const int x = screen.whereX(), y = screen.whereY();
  const uint8_t attr = screen.attr();
  const platform::Rect window = screen.window();
  view.notice.show(logger, status.back());
  // The window goes back before the cursor, because gotoXY counts from the window's corner.
  screen.setWindow(window);
  screen.setAttr(attr);
  screen.gotoXY(x, y);
}

void showBandMapWindow(Logger& logger) {
  platform::Screen& screen = logger.platform.screen;
  BandMapScreen& view = logger.bandMapScreen;
  logger.ui.hideCursor();
  screen.setTextBackground(0);
  logger.ui.openWindow(kX1, kY1, kX2, kY2, windowTitle(logger), kTitleAttr, kFrameAttr);
  view.windowOpen = true;
  for (;;) {
    drawWindow(logger);
    const uint16_t key = logger.ui.readKeyCode();
    if (key == ui::key::kEsc || key == platform::extendedKey(platform::scan::kAltG)) break;
    if (key == 'A' || key == 'a') {
      view.allBands = !view.allBands;
      // The title is set on opening, so the window is reopened to change it; the loop then redraws
      // the lines.
      logger.ui.closeWindow();
      logger.ui.openWindow(kX1, kY1, kX2, kY2, windowTitle(logger), kTitleAttr, kFrameAttr);
    }
  }
  // Cleared before closing, so that no poll draws into a window that is gone.
  view.windowOpen = false;
  logger.ui.closeWindow();
  selectLogWindow(logger);
}

std::optional<std::string> goToNextSpot(Logger& logger, bool higher) {
  if (!mayRetuneNow(logger)) {
    logger.bandMapScreen.notice.show(logger, "SPOTS: NOT WHILE SENDING");
    return std::nullopt;
  }
  const Band band = logger.desk.currentBand;
  const std::vector<BandMapRow> rows = bandMapRows(logger, band);
  std::optional<int64_t> from = radioHz(logger);
  // The radio's frequency counts only on the current band; next comes the last jump, under the
  // same condition, and failing both, a start beyond every spot in the direction's rear.
  if (!from || bandOfFrequency(*from) != band) from = logger.bandMapScreen.jumpedHz;
  if (!from || bandOfFrequency(*from) != band)
    from = higher ? std::numeric_limits<int64_t>::min() : std::numeric_limits<int64_t>::max();
  const BandMapRow* next = nextSpot(rows, *from, higher);
  if (next == nullptr) {
    logger.bandMapScreen.notice.show(logger, higher ? "SPOTS: NONE ABOVE" : "SPOTS: NONE BELOW");
    return std::nullopt;
  }
  const Spot& spot = *next->spot;
  // Kept with or without a radio, so that repeated jumps move on.
  logger.bandMapScreen.jumpedHz = spot.frequencyHz;
  if (logger.platform.rig != nullptr)
    tuneRig(logger, spot.frequencyHz,
            modeOfComment(spot.comment).value_or(logger.desk.currentMode));
  return spot.call;
}

}  // namespace kalmo
