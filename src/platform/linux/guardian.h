// The guardian: a small process forked at start, before any thread, that
// gives the machine back when the program dies by any means, SIGKILL
// included, where no code of the program's own can run any more. The
// program hands it the terminal and every keying port as they are taken
// (their descriptors over a socket) and takes them back as they are given
// up; the guardian only waits on that socket. When the program dies, the
// kernel closes the program's end, and the guardian puts every keying line
// at rest (crash_release.h) and gives the terminal back: the key modes
// undone, the main screen, the cursor shown, the saved settings. It holds
// nothing else (neither the log nor the contest's lock), ignores the
// terminal's signals and SIGTERM so that it outlives the program, and ends
// as soon as its work is done. A normal end stops it first, touching
// nothing.
#pragma once

#include <sys/types.h>
#include <termios.h>

#include <string_view>

#include "platform/linux/crash_release.h"

namespace platform::guardian {

// Forks the guardian, once. Only before any thread is started: a fork copies
// the calling thread alone. False when it cannot be made; the program then
// runs without it, the fault handlers its last way out.
bool start();
// The normal end: the guardian exits at once, touching nothing, and is
// waited for (a second at most). Does nothing without a guardian.
void stop();
// The guardian's process, or -1.
pid_t process();

// What the guardian gives back if the program dies; crash_release forwards
// its watches here. forgetPort returns once the guardian has closed its copy
// of the port, so that the port really closes with the program's own.
void watchPort(int fd, crash_release::PortKind kind);
void forgetPort(int fd);
void watchTerminal(int fd, const termios& saved, std::string_view giveBack);
void forgetTerminal();

// From a fault's handler that has put everything back itself: the guardian
// ends touching nothing. Makes only a system call.
void standDown();

}  // namespace platform::guardian
