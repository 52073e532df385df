/*
 * Draws the parts of the entry screen and switches between its text windows. Coordinates after
 * setWindow count from that window's corner, so the log line columns hold only while the log
 * window is current; showMessageLine therefore selects it again before returning.
 */
#include "desk/entry_screen.h"

#include <string>

#include "desk/logger.h"
#include "text/strings.h"

namespace kalmo {

void selectLogWindow(Logger& logger) {
  platform::Screen& screen = logger.platform.screen;
  screen.setWindow(kLogWindow);
  screen.setAttr(kLogWindowAttr);
}

void selectBandPanel(Logger& logger) {
  platform::Screen& screen = logger.platform.screen;
  screen.setWindow(kBandPanel);
  screen.setAttr(kBandPanelAttr);
  screen.clrScr();
}

void showQsoLine(Logger& logger, int index, int line) {
  platform::Screen& screen = logger.platform.screen;
  const QsoRecord& r = logger.log[index];
  // Blanks first because a shorter text would leave the tail of the old one. The colour is passed
  // explicitly, so the screen's current attribute does not matter.
  auto field = [&](int column, int width, std::string_view text) {
    screen.fillAt(column, line, width, ' ', kLogWindowAttr);
    screen.writeAt(column, line, text, kLogWindowAttr);
  };
  using namespace log_column;
  field(kNumber, kNumberWidth, text::rightJustified(r.qsoNumber.str(), 4));
  field(kTime, kTimeWidth, r.qsoTime.str());
  field(kCall, kCallWidth, r.call.str());
  field(kBand, kBandWidth, r.band.str());
  field(kRs, kRsWidth, r.rstSent.str());
  field(kRr, kRrWidth, r.rstReceived.str());
  field(kNrr, kNrrWidth, r.numberReceived.str());
  field(kMode, kModeWidth, r.mode.str());
  screen.writeAt(kPoints, line, std::to_string(r.points), kLogWindowAttr);
  field(kMult, kMultWidth, r.newMultiplier.str());
}

void showMessageLine(Logger& logger, int x1, int x2, int y, std::string_view text, uint8_t attr) {
  platform::Screen& screen = logger.platform.screen;
  screen.setWindow(x1, y, x2, y);
  screen.setAttr(attr);
  // Cleared over the full width: from column 20 to 45 the window holds 45 - 20 + 1 = 26
  // characters, and longer text is cut there.
  screen.clrScr();
  // Drawn in place, cut to the window: writing through its last cell would
  // scroll the one-row window and take the whole message away.
  screen.writeAt(1, 1, text.substr(0, static_cast<size_t>(x2 - x1 + 1)), attr);
  selectLogWindow(logger);
}

}  // namespace kalmo
