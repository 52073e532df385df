// The periodic tick that drives the keyer, in place of the PC's reprogrammed
// interval timer: one tick every 5957 / 1193182 s (about 200.3 a second).
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <string>
#include <thread>

namespace platform {

// The interval timer's input clock and the reload value the logger sets.
inline constexpr int64_t kTimerInputHz = 1193182;
inline constexpr int64_t kTimerReload = 5957;

class TickSource {
 public:
  virtual ~TickSource() = default;
  // Calls onTick once per tick, from another thread, until stop().
  virtual void start(std::function<void()> onTick) = 0;
  // Returns when no tick runs any more. Safe to call when not started.
  virtual void stop() = 0;
  // How the ticks are scheduled, for the operator ("real-time priority 50").
  virtual std::string schedulingText() const = 0;
};

// The time of tick n after the start: n x reload / input clock, in
// nanoseconds, exact for any n (no drift however long the program runs).
int64_t tickOffsetNs(uint64_t n);

// One thread that sleeps to absolute deadlines on CLOCK_MONOTONIC. It asks
// for SCHED_FIFO and runs at normal priority when the system refuses. When it
// falls more than a few ticks behind (the machine was suspended, the thread
// starved) it skips the missed ticks instead of running them in a burst.
class ThreadTickSource : public TickSource {
 public:
  ThreadTickSource() = default;
  ~ThreadTickSource() override;
  void start(std::function<void()> onTick) override;
  void stop() override;
  std::string schedulingText() const override;
  bool realTime() const { return realTime_.load(); }
  uint64_t skippedTicks() const { return skipped_.load(); }
  // CLOCK_MONOTONIC time of the grid's origin: tick n is due at
  // originNs() + tickOffsetNs(n). 0 until the thread runs.
  int64_t originNs() const { return origin_.load(); }

 private:
  void run(std::function<void()> onTick);

  std::thread thread_;
  std::atomic<bool> running_{false};
  std::atomic<bool> realTime_{false};
  std::atomic<bool> started_{false};
  std::atomic<uint64_t> skipped_{0};
  std::atomic<int64_t> origin_{0};
};

}  // namespace platform
