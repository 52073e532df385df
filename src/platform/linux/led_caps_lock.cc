/*
 * Holds the LED files open for the object's lifetime and compares each fresh reading with a
 * baseline that reset() takes anew.
 */
#include "platform/linux/led_caps_lock.h"

#include <fcntl.h>
#include <linux/kd.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <filesystem>

namespace platform {

LedCapsLock::LedCapsLock(const std::string& ledsDir, int consoleFd) {
  std::error_code ec;
  for (const auto& entry : std::filesystem::directory_iterator(ledsDir, ec)) {
    const std::string name = entry.path().filename().string();
    if (!name.ends_with("::capslock")) continue;
    const std::string file = entry.path().string() + "/brightness";
    const int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd >= 0) ledFds_.push_back(fd);
  }
  // The console is only a fallback for when no LED file opened; its descriptor stays the caller's
  // to close.
  if (ledFds_.empty() && consoleFd >= 0) {
    char flags = 0;
    if (::ioctl(consoleFd, KDGKBLED, &flags) == 0) consoleFd_ = consoleFd;
  }
  baseline_ = lockState();
}

LedCapsLock::~LedCapsLock() {
  for (int fd : ledFds_) ::close(fd);
}

bool LedCapsLock::lockState() {
  for (int fd : ledFds_) {
    char text[8] = {};
    // Reading at offset 0 gets the current value from the same descriptor on each call.
    const ssize_t n = ::pread(fd, text, sizeof text - 1, 0);
    if (n > 0 && text[0] != '0') return true;
  }
  if (consoleFd_ >= 0) {
    char flags = 0;
    if (::ioctl(consoleFd_, KDGKBLED, &flags) == 0) return (flags & K_CAPSLOCK) != 0;
  }
  return false;
}

bool LedCapsLock::on() {
  // If the LED was lit at the baseline, lit reads as off and unlit as on.
  return lockState() != baseline_.load();
}

void LedCapsLock::reset() {
  baseline_ = lockState();
}

}  // namespace platform
