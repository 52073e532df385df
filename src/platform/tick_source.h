// The periodic tick that drives the keyer, in place of the PC's reprogrammed
// interval timer: one tick every 5957 / 1193182 s (about 200.3 a second).
#pragma once

#include <sys/types.h>

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <string>
#include <thread>

namespace platform {

// The interval timer's input clock and the reload value the logger sets.
inline constexpr int64_t kTimerInputHz = 1193182;
inline constexpr int64_t kTimerReload = 5957;

// Runs one tick. passed is the number of grid ticks since the last call (1
// while every tick runs; more after the source slept through ticks it was
// told it need not run). It returns how many ticks may pass before the next
// call: 1 for the next tick; more lets the source sleep through the ones in
// between, unless it is woken first.
using TickHandler = std::function<uint64_t(uint64_t passed)>;

// Which scheduling the ticks got.
enum class TickPriority { kNotRunning, kRealTime, kNormal };

class TickSource {
 public:
  virtual ~TickSource() = default;
  // Calls onTick on the tick grid, from another thread, until stop(). When
  // it returns, the ticks' scheduling is settled.
  virtual void start(TickHandler onTick) = 0;
  // Returns when no tick runs any more. Safe to call when not started.
  virtual void stop() = 0;
  // Ends a sleep the last tick allowed: the next grid tick runs. Safe from
  // any thread, at any time.
  virtual void wake() = 0;
  virtual TickPriority priority() const = 0;
  // How the ticks are scheduled, for the operator ("real-time priority 50").
  virtual std::string schedulingText() const = 0;
};

// The time of tick n after the start: n x reload / input clock, in
// nanoseconds, exact for any n (no drift however long the program runs).
int64_t tickOffsetNs(uint64_t n);

// Asks someone with the right to do so to give thread tid real-time
// priority (at most the priority asked for); returns the priority granted,
// 0 when refused.
using RealTimeRequest = std::function<int(pid_t tid, int priority)>;

// One thread that sleeps to absolute deadlines on CLOCK_MONOTONIC, with a
// timer slack of 1 ns. It sets SCHED_FIFO itself when the process may, else
// asks askRealTime for it, else runs at normal priority. Only under
// real-time priority does it spin through the last few hundred microseconds
// before a deadline (at normal priority a spin is preempted and makes it
// later). When it falls more than a few ticks behind (the machine was
// suspended, the thread starved) it skips the missed ticks instead of
// running them in a burst.
class ThreadTickSource : public TickSource {
 public:
  explicit ThreadTickSource(RealTimeRequest askRealTime = {});
  ~ThreadTickSource() override;
  void start(TickHandler onTick) override;
  void stop() override;
  void wake() override;
  TickPriority priority() const override;
  std::string schedulingText() const override;
  bool realTime() const { return priority() == TickPriority::kRealTime; }
  uint64_t skippedTicks() const { return skipped_.load(); }
  // CLOCK_MONOTONIC time of the grid's origin: tick n is due at
  // originNs() + tickOffsetNs(n). 0 until the thread runs.
  int64_t originNs() const { return origin_.load(); }
  // The thread's id in the kernel (as in /proc/PID/task/TID); 0 until it runs.
  pid_t threadId() const { return tid_.load(); }

 private:
  void run(TickHandler onTick);
  void takeScheduling();
  // Sleeps to the deadline of a tick; true when a wake() cut it short.
  bool sleepUntil(int64_t deadlineNs, bool wakeable);

  RealTimeRequest askRealTime_;
  std::thread thread_;
  std::atomic<bool> running_{false};
  std::atomic<int> realTimePriority_{0};
  std::atomic<bool> started_{false};
  std::atomic<uint64_t> skipped_{0};
  std::atomic<int64_t> origin_{0};
  std::atomic<pid_t> tid_{0};
  std::mutex wakeMutex_;
  std::condition_variable wakeSignal_;
  bool woken_ = false;  // guarded by wakeMutex_
};

}  // namespace platform
