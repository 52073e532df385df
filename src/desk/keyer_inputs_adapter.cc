/*
 * Answers the keyer's questions about mode, speed, messages and the current QSO from the Logger at
 * the moment of the call, so a change there counts from the next call on, and passes the keyer's
 * ticks to the clock.
 */
#include "desk/keyer_inputs_adapter.h"

#include "desk/clock.h"
#include "desk/logger.h"

namespace kalmo {

const QsoRecord* recordUnderCursor(const Logger& logger) {
  const LogTable& log = logger.log;
  // Records count from 1, so index 0 is no record; callers must be ready for null.
  if (log.currentIndex < 1 || log.currentIndex >= static_cast<int>(log.records.size())) {
    return nullptr;
  }
  return &log.records[log.currentIndex];
}

Mode DeskKeyerInputs::mode() {
  return logger_.desk.currentMode;
}

uint8_t DeskKeyerInputs::accelSpeed() {
  return logger_.params.cwAccelSpeed;
}

std::string DeskKeyerInputs::cqMessage() {
  return logger_.params.cwMessages[1];
}

std::optional<std::string> DeskKeyerInputs::macroField(MacroField field) {
  const QsoRecord* record = recordUnderCursor(logger_);
  // No record at all gives nullopt, which differs from a record whose field is empty.
  if (record == nullptr) return std::nullopt;
  switch (field) {
    case MacroField::kCall:
      return record->call.str();
    case MacroField::kRstSent:
      return record->rstSent.str();
    case MacroField::kQsoNumber:
      return record->qsoNumber.str();
  }
  return std::nullopt;
}

void DeskKeyerInputs::userTick() {
  clockTick(logger_);
  // The clock gets every tick, but operating time grows only while counting is on.
  if (logger_.desk.countOperatingTime) ++logger_.params.operatingTicks;
}

uint32_t DeskKeyerInputs::userTicksUntilNeeded() {
  return clockTicksUntilDue(logger_);
}

}  // namespace kalmo
