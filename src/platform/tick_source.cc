#include "platform/tick_source.h"

#include <pthread.h>
#include <sched.h>
#include <signal.h>
#include <sys/prctl.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>

namespace platform {

namespace {
constexpr int64_t kNsPerSecond = 1'000'000'000;
// Ticks later than this are skipped rather than run in a burst.
constexpr int64_t kMaxLateTicks = 4;
constexpr int kRealTimePriority = 50;
// Under real-time priority the last stretch before a deadline is spun
// through: waking from a sleep takes longer than that.
constexpr int64_t kSpinNs = 300'000;

int64_t monotonicNs() {
  timespec t{};
  clock_gettime(CLOCK_MONOTONIC, &t);
  return t.tv_sec * kNsPerSecond + t.tv_nsec;
}

void nanosleepUntil(int64_t ns) {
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

ThreadTickSource::ThreadTickSource(RealTimeRequest askRealTime)
    : askRealTime_(std::move(askRealTime)) {}

ThreadTickSource::~ThreadTickSource() {
  stop();
}

void ThreadTickSource::start(TickHandler onTick) {
  if (thread_.joinable()) return;
  running_ = true;
  started_ = false;
  thread_ = std::thread([this, onTick = std::move(onTick)] {
    takeScheduling();
    run(onTick);
  });
  started_.wait(false);
}

void ThreadTickSource::stop() {
  running_ = false;
  wake();
  if (thread_.joinable()) thread_.join();
}

void ThreadTickSource::wake() {
  {
    std::lock_guard<std::mutex> lock(wakeMutex_);
    woken_ = true;
  }
  wakeSignal_.notify_one();
}

TickPriority ThreadTickSource::priority() const {
  if (!started_) return TickPriority::kNotRunning;
  return realTimePriority_ > 0 ? TickPriority::kRealTime : TickPriority::kNormal;
}

std::string ThreadTickSource::schedulingText() const {
  switch (priority()) {
    case TickPriority::kNotRunning:
      return "not running";
    case TickPriority::kRealTime:
      return "real-time priority " + std::to_string(realTimePriority_.load());
    case TickPriority::kNormal:
      break;
  }
  return "normal priority (the system refused real-time scheduling)";
}

void ThreadTickSource::takeScheduling() {
  // Signals belong to the main program's key waits, never to the ticks.
  sigset_t all;
  sigfillset(&all);
  pthread_sigmask(SIG_BLOCK, &all, nullptr);
  // The kernel may otherwise end a sleep up to 50 µs late.
  prctl(PR_SET_TIMERSLACK, 1UL, 0UL, 0UL, 0UL);
  tid_ = gettid();
  sched_param param{};
  param.sched_priority = kRealTimePriority;
  if (pthread_setschedparam(pthread_self(), SCHED_FIFO, &param) == 0) {
    realTimePriority_ = kRealTimePriority;
  } else if (askRealTime_) {
    realTimePriority_ = askRealTime_(tid_, kRealTimePriority);
  }
  started_ = true;
  started_.notify_all();
}

bool ThreadTickSource::sleepUntil(int64_t deadlineNs, bool wakeable) {
  const bool spin = realTimePriority_ > 0;
  const int64_t wakeAt = spin ? deadlineNs - kSpinNs : deadlineNs;
  if (wakeable) {
    std::unique_lock<std::mutex> lock(wakeMutex_);
    const auto until = std::chrono::steady_clock::time_point(std::chrono::nanoseconds(wakeAt));
    if (wakeSignal_.wait_until(lock, until, [this] { return woken_; })) return true;
  } else {
    nanosleepUntil(wakeAt);
  }
  if (spin) {
    while (monotonicNs() < deadlineNs) {
    }
  }
  return false;
}

void ThreadTickSource::run(TickHandler onTick) {
  const int64_t start = monotonicNs();
  origin_ = start;
  uint64_t n = 0;    // the last tick run
  uint64_t due = 1;  // the next tick to run
  while (running_) {
    int64_t deadline = start + tickOffsetNs(due);
    const int64_t now = monotonicNs();
    if (now - deadline > tickOffsetNs(kMaxLateTicks)) {
      // Far behind: go on from the grid point just past now.
      const uint64_t behind = static_cast<uint64_t>((now - deadline) / tickOffsetNs(1));
      due += behind;
      skipped_ += behind;
      n += behind;
      deadline = start + tickOffsetNs(due);
    }
    if (sleepUntil(deadline, due > n + 1)) {
      // Woken from a sleep: the first grid tick from now on runs.
      const int64_t woke = monotonicNs() - start;
      uint64_t next = n + 1;
      while (next < due && tickOffsetNs(next) < woke) ++next;
      due = next;
      std::lock_guard<std::mutex> lock(wakeMutex_);
      woken_ = false;
      continue;
    }
    if (!running_) break;
    {
      std::lock_guard<std::mutex> lock(wakeMutex_);
      woken_ = false;
    }
    const uint64_t passed = due - n;
    n = due;
    due = n + std::max<uint64_t>(onTick(passed), 1);
  }
}

}  // namespace platform
