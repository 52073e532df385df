// The signals that end the programs (SIGINT, SIGTERM, SIGHUP, SIGQUIT): their handlers
// only note the signal and wake the key wait through a pipe; the key waits
// and delays then raise Interrupted on the main thread, where the program can
// save and give the machine back. SIGPIPE is ignored: a vanished printer or
// terminal shows up as a failed write instead, and so is SIGXFSZ: a write
// past the file size limit fails with EFBIG. SIGTSTP is ignored, and the
// fault signals release the keying lines before they end the program
// (crash_release.h). SIGWINCH (the terminal was resized) reaches the key
// wait only: it is blocked in the thread that installs the handlers, before
// any other thread starts, so that every thread inherits the block and none
// has a system call cut short by it; the key wait lets it in while it
// waits, and wakes for it.
#pragma once

#include <signal.h>

#include <stdexcept>

namespace platform {

// A signal asked the program to end.
struct Interrupted : std::runtime_error {
  explicit Interrupted(int signo);
  int signo;
};

// Installs the handlers for the life of the object and puts the previous
// ones back afterwards. One at a time per process: signal dispositions are
// the process's own.
class SignalHandlers {
 public:
  SignalHandlers();
  ~SignalHandlers();
  SignalHandlers(const SignalHandlers&) = delete;
  SignalHandlers& operator=(const SignalHandlers&) = delete;
};

// The read end of the pipe a handler writes to, for poll: readable once a
// signal has arrived. -1 while no handlers are installed.
int signalWakeFd();

// Throws Interrupted for a signal that arrived since the last throw.
void throwIfInterrupted();

// The signal mask for the key wait's ppoll: the installing thread's, with
// SIGWINCH let in. Null while no handlers are installed (the mask as it is).
const sigset_t* keyWaitSignalMask();

}  // namespace platform
