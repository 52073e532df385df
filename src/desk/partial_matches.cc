#include "desk/partial_matches.h"

#include <algorithm>
#include <array>
#include <string>

#include "desk/entry_screen.h"
#include "desk/logger.h"
#include "text/strings.h"
#include "ui/ui.h"

namespace kalmo {
namespace {

constexpr size_t kMaxLiveMatches = std::size(kPartialMatchColumns) * kPartialMatchLines;
// The calls of the super check partial file stand out from the log's.
constexpr uint8_t kSuperCheckPartialAttr = 0x1E;  // yellow on blue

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
  std::array<std::string_view, kMaxLiveMatches> shown;
  size_t count = 0;
  auto show = [&](std::string_view call, uint8_t attr) {
    const int column = kPartialMatchColumns[count / kPartialMatchLines];
    const int line = count % kPartialMatchLines + 1;
    screen.writeAt(column, line, call, attr);
    shown[count++] = call;
  };
  for (int i = 1; i < log.nextFreeIndex && count < kMaxLiveMatches; ++i) {
    if (i == log.currentIndex || !callContains(log[i], text)) continue;
    const ShortString<14>& call = log[i].call;
    show(std::string_view(reinterpret_cast<const char*>(&call.bytes[1]), call.length()),
         kBandPanelAttr);
  }
  // The super check partial file's calls fill the places the log left, each
  // call once.
  if (count < kMaxLiveMatches) {
    logger.superCheckPartial.forEachContaining(text, [&](std::string_view call) {
      if (std::find(shown.begin(), shown.begin() + count, call) == shown.begin() + count)
        show(call, kSuperCheckPartialAttr);
      return count < kMaxLiveMatches;
    });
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
