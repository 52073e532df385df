// The tick grid: 5957 / 1193182 s per tick, exact however far it runs.

#include "platform/tick_source.h"

#include <gtest/gtest.h>
#include <time.h>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <vector>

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

int64_t monotonicNs() {
  timespec t{};
  clock_gettime(CLOCK_MONOTONIC, &t);
  return t.tv_sec * 1'000'000'000LL + t.tv_nsec;
}

// The calls of a tick handler: what passed, when, and the answer it gave
// from a list (the last one repeated).
class RecordedTicks {
 public:
  explicit RecordedTicks(std::vector<uint64_t> answers) : answers_(std::move(answers)) {}
  platform::TickHandler handler() {
    return [this](uint64_t passed) {
      std::lock_guard<std::mutex> lock(mutex_);
      calls_.push_back({passed, monotonicNs()});
      changed_.notify_all();
      return answers_[std::min(calls_.size(), answers_.size()) - 1];
    };
  }
  struct Call {
    uint64_t passed;
    int64_t ns;
  };
  // Waits (at most ten seconds) for n calls; the calls so far.
  std::vector<Call> waitFor(size_t n) {
    std::unique_lock<std::mutex> lock(mutex_);
    changed_.wait_for(lock, std::chrono::seconds(10), [&] { return calls_.size() >= n; });
    return calls_;
  }

 private:
  std::vector<uint64_t> answers_;
  std::mutex mutex_;
  std::condition_variable changed_;
  std::vector<Call> calls_;
};

TEST(ThreadTickSource, TheTicksAllowedToPassAreSleptThroughOnTheGrid) {
  platform::ThreadTickSource source;
  RecordedTicks ticks({3});
  source.start(ticks.handler());
  const std::vector<RecordedTicks::Call> calls = ticks.waitFor(5);
  source.stop();
  ASSERT_GE(calls.size(), 5u);
  uint64_t tick = 0;
  for (size_t i = 0; i < 5; ++i) {
    EXPECT_EQ(calls[i].passed, i == 0 ? 1u : 3u) << i;
    tick += calls[i].passed;
    // Never before its time on the grid.
    EXPECT_GE(calls[i].ns, source.originNs() + platform::tickOffsetNs(tick)) << i;
  }
}

TEST(ThreadTickSource, AWakeEndsTheSleepAtTheNextGridTick) {
  platform::ThreadTickSource source;
  RecordedTicks ticks({1'000'000, 1});  // the first tick allows about 80 minutes
  source.start(ticks.handler());
  ASSERT_EQ(ticks.waitFor(1).size(), 1u);
  std::this_thread::sleep_for(std::chrono::milliseconds(30));
  EXPECT_EQ(ticks.waitFor(1).size(), 1u);  // asleep
  const int64_t woken = monotonicNs();
  source.wake();
  const std::vector<RecordedTicks::Call> calls = ticks.waitFor(2);
  source.stop();
  ASSERT_GE(calls.size(), 2u);
  // The ticks slept through count: the one run is the first grid tick after
  // the wake, numbered as if none had been skipped.
  const uint64_t tick = 1 + calls[1].passed;
  EXPECT_GT(calls[1].passed, 1u);
  EXPECT_GE(source.originNs() + platform::tickOffsetNs(tick), woken - platform::tickOffsetNs(1));
  EXPECT_GE(calls[1].ns, source.originNs() + platform::tickOffsetNs(tick));
}

TEST(ThreadTickSource, StopEndsASleep) {
  platform::ThreadTickSource source;
  RecordedTicks ticks({1'000'000});
  source.start(ticks.handler());
  ASSERT_EQ(ticks.waitFor(1).size(), 1u);
  source.stop();  // returns although the next tick is due in 80 minutes
  EXPECT_EQ(ticks.waitFor(1).size(), 1u);
}

}  // namespace
