// The last way out: when the program dies of a fault (SIGSEGV, SIGBUS,
// SIGILL, SIGFPE, SIGABRT), no code of its own runs any more, so the keying
// ports are watched here by their file descriptors, and the fault's handler,
// which may only make system calls, puts every watched port's lines at rest
// before the signal ends the program: DTR and RTS dropped on a serial port,
// the key and PTT lines released on a parallel port, a rest line written to a
// recording port. A serial port's lines would drop anyway when the kernel
// closes the tty (HUPCL); a parallel port's would not. The terminal is
// given back there too: the bytes that undo its modes (the key requests
// first, so the shell after the crash gets its keys as before) and its
// saved settings. Every watch goes to the guardian as well (guardian.h),
// which does the same when the program dies of what no handler sees.
#pragma once

#include <termios.h>

#include <string_view>

namespace platform::crash_release {

// A recording port's rest line is the rest of the port it stands in for:
// 00 for a serial port, 0A for a parallel one (key and PTT lines up).
enum class PortKind { kSerial, kParallel, kRecordedSerial, kRecordedParallel };

// A keying port's descriptor, watched from its opening to its closing.
void watch(int fd, PortKind kind);
void forget(int fd);

// The terminal taken on fd: its settings before, and the bytes that give it
// back (at most 255; a longer text is cut). A later call replaces them.
void watchTerminal(int fd, const termios& saved, std::string_view giveBack);
void forgetTerminal();

// Installs the fault handlers (once; later calls do nothing).
void installFaultHandlers();

// The releases themselves, for the handler and the guardian: system calls
// only, so safe in a signal handler.
void releasePort(int fd, PortKind kind);
void giveBackTerminal(int fd, const termios& saved, std::string_view giveBack);

}  // namespace platform::crash_release
