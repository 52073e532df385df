#include "platform/tick_source.h"

#include <pthread.h>
#include <sched.h>
#include <signal.h>
#include <time.h>

#include <cerrno>
#include <cstring>

namespace platform {

namespace {
constexpr int64_t kNsPerSecond = 1'000'000'000;
// Ticks later than this are skipped rather than run in a burst.
constexpr int64_t kMaxLateTicks = 4;
constexpr int kRealTimePriority = 50;

int64_t monotonicNs() {
  timespec t{};
  clock_gettime(CLOCK_MONOTONIC, &t);
  return t.tv_sec * kNsPerSecond + t.tv_nsec;
}

void sleepUntil(int64_t ns) {
  timespec t{static_cast<time_t>(ns / kNsPerSecond), static_cast<long>(ns % kNsPerSecond)};
  while (clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &t, nullptr) == EINTR) {
  }
}
}  // namespace

int64_t tickOffsetNs(uint64_t n) {
  // Split so that no product overflows: whole periods of kTimerInputHz ticks
  // last exactly kTimerReload seconds.
  const uint64_t whole = n / kTimerInputHz;
  const uint64_t rest = n % kTimerInputHz;
  return static_cast<int64_t>(whole) * kTimerReload * kNsPerSecond +
         static_cast<int64_t>(rest * kTimerReload * kNsPerSecond / kTimerInputHz);
}

ThreadTickSource::~ThreadTickSource() {
  stop();
}

void ThreadTickSource::start(std::function<void()> onTick) {
  if (thread_.joinable()) return;
  running_ = true;
  thread_ = std::thread([this, onTick = std::move(onTick)] { run(onTick); });
}

void ThreadTickSource::stop() {
  running_ = false;
  if (thread_.joinable()) thread_.join();
}

std::string ThreadTickSource::schedulingText() const {
  if (!started_) return "not running";
  if (realTime_) return "real-time priority " + std::to_string(kRealTimePriority);
  return "normal priority (the system refused real-time scheduling)";
}

void ThreadTickSource::run(std::function<void()> onTick) {
  // Signals belong to the main program's key waits, never to the ticks.
  sigset_t all;
  sigfillset(&all);
  pthread_sigmask(SIG_BLOCK, &all, nullptr);
  sched_param param{};
  param.sched_priority = kRealTimePriority;
  realTime_ = pthread_setschedparam(pthread_self(), SCHED_FIFO, &param) == 0;
  started_ = true;

  const int64_t start = monotonicNs();
  origin_ = start;
  uint64_t n = 0;
  while (running_) {
    ++n;
    int64_t deadline = start + tickOffsetNs(n);
    const int64_t now = monotonicNs();
    if (now - deadline > tickOffsetNs(kMaxLateTicks)) {
      // Far behind: go on from the grid point just past now.
      const uint64_t behind = static_cast<uint64_t>((now - deadline) / tickOffsetNs(1));
      n += behind;
      skipped_ += behind;
      deadline = start + tickOffsetNs(n);
    }
    sleepUntil(deadline);
    if (!running_) break;
    onTick();
  }
}

}  // namespace platform
