#include "desk/hour_chart.h"

#include <algorithm>
#include <string>

#include "desk/commands.h"
#include "desk/entry_screen.h"
#include "desk/logger.h"
#include "text/numbers.h"
#include "text/strings.h"

namespace kalmo {
namespace {

constexpr uint8_t kBlock = 0xDB;
constexpr int kLabelLine = 23;   // the hours, under the bars
constexpr int kBottomLine = 21;  // the lowest block of every bar

// Three columns for each hour: hour 0 stands at column 4, hour 23 at column 73.
int hourColumn(int hour) {
  return 3 * hour + 4;
}

}  // namespace

std::array<int, kChartHours> countQsosByHour(const Logger& logger) {
  std::array<int, kChartHours> counts{};
  for (int i = 1; i < logger.log.nextFreeIndex; ++i) {
    // The time is read as one number and the minutes divided away: 1435 gives 14.
    const int32_t hour = text::decimalValue(logger.log[i].qsoTime.str()).value_or(0) / 100;
    if (hour >= 0 && hour < kChartHours) ++counts[hour];
  }
  return counts;
}

std::array<int, kChartHours> hourBars(const std::array<int, kChartHours>& counts) {
  // The added 1 keeps the divisor from being zero and the tallest bar at 21 or less: a maximum of
  // 21 gives scale 1 and 21 blocks, 43 gives scale 2 and 21 blocks, 44 gives scale 3 and 14.
  const int scale = *std::max_element(counts.begin(), counts.end()) / 22 + 1;
  std::array<int, kChartHours> bars{};
  for (int h = 0; h < kChartHours; ++h)
    bars[h] = counts[h] > 0 ? std::max(1, counts[h] / scale) : 0;
  return bars;
}

void showHourChart(Logger& logger) {
  platform::Screen& screen = logger.platform.screen;
  const std::array<int, kChartHours> counts = countQsosByHour(logger);
  const std::array<int, kChartHours> bars = hourBars(counts);

  logger.ui.openWindow(1, 1, 80, 25, " QSOs in HOUR ", 11, 10);
  screen.clrScr();
  const uint8_t attr = screen.attr();
  for (int h = 0; h < kChartHours; ++h) {
    screen.writeAt(hourColumn(h), kLabelLine, std::to_string(h), attr);
    if (bars[h] == 0) continue;
    for (int line = kBottomLine; line >= kBottomLine + 1 - bars[h]; --line)
      screen.fillAt(hourColumn(h), line, 1, kBlock, attr);
    // A full bar reaches line 1; its count then goes on that line, over the
    // top block, so that it stays inside the window.
    const int countLine = std::max(1, kBottomLine - bars[h]);
    screen.writeAt(hourColumn(h) - 1, countLine, text::rightJustified(counts[h], 2), attr);
  }
  logger.ui.readKeyCode();
  logger.ui.closeWindow();
  selectLogWindow(logger);
  logger.ui.flushKeyboard();
}

}  // namespace kalmo
