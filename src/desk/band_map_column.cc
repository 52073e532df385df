#include "desk/band_map_column.h"

#include <algorithm>
#include <string>
#include <vector>

#include "desk/band_map_lines.h"
#include "desk/logger.h"

namespace kalmo {
namespace {

constexpr uint8_t kEdge = 0xB3;  // the single vertical line
constexpr uint8_t kEdgeAttr = 0x0B, kTitleAttr = 0x0B, kTextAttr = 0x07;
// The map's lines start in the column's second cell, after the edge.
constexpr int kText = 2;
// A spot's line without its call: frequency, a blank, age; and the band
// before it on every band's map.
constexpr int kLineWithoutCall = 7 + 1 + 4, kBandPlaces = 5;

BandMapColumn::Source sourceNow(const Logger& logger, int64_t nowMs) {
  return {.size = logger.platform.screen.side().sizeVersion(),
          .qsos = logger.qsoChanges,
          .band = logger.desk.currentBand,
          .allBands = logger.bandMapScreen.allBands,
          .table = logger.bandMap.table().version(),
          .rig = logger.platform.rig ? logger.platform.rig->state().version : 0,
          .tunes = logger.bandMap.tunes.version(),
          .ageStep = nowMs / 1000 / kBandMapAgeStepSeconds};
}

// The legend's entries laid out in lines of width places, as many to a line
// as fit.
std::vector<std::vector<BandMapLegendEntry>> legendLines(int width) {
  std::vector<std::vector<BandMapLegendEntry>> lines(1);
  int used = 0;
  for (const BandMapLegendEntry& entry : bandMapLegend()) {
    const int size = static_cast<int>(entry.label.size());
    if (used > 0 && used + 1 + size > width) {
      lines.emplace_back();
      used = 0;
    }
    used += (used > 0 ? 1 : 0) + size;
    lines.back().push_back(entry);
  }
  return lines;
}

void drawColumn(Logger& logger) {
  platform::SideColumn& side = logger.platform.screen.side();
  const bool allBands = logger.bandMapScreen.allBands;
  side.clear();
  for (int y = 1; y <= side.height(); ++y) side.setCell(1, y, {kEdge, kEdgeAttr});
  const int width = side.width() - 1;
  if (width <= 0) return;
  side.writeAt(kText, 1, bandMapTitle(logger, allBands), kTitleAttr);
  const auto legend = legendLines(width);
  const int legendTop = side.height() - static_cast<int>(legend.size()) + 1;
  for (size_t i = 0; i < legend.size(); ++i) {
    int x = kText;
    for (const BandMapLegendEntry& entry : legend[i]) {
      side.writeAt(x, legendTop + static_cast<int>(i), entry.label, entry.attr);
      x += static_cast<int>(entry.label.size()) + 1;
    }
  }
  // The call takes what the column has left, up to the window's places.
  const int callWidth = width - kLineWithoutCall - (allBands ? kBandPlaces : 0);
  const BandMapLines map = bandMapLines(
      logger, allBands, steadySeconds(),
      static_cast<size_t>(std::clamp(callWidth, 0, static_cast<int>(kBandMapCallWidth))));
  const int places = legendTop - 2;
  if (places <= 0) return;
  if (map.lines.empty()) side.writeAt(kText + 1, 2, "NO SPOTS", kTextAttr);
  const size_t first = map.firstShown(static_cast<size_t>(places));
  for (int i = 0; i < places && first + i < map.lines.size(); ++i)
    side.writeAt(kText, 2 + i, map.lines[first + i].text, map.lines[first + i].attr);
}

}  // namespace

void showBandMapColumn(Logger& logger, int64_t nowMs) {
  if (logger.platform.screen.side().width() == 0) return;
  const BandMapColumn::Source now = sourceNow(logger, nowMs);
  BandMapColumn& column = logger.bandMapScreen.column;
  if (column.drawn == now) return;
  if (column.drawn && column.drawn->sameView(now) && nowMs - column.drawnAtMs < kBandMapFollowMs)
    return;
  column.drawn = now;
  column.drawnAtMs = nowMs;
  drawColumn(logger);
}

}  // namespace kalmo
