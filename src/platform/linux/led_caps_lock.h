// CapsLock as the keyboard's LED shows it: the kernel's LED class devices
// (/sys/class/leds/*::capslock/brightness, on when any keyboard's LED is
// lit) or, on a text console, its keyboard flags (KDGKBLED). Read relative to
// the state at start, so SSB starts on receive whatever the lock was. Where
// neither can be read (a remote session, say) CapsLock always reads as off.
#pragma once

#include <atomic>
#include <string>
#include <vector>

#include "platform/caps_lock.h"

namespace platform {

class LedCapsLock : public CapsLock {
 public:
  // ledsDir: where the LED class devices are; consoleFd: a console to ask
  // for its keyboard flags, or -1.
  explicit LedCapsLock(const std::string& ledsDir = "/sys/class/leds", int consoleFd = -1);
  ~LedCapsLock() override;
  LedCapsLock(const LedCapsLock&) = delete;
  LedCapsLock& operator=(const LedCapsLock&) = delete;

  // Cheap and safe on the tick thread: one read per LED, no waiting.
  bool on() override;
  void reset() override;
  // Whether the lock state can be read at all.
  bool readable() const { return !ledFds_.empty() || consoleFd_ >= 0; }

 private:
  bool lockState();

  std::vector<int> ledFds_;
  int consoleFd_ = -1;
  std::atomic<bool> baseline_{false};
};

}  // namespace platform
