#include "desk/partial_matches.h"

#include <algorithm>
#include <array>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "contest/station_scoring.h"
#include "contest/super_check_partial.h"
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
// The calls one edit away, which the operator may have meant.
constexpr uint8_t kNearMissAttr = 0x1D;     // light magenta on blue
constexpr uint8_t kMoreMatchesAttr = 0x1B;  // light cyan on blue

std::string_view callText(const QsoRecord& r) {
  return std::string_view(reinterpret_cast<const char*>(&r.call.bytes[1]), r.call.length());
}

// A call of the live list, with the position that worked it when that is
// another one and its column has room for both (the position cut short
// before the call).
std::string liveEntry(std::string_view call, std::string_view position) {
  constexpr size_t kColumnRoom = 13;  // a blank before the next column
  if (position.empty() || call.size() + 2 > kColumnRoom) return std::string(call);
  return std::string(call) + " " + std::string(position.substr(0, kColumnRoom - call.size() - 1));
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
  const bool wildcard = text.find(kWildcard) != std::string_view::npos;
  auto contains = [&](const QsoRecord& r) {
    return wildcard ? holdsPattern(callText(r), text) : callContains(r, text);
  };
  // The log's calls that contain the text, in log order, then the other
  // positions'; the near misses of the whole station beside them.
  std::vector<std::string_view> logged;
  std::vector<std::string_view> nearMisses;
  // Another position's QSO shows with its position where the column has room.
  std::map<size_t, std::string> positionOf;  // by place in logged
  auto take = [&](const QsoRecord& r, std::string_view position) {
    if (contains(r)) {
      if (!position.empty()) positionOf[logged.size()] = std::string(position);
      logged.push_back(callText(r));
    } else if (isNearMiss(text, callText(r))) {
      nearMisses.push_back(callText(r));
    }
  };
  for (int i = 1; i < log.nextFreeIndex; ++i)
    if (i != log.currentIndex) take(log[i], {});
  for (const auto& [position, qsos] : logger.station.others.positions())
    for (size_t k = 1; k < qsos.size(); ++k)
      if (qsos[k].known) take(qsos[k].record, position);
  // The file's calls in alphabetical order, whatever the file's own, each
  // once and none the log shows.
  auto sortedUnique = [](std::vector<std::string_view>& calls) {
    std::sort(calls.begin(), calls.end());
    calls.erase(std::unique(calls.begin(), calls.end()), calls.end());
  };
  std::vector<std::string_view> filed;
  logger.superCheckPartial.forEachContaining(text, [&](std::string_view call) {
    filed.push_back(call);
    return true;
  });
  logger.superCheckPartial.forEachNearMiss(text, [&](std::string_view call) {
    nearMisses.push_back(call);
    return true;
  });
  std::vector<std::string_view> loggedSorted = logged;
  sortedUnique(loggedSorted);
  auto isLogged = [&](std::string_view call) {
    return std::binary_search(loggedSorted.begin(), loggedSorted.end(), call);
  };
  sortedUnique(filed);
  std::erase_if(filed, isLogged);
  sortedUnique(nearMisses);

  const size_t total = logged.size() + filed.size() + nearMisses.size();
  // With more calls than places, the last place tells how many are left out.
  const size_t places = total > kMaxLiveMatches ? kMaxLiveMatches - 1 : kMaxLiveMatches;
  size_t count = 0;
  auto show = [&](std::string_view call, uint8_t attr) {
    const int column = kPartialMatchColumns[count / kPartialMatchLines];
    const int line = count % kPartialMatchLines + 1;
    screen.writeAt(column, line, call, attr);
    ++count;
  };
  for (const auto& [calls, attr] :
       {std::pair{&logged, kBandPanelAttr}, std::pair{&filed, kSuperCheckPartialAttr},
        std::pair{&nearMisses, kNearMissAttr}})
    for (size_t i = 0; i < calls->size() && count < places; ++i) {
      const auto position = calls == &logged ? positionOf.find(i) : positionOf.end();
      show(liveEntry((*calls)[i], position == positionOf.end() ? "" : position->second), attr);
    }
  if (total > places) show("+" + std::to_string(total - places) + " MORE", kMoreMatchesAttr);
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
