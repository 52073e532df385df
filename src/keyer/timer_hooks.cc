/*
 * Ties the keyer's ticks to timerTick; the callback holds the logger by reference, so it must
 * outlive them.
 */
#include "keyer/timer_hooks.h"

#include "desk/logger.h"
#include "keyer/keyer.h"

namespace kalmo {

void installTimerHooks(Logger& logger) {
  logger.keyer.startTicks([&logger] { timerTick(logger); });
}

void restoreTimerHooks(Logger& logger) {
  logger.keyer.stopTicks();
}

}  // namespace kalmo
