// The real clock: the system's UTC plus the program's offset. The delay
// keeps the screen shown (the idle hook at least ten times a second) and ends
// early with Interrupted when a signal asks the program to end.
#pragma once

#include <functional>

#include "platform/clock.h"

namespace platform {

class SystemClock : public Clock {
 public:
  explicit SystemClock(std::function<void()> idle) : idle_(std::move(idle)) {}
  DateTime now() override;
  void delayMs(uint32_t ms) override;

 protected:
  std::chrono::system_clock::time_point systemNow() override;

 private:
  std::function<void()> idle_;
};

}  // namespace platform
