#include "platform/linux/terminal_keyboard.h"

#include <poll.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstring>

#include "platform/linux/signals.h"
#include "platform/runtime_error.h"

namespace platform {

TerminalKeyboard::TerminalKeyboard(int fd, std::function<void()> idle, const Options& options)
    : fd_(fd), idle_(std::move(idle)), kittyKeys_(options.kittyKeys) {
  for (const TerminalKeyString& k : options.keyStrings) decoder_.addSequence(k.bytes, k.scanCode);
  if (options.rxvtKeys) decoder_.useRxvtKeys();
}

uint8_t TerminalKeyboard::readKey() {
  for (;;) {
    throwIfInterrupted();
    if (decoder_.hasKey()) return decoder_.takeKey();
    callIdle();
    poll(kSlice);
  }
}

bool TerminalKeyboard::keyPending() {
  throwIfInterrupted();
  // Loops that only ask for keys still keep the screen shown.
  if (std::chrono::steady_clock::now() - lastIdle_ >= kSlice) callIdle();
  if (!decoder_.hasKey()) poll(std::chrono::milliseconds{0});
  return decoder_.hasKey();
}

void TerminalKeyboard::callIdle() {
  lastIdle_ = std::chrono::steady_clock::now();
  if (idle_) idle_();
}

void TerminalKeyboard::poll(std::chrono::milliseconds timeout) {
  pollfd fds[2] = {{fd_, POLLIN, 0}, {signalWakeFd(), POLLIN, 0}};
  int n = ::poll(fds, signalWakeFd() >= 0 ? 2 : 1, static_cast<int>(timeout.count()));
  if (n < 0 && errno != EINTR)
    throw RuntimeError(error_code::kDiskRead, "keyboard", strerror(errno));
  auto now = std::chrono::steady_clock::now();
  if (n > 0 && (fds[0].revents & (POLLIN | POLLHUP | POLLERR))) {
    char buffer[256];
    ssize_t got = read(fd_, buffer, sizeof buffer);
    if (got > 0) {
      lastByte_ = now;
      decoder_.feed(std::string_view(buffer, static_cast<size_t>(got)));
      if (decoder_.takeKittyReply() && kittyKeys_) kittyKeys_();
      return;
    }
    if (got == 0 || (got < 0 && errno != EINTR && errno != EAGAIN))
      // The terminal went away: the program ends as on a hang-up.
      throw Interrupted(SIGHUP);
  }
  if (decoder_.incomplete() && now - lastByte_ >= kSlice) decoder_.timeout();
}

}  // namespace platform
