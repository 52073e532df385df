// Real-time scheduling through RealtimeKit, the system bus's service that
// lends SCHED_FIFO to an ordinary user's threads (within its own limits: a
// maximum priority and a CPU time limit that the process must set on itself
// as RLIMIT_RTTIME before it asks).
#pragma once

#include <sys/types.h>

#include <string>

namespace platform {

struct RealTimeGrant {
  int priority = 0;    // 0: refused
  std::string reason;  // why it was refused, for the log
};

// Asks RealtimeKit to make thread tid of this process real-time at the
// priority wanted, or at its maximum when that is lower. Waits at most
// about a second for the bus.
RealTimeGrant askRealtimeKit(pid_t tid, int wanted);

}  // namespace platform
