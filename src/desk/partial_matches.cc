#include "desk/partial_matches.h"

#include <algorithm>
#include <array>
#include <string>

#include "contest/station_scoring.h"
#include "desk/entry_screen.h"
#include "desk/logger.h"
#include "desk/station_sync.h"
#include "text/strings.h"
#include "ui/ui.h"

namespace kalmo {
namespace {

constexpr size_t kMaxLiveMatches = std::size(kPartialMatchColumns) * kPartialMatchLines;
// The calls of the super check partial file stand out from the log's.
constexpr uint8_t kSuperCheckPartialAttr = 0x1E;  // yellow on blue

std::string_view callText(const QsoRecord& r) {
  return std::string_view(reinterpret_cast<const char*>(&r.call.bytes[1]), r.call.length());
}

// One line of the Alt-P listing: this position's QSO with its number,
// another position's with that position's name.
std::string matchLine(const QsoRecord& r, std::string_view otherPosition) {
  std::string line = (otherPosition.empty() ? text::rightJustified(r.qsoNumber.str(), 4)
                                            : text::paddedRight(otherPosition, 6)) +
                     " " + r.qsoTime.str() + " " + text::paddedRight(r.call.str(), 14) + " " +
                     r.band.str() + " " + r.mode.str() + " " + r.rstReceived.str() + " " +
                     r.numberReceived.str();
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
    show(callText(log[i]), kBandPanelAttr);
  }
  // Then the other positions' calls.
  for (const auto& [position, qsos] : logger.station.others.positions())
    for (size_t k = 1; k < qsos.size() && count < kMaxLiveMatches; ++k)
      if (qsos[k].known && callContains(qsos[k].record, text))
        show(callText(qsos[k].record), kBandPanelAttr);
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
  // Writes one line; false when the operator ended the listing.
  auto list = [&](const QsoRecord& r, std::string_view otherPosition) {
    if (!callContains(r, text)) return true;
    screen.gotoXY(1, ++lines);
    screen.write(matchLine(r, otherPosition));
    if (lines < kPartialMatchLines) return true;
    if (logger.ui.readKeyCode() == ui::key::kEsc) return false;
    screen.clrScr();
    lines = 0;
    return true;
  };
  if (logger.station.active()) {
    // The whole station in time order.
    for (const StationQso& q :
         stationQsos(log, logger.station.link->position(), logger.station.others)) {
      if (q.own && q.index >= log.currentIndex) continue;
      if (!list(*q.record, q.own ? std::string_view() : q.position)) break;
    }
  } else {
    for (int i = 1; i < log.currentIndex; ++i)
      if (!list(log[i], {})) break;
  }
  selectLogWindow(logger);
}

}  // namespace kalmo
