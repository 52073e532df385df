#include "desk/partial_matches.h"

#include <string>

#include "desk/entry_screen.h"
#include "desk/logger.h"
#include "text/strings.h"
#include "ui/ui.h"

namespace kalmo {
namespace {

constexpr int kMaxLiveMatches = std::size(kPartialMatchColumns) * kPartialMatchLines;

// One line of the Alt-P listing.
std::string matchLine(const QsoRecord& r) {
  std::string line = text::rightJustified(r.qsoNumber.str(), 4) + " " + r.qsoTime.str() + " " +
                     text::paddedRight(r.call.str(), 14) + " " + r.band.str() + " " + r.mode.str() +
                     " " + r.rstReceived.str() + " " + r.numberReceived.str();
  if (!r.newMultiplier.empty()) line += "   MULT";
  return line;
}

}  // namespace

void showPartialMatches(Logger& logger, std::string_view text) {
  platform::Screen& screen = logger.platform.screen;
  const int cursorX = screen.whereX(), cursorY = screen.whereY();
  selectBandPanel(logger);
  const LogTable& log = logger.log;
  int shown = 0;
  for (int i = 1; i < log.nextFreeIndex && shown < kMaxLiveMatches; ++i) {
    if (i == log.currentIndex || !callContains(log[i], text)) continue;
    const int column = kPartialMatchColumns[shown / kPartialMatchLines];
    const int line = shown % kPartialMatchLines + 1;
    const ShortString<14>& call = log[i].call;
    screen.writeAt(column, line,
                   std::string_view(reinterpret_cast<const char*>(&call.bytes[1]), call.length()),
                   kBandPanelAttr);
    ++shown;
  }
  selectLogWindow(logger);
  screen.gotoXY(cursorX, cursorY);
}

void listPartialMatches(Logger& logger, std::string_view text) {
  platform::Screen& screen = logger.platform.screen;
  selectBandPanel(logger);
  const LogTable& log = logger.log;
  int lines = 0;
  for (int i = 1; i < log.currentIndex; ++i) {
    if (!callContains(log[i], text)) continue;
    screen.gotoXY(1, ++lines);
    screen.write(matchLine(log[i]));
    if (lines < kPartialMatchLines) continue;
    if (logger.ui.readKeyCode() == ui::key::kEsc) break;
    screen.clrScr();
    lines = 0;
  }
  selectLogWindow(logger);
}

}  // namespace kalmo
