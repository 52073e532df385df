// The tick grid: 5957 / 1193182 s per tick, exact however far it runs.

#include "platform/tick_source.h"

#include <gtest/gtest.h>

namespace {

int64_t exactOffsetNs(uint64_t n) {
  return static_cast<int64_t>(static_cast<__int128>(n) * platform::kTimerReload * 1'000'000'000 /
                              platform::kTimerInputHz);
}

TEST(TickGrid, EveryTickIsOnTheExactGrid) {
  EXPECT_EQ(platform::tickOffsetNs(0), 0);
  EXPECT_EQ(platform::tickOffsetNs(1), 4'992'532);
  EXPECT_EQ(platform::tickOffsetNs(1193182), 5957'000'000'000);
  for (uint64_t n : {2ull, 11ull, 200ull, 1'000'000ull, 1'193'183ull, 40'000'000'000ull}) {
    EXPECT_EQ(platform::tickOffsetNs(n), exactOffsetNs(n)) << n;
  }
}

TEST(TickGrid, TicksAreEvenlySpacedAcrossAWholePeriod) {
  // Across the wrap of the period the spacing stays one of the two values
  // the integer nanoseconds allow: no step, no drift.
  for (uint64_t n = 1193182 - 50; n < 1193182 + 50; ++n) {
    const int64_t step = platform::tickOffsetNs(n + 1) - platform::tickOffsetNs(n);
    EXPECT_TRUE(step == 4'992'532 || step == 4'992'533) << n;
  }
}

TEST(ThreadTickSource, StopWithoutStartIsSafe) {
  platform::ThreadTickSource source;
  source.stop();
  source.stop();
  EXPECT_EQ(source.schedulingText(), "not running");
}

}  // namespace
