// Starting and stopping the ticks that drive the keyer, the CQ loop, the
// operating time and the clock: the logger's "interrupt hooks".
#pragma once

namespace kalmo {

struct Logger;

// Starts the timer ticks (ten keyer ticks, then one user timer tick).
void installTimerHooks(Logger& logger);
// Stops them; returns when no tick runs any more. Safe to call twice.
void restoreTimerHooks(Logger& logger);

}  // namespace kalmo
