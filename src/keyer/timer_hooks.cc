#include "keyer/timer_hooks.h"

#include "keyer/keyer.h"
#include "lifecycle/logger.h"

namespace kalmo {

void installTimerHooks(Logger& logger) {
  logger.keyer.startTicks([&logger] { timerTick(logger); });
}

void restoreTimerHooks(Logger& logger) {
  logger.keyer.stopTicks();
}

}  // namespace kalmo
