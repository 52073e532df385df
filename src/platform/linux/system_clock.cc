#include "platform/linux/system_clock.h"

#include <poll.h>

#include <algorithm>

#include "platform/linux/signals.h"

namespace platform {

DateTime SystemClock::now() {
  return toDateTime(systemNow() + offset_);
}

// Whole milliseconds, as the offset is kept: a time just set then reads back
// as exactly that time, never a fraction before it.
std::chrono::system_clock::time_point SystemClock::systemNow() {
  return std::chrono::floor<std::chrono::milliseconds>(std::chrono::system_clock::now());
}

void SystemClock::delayMs(uint32_t ms) {
  using namespace std::chrono;
  auto deadline = steady_clock::now() + milliseconds(ms);
  for (;;) {
    throwIfInterrupted();
    if (idle_) idle_();
    auto left = duration_cast<milliseconds>(deadline - steady_clock::now());
    if (left.count() <= 0) return;
    // A signal wakes the wait through its pipe.
    pollfd wake{signalWakeFd(), POLLIN, 0};
    ::poll(&wake, wake.fd >= 0 ? 1 : 0, static_cast<int>(std::min<int64_t>(left.count(), 50)));
  }
}

}  // namespace platform
