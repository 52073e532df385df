#include "platform/linux/crash_release.h"

#include <linux/ppdev.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <csignal>
#include <ctime>

#include "platform/linux/guardian.h"

namespace platform::crash_release {

namespace {

// Few keying ports are ever open at once; a fixed table is all a signal
// handler can walk safely.
constexpr int kSlots = 8;
struct Slot {
  std::atomic<int> fd{-1};
  std::atomic<PortKind> kind{PortKind::kSerial};
};
Slot slots[kSlots];
std::atomic<bool> installed{false};

// The terminal, read by the handler only while ready is set.
struct TerminalSlot {
  std::atomic<bool> ready{false};
  int fd = -1;
  termios saved{};
  char giveBack[256];
  size_t length = 0;
};
TerminalSlot terminal;

constexpr int kFaultSignals[] = {SIGSEGV, SIGBUS, SIGILL, SIGFPE, SIGABRT};

// The parallel control lines at rest, as the keyer's release leaves them:
// key and PTT (bits 3 and 1, inverted by the port) up, bit 0 clear.
void releaseParallel(int fd) {
  unsigned char control = 0;
  if (ioctl(fd, PPRCONTROL, &control) != 0) return;
  control = static_cast<unsigned char>((control | 0x0A) & ~0x01);
  ioctl(fd, PPWCONTROL, &control);
}

void releaseSerial(int fd) {
  int lines = TIOCM_DTR | TIOCM_RTS;
  ioctl(fd, TIOCMBIC, &lines);
}

// "SECONDS.NANOSECONDS VALUE", the recording port's line for the lines at
// rest, formatted without the library (nothing else is safe here).
void recordRest(int fd, const char (&value)[3]) {
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC, &now);
  char line[40];
  char digits[20];
  int n = 0, d = 0;
  long long seconds = now.tv_sec;
  do {
    digits[d++] = static_cast<char>('0' + seconds % 10);
    seconds /= 10;
  } while (seconds > 0);
  while (d > 0) line[n++] = digits[--d];
  line[n++] = '.';
  long nanoseconds = now.tv_nsec;
  for (int i = 8; i >= 0; --i) {
    line[n + i] = static_cast<char>('0' + nanoseconds % 10);
    nanoseconds /= 10;
  }
  n += 9;
  for (char c : {' ', value[0], value[1], '\n'}) line[n++] = c;
  [[maybe_unused]] ssize_t written = write(fd, line, static_cast<size_t>(n));
}

void onFault(int signo) {
  for (Slot& slot : slots) {
    const int fd = slot.fd.load();
    if (fd >= 0) releasePort(fd, slot.kind.load());
  }
  if (terminal.ready.load())
    giveBackTerminal(terminal.fd, terminal.saved,
                     std::string_view(terminal.giveBack, terminal.length));
  guardian::standDown();  // all is back already
  // The handler was reset on entry: the fault now ends the program as it
  // would have.
  raise(signo);
}

}  // namespace

void releasePort(int fd, PortKind kind) {
  switch (kind) {
    case PortKind::kSerial:
      releaseSerial(fd);
      break;
    case PortKind::kParallel:
      releaseParallel(fd);
      break;
    case PortKind::kRecordedSerial:
      recordRest(fd, "00");
      break;
    case PortKind::kRecordedParallel:
      recordRest(fd, "0A");
      break;
  }
}

void giveBackTerminal(int fd, const termios& saved, std::string_view giveBack) {
  [[maybe_unused]] ssize_t written = write(fd, giveBack.data(), giveBack.size());
  tcsetattr(fd, TCSANOW, &saved);
}

void watch(int fd, PortKind kind) {
  guardian::watchPort(fd, kind);
  constexpr int kClaimed = -2;  // taken, not yet filled: the handler skips it
  for (Slot& slot : slots) {
    int free = -1;
    if (!slot.fd.compare_exchange_strong(free, kClaimed)) continue;
    slot.kind.store(kind);
    slot.fd.store(fd);
    return;
  }
}

void forget(int fd) {
  guardian::forgetPort(fd);
  for (Slot& slot : slots) {
    int expected = fd;
    if (slot.fd.compare_exchange_strong(expected, -1)) return;
  }
}

void watchTerminal(int fd, const termios& saved, std::string_view giveBack) {
  terminal.ready.store(false);
  terminal.fd = fd;
  terminal.saved = saved;
  terminal.length = std::min(giveBack.size(), sizeof terminal.giveBack - 1);
  giveBack.copy(terminal.giveBack, terminal.length);
  terminal.ready.store(true);
  guardian::watchTerminal(fd, saved, giveBack);
}

void forgetTerminal() {
  terminal.ready.store(false);
  guardian::forgetTerminal();
}

void installFaultHandlers() {
  if (installed.exchange(true)) return;
  struct sigaction action {};
  action.sa_handler = onFault;
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_RESETHAND;
  for (int signo : kFaultSignals) sigaction(signo, &action, nullptr);
}

}  // namespace platform::crash_release
