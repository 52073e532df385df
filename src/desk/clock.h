// The clock: QSO time and date stamps from the platform's UTC clock, the
// running HH:MM:SS in the top right corner, the " GMT OK? " window that sets
// the program's clock, and the correction of a logged QSO's date and time.
#pragma once

#include <atomic>
#include <cstdint>
#include <string>

namespace kalmo {

struct Logger;

struct ClockState {
  // Clock ticks (18.2 Hz) counted by the tick thread; every ninth makes the
  // clock due to be shown, which the main thread does when it is idle.
  std::atomic<uint32_t> clockTicks{0};
  std::atomic<bool> clockDue{false};
};

// Screen cells the clock writes: row 1, columns 71..78.
inline constexpr int kClockColumn = 71;
inline constexpr int kClockRow = 1;

// UTC now as HHMM, DDMMYY and HH:MM:SS, with leading zeros.
std::string qsoTimeNow(Logger& logger);
std::string qsoDateNow(Logger& logger);
std::string clockText(Logger& logger);

// Called on the tick thread for every clock tick: only counts and raises
// clockDue about twice a second, and then wakes the key wait to show it.
void clockTick(Logger& logger);
// How many clock ticks from now the next one that makes the clock due is
// (1: the next).
uint32_t clockTicksUntilDue(const Logger& logger);

// From the idle hook: the next idle turn comes within a second, for what
// counts minutes on its own (spot ages, the MULTI-ONE minutes, a position
// gone), also while the clock does not run.
void lookAgainWithinASecond(Logger& logger);

// Called on the main thread while it waits: when the clock is due, writes its
// eight characters into row 1, columns 71..78, over whatever window is on the
// screen; the cells keep their attributes.
void showClockIfDue(Logger& logger);

// The " GMT OK? " window: shows the time and date and lets the operator set
// the program's clock. Called at start-up, by Alt-T and by the command TIME.
void checkSystemTime(Logger& logger);

// Alt-F on a logged line: edits the time and date of record index in memory.
void editQsoDateTime(Logger& logger, int index);

}  // namespace kalmo
