#include "platform/linux/terminal_keyboard.h"

#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <stdexcept>
#include <string>

#include "platform/linux/signals.h"
#include "platform/runtime_error.h"

namespace platform {

TerminalKeyboard::TerminalKeyboard(int fd, std::function<void()> idle, const Options& options)
    : fd_(fd),
      wakeFd_(eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC)),
      idle_(std::move(idle)),
      kittyKeys_(options.kittyKeys) {
  if (wakeFd_ < 0)
    throw std::runtime_error(std::string("keyboard: no eventfd: ") + std::strerror(errno));
  for (const TerminalKeyString& k : options.keyStrings) decoder_.addSequence(k.bytes, k.scanCode);
  if (options.rxvtKeys) decoder_.useRxvtKeys();
}

TerminalKeyboard::~TerminalKeyboard() {
  close(wakeFd_);
}

void TerminalKeyboard::wake() {
  // Adds to the eventfd's counter; it only fails when the counter is full,
  // and then a wake is pending anyway.
  const uint64_t one = 1;
  [[maybe_unused]] ssize_t written = write(wakeFd_, &one, sizeof one);
}

void TerminalKeyboard::wakeBy(std::chrono::steady_clock::time_point when) {
  wakeBy_ = std::min(wakeBy_, when);
}

uint8_t TerminalKeyboard::readKey() {
  for (;;) {
    throwIfInterrupted();
    if (decoder_.hasKey()) return decoder_.takeKey();
    callIdle();
    poll(sleepTime());
  }
}

std::chrono::milliseconds TerminalKeyboard::sleepTime() const {
  using namespace std::chrono;
  steady_clock::time_point until = wakeBy_;
  if (decoder_.incomplete()) until = std::min(until, lastByte_ + kSlice);
  if (decoder_.prefixPresses() > 0) until = std::min(until, lastByte_ + kPrefixTime);
  if (until == steady_clock::time_point::max()) return milliseconds{-1};
  // Rounded up: a wait that ends a little early would only turn once more.
  return std::max(ceil<milliseconds>(until - steady_clock::now()), milliseconds{0});
}

bool TerminalKeyboard::keyPending() {
  throwIfInterrupted();
  // Loops that only ask for keys still keep the screen shown.
  const auto now = std::chrono::steady_clock::now();
  if (woken_ || now >= wakeBy_ || now - lastIdle_ >= kSlice) callIdle();
  if (!decoder_.hasKey()) poll(std::chrono::milliseconds{0});
  return decoder_.hasKey();
}

void TerminalKeyboard::callIdle() {
  lastIdle_ = std::chrono::steady_clock::now();
  woken_ = false;
  wakeBy_ = std::chrono::steady_clock::time_point::max();
  if (idle_) idle_();
}

void TerminalKeyboard::poll(std::chrono::milliseconds timeout) {
  // The signals' pipe last: it is there only while the handlers are.
  pollfd fds[3] = {{fd_, POLLIN, 0}, {wakeFd_, POLLIN, 0}, {signalWakeFd(), POLLIN, 0}};
  const timespec wait{static_cast<time_t>(timeout.count() / 1000),
                      static_cast<long>(timeout.count() % 1000) * 1000000};
  // A resize (SIGWINCH) is let in only here, and ends the wait; a negative
  // timeout waits without end.
  int n = ::ppoll(fds, signalWakeFd() >= 0 ? 3 : 2, timeout.count() < 0 ? nullptr : &wait,
                  keyWaitSignalMask());
  if (n < 0 && errno != EINTR)
    throw RuntimeError(error_code::kDiskRead, "keyboard", strerror(errno));
  // A signal: the idle turn looks at the terminal's size at once.
  if (n < 0) woken_ = true;
  if (n > 0 && (fds[1].revents & POLLIN)) {
    // Every wake so far is taken by one turn of the idle hook.
    uint64_t count = 0;
    [[maybe_unused]] ssize_t got = read(wakeFd_, &count, sizeof count);
    woken_ = true;
  }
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
  if (decoder_.prefixPresses() > 0 && now - lastByte_ >= kPrefixTime)
    keyNotice_ = decoder_.dropUnfinishedPrefix();
}

}  // namespace platform
