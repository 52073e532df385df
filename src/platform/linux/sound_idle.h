// When a sound stream sleeps: one that sounded nothing for kSoundIdleStop is
// stopped, so that an idle program wakes nobody (the sidetone's and the
// voice's streams alike); the next sound starts it again.
#pragma once

#include <chrono>
#include <cstdint>

namespace platform {

inline constexpr std::chrono::milliseconds kSoundIdleStop{3000};

// When a stream last used at lastUseNs (steady clock nanoseconds) may sleep.
inline std::chrono::steady_clock::time_point soundIdleEnd(int64_t lastUseNs) {
  return std::chrono::steady_clock::time_point(std::chrono::nanoseconds(lastUseNs)) +
         kSoundIdleStop;
}

}  // namespace platform
