// The statistics panel's totals, rate and operating time.
#pragma once

namespace kalmo {

struct StatisticsState {
  long totalPoints = 0;
  int totalMults = 0;
};

}  // namespace kalmo
