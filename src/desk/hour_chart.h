// The QSO-per-hour bar chart of the command QSO/H.
#pragma once

#include <array>

namespace kalmo {

struct Logger;

inline constexpr int kChartHours = 24;

// QSOs of the log per hour of the day 0..23, wiped ones included. A QSO time
// whose hour is not 0..23 (one edited by hand, or from a foreign log) is left
// out; a time that is not a number counts as hour 0.
std::array<int, kChartHours> countQsosByHour(const Logger& logger);

// Bar heights in blocks for the counts: one block per QSO while the busiest
// hour has at most 21, two QSOs a block up to 43, and so on; an hour with any
// QSO gets at least one block.
std::array<int, kChartHours> hourBars(const std::array<int, kChartHours>& counts);

// The full-screen chart " QSOs in HOUR "; waits for a key and drops it.
void showHourChart(Logger& logger);

}  // namespace kalmo
