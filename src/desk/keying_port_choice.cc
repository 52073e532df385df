/*
 * Ties the keyer's choice of port to the desk: each entry point calls the overload of its own name
 * that takes the keyer, then acts on the KeyingPortChoice it returns. Start-up reads
 * params.keyingPort and leaves it as it is; the two commands write it, but only once a choice has
 * come back, so a refused command changes no parameter.
 */
#include "desk/keying_port_choice.h"

#include "desk/commands.h"
#include "desk/entry_screen.h"
#include "desk/logger.h"
#include "keyer/keying_port.h"

namespace kalmo {

namespace {

void reportFailure(Logger& logger, const KeyingPortChoice& choice) {
  if (!choice.failure.empty()) showStatusLine(logger, kStatusRow, choice.failure);
}

// Keyed through a radio that cannot be stopped, Esc leaves it the characters
// it already holds: the operator hears of it once, when RIG is chosen.
void warnOfARadioThatCannotStop(Logger& logger, const KeyingPortChoice& choice) {
  // The radio is asked last, so platform.rig is followed only when the choice is the radio.
  if (choice.keyingPort == kRigKeyingPort && choice.name == "RIG" &&
      !logger.platform.rig->stopsMorse())
    showStatusLine(logger, kStatusRow, "RIG cannot stop CW at once");
}
}  // namespace

std::string setUpKeyingPort(Logger& logger) {
  logger.keyer.connectRig(logger.platform.rig, logger.platform.pttThroughRig);
  logger.keyer.setPttTiming(logger.platform.pttLeadMs, logger.platform.pttTailMs);
  const KeyingPortChoice choice =
      setUpKeyingPort(logger.keyer, logger.platform.ports, logger.platform.portDevices,
                      logger.params.keyingPort, kRigKeyingPort);
  reportFailure(logger, choice);
  warnOfARadioThatCannotStop(logger, choice);
  return choice.name;
}

bool selectKeyingPort(Logger& logger, platform::PortKind kind, int n) {
  const std::optional<KeyingPortChoice> choice =
      selectKeyingPort(logger.keyer, logger.platform.ports, logger.platform.portDevices, kind, n);
  if (!choice) return false;
  // Kept even when choice.failure is set: the command still returns true and the port stays the
  // chosen one.
  logger.params.keyingPort = choice->keyingPort;
  reportFailure(logger, *choice);
  return true;
}

bool selectRigKeying(Logger& logger) {
  const std::optional<KeyingPortChoice> choice = selectRigKeying(logger.keyer, kRigKeyingPort);
  if (!choice) return false;
  logger.params.keyingPort = choice->keyingPort;
  warnOfARadioThatCannotStop(logger, *choice);
  return true;
}

}  // namespace kalmo
