#include "platform/linux/signals.h"

#include <fcntl.h>
#include <unistd.h>

#include <atomic>
#include <csignal>
#include <cstring>
#include <stdexcept>
#include <string>

#include "platform/linux/crash_release.h"

namespace platform {

namespace {

// SIGQUIT too: its default action would end the program with the key down.
constexpr int kEndingSignals[] = {SIGINT, SIGTERM, SIGHUP, SIGQUIT};
constexpr int kEndingSignalCount = sizeof kEndingSignals / sizeof kEndingSignals[0];

// A signal handler can reach nothing but static storage: the first signal
// not yet reported, and the pipe that wakes the key wait.
std::atomic<int> pendingSignal{0};
int wakePipe[2] = {-1, -1};
struct sigaction previous[kEndingSignalCount];
struct sigaction previousPipe;
struct sigaction previousStop;
struct sigaction previousFileSize;
struct sigaction previousResize;
sigset_t previousMask;
sigset_t keyWaitMask;

void noteSignal(int signo) {
  int expected = 0;
  pendingSignal.compare_exchange_strong(expected, signo);
  int savedErrno = errno;
  char byte = 1;
  [[maybe_unused]] ssize_t n = write(wakePipe[1], &byte, 1);
  errno = savedErrno;
}

// Only there so that a resize cuts the key wait short; the wait then looks
// at the terminal's size.
void noteResize(int) {}

void drainWakePipe() {
  char buffer[64];
  while (read(wakePipe[0], buffer, sizeof buffer) > 0) {
  }
}

}  // namespace

Interrupted::Interrupted(int s)
    : std::runtime_error(std::string("stopped by signal ") + strsignal(s)), signo(s) {}

SignalHandlers::SignalHandlers() {
  if (wakePipe[0] >= 0) throw std::logic_error("signal handlers installed twice");
  if (pipe2(wakePipe, O_CLOEXEC | O_NONBLOCK) != 0)
    throw std::runtime_error(std::string("pipe: ") + std::strerror(errno));
  struct sigaction action {};
  action.sa_handler = noteSignal;
  sigemptyset(&action.sa_mask);
  for (int i = 0; i < kEndingSignalCount; ++i) sigaction(kEndingSignals[i], &action, &previous[i]);
  struct sigaction ignore {};
  ignore.sa_handler = SIG_IGN;
  sigaction(SIGPIPE, &ignore, &previousPipe);
  // A stop from outside (kill -TSTP) would freeze the keyer with the key
  // down; the terminal's own suspend key is off in raw mode anyway.
  sigaction(SIGTSTP, &ignore, &previousStop);
  // A write past the file size limit (ulimit -f) would end the program on
  // the spot, the terminal raw and the key down; ignored, the write fails
  // with EFBIG and ends it through the run-time error report instead.
  sigaction(SIGXFSZ, &ignore, &previousFileSize);
  struct sigaction resize {};
  resize.sa_handler = noteResize;
  resize.sa_flags = SA_RESTART;
  sigemptyset(&resize.sa_mask);
  sigaction(SIGWINCH, &resize, &previousResize);
  sigset_t resizeOnly;
  sigemptyset(&resizeOnly);
  sigaddset(&resizeOnly, SIGWINCH);
  pthread_sigmask(SIG_BLOCK, &resizeOnly, &previousMask);
  keyWaitMask = previousMask;
  sigdelset(&keyWaitMask, SIGWINCH);
  crash_release::installFaultHandlers();
}

SignalHandlers::~SignalHandlers() {
  for (int i = 0; i < kEndingSignalCount; ++i) sigaction(kEndingSignals[i], &previous[i], nullptr);
  sigaction(SIGPIPE, &previousPipe, nullptr);
  sigaction(SIGTSTP, &previousStop, nullptr);
  sigaction(SIGXFSZ, &previousFileSize, nullptr);
  sigaction(SIGWINCH, &previousResize, nullptr);
  pthread_sigmask(SIG_SETMASK, &previousMask, nullptr);
  close(wakePipe[0]);
  close(wakePipe[1]);
  wakePipe[0] = wakePipe[1] = -1;
  pendingSignal = 0;
}

int signalWakeFd() {
  return wakePipe[0];
}

const sigset_t* keyWaitSignalMask() {
  return wakePipe[0] >= 0 ? &keyWaitMask : nullptr;
}

void throwIfInterrupted() {
  int signo = pendingSignal.exchange(0);
  if (signo == 0) return;
  if (wakePipe[0] >= 0) drainWakePipe();
  throw Interrupted(signo);
}

}  // namespace platform
