// The last way out: when the program dies of a fault (SIGSEGV, SIGBUS,
// SIGILL, SIGFPE, SIGABRT), no code of its own runs any more, so the keying
// ports are watched here by their file descriptors, and the fault's handler,
// which may only make system calls, puts every watched port's lines at rest
// before the signal ends the program: DTR and RTS dropped on a serial port,
// the key and PTT lines released on a parallel port, a rest line written to a
// recording port. A serial port's lines would drop anyway when the kernel
// closes the tty (HUPCL); a parallel port's would not.
#pragma once

namespace platform::crash_release {

enum class PortKind { kSerial, kParallel, kRecording };

// A keying port's descriptor, watched from its opening to its closing.
void watch(int fd, PortKind kind);
void forget(int fd);

// Installs the fault handlers (once; later calls do nothing).
void installFaultHandlers();

}  // namespace platform::crash_release
