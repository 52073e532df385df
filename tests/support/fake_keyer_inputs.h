// What the keyer's ticks read from the desk, as plain values a test sets:
// the mode, the accelerated speed, the F1 message and the macro fields of a
// record under the cursor, how far ahead the next user tick is needed; the
// user ticks are counted.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "keyer/keyer_inputs.h"

namespace testing_support {

class FakeKeyerInputs : public kalmo::KeyerInputs {
 public:
  kalmo::Mode mode() override { return currentMode; }
  uint8_t accelSpeed() override { return cwAccelSpeed; }
  std::string cqMessage() override { return f1Message; }
  std::optional<std::string> macroField(kalmo::MacroField field) override {
    if (!onRecord) return std::nullopt;
    switch (field) {
      case kalmo::MacroField::kCall:
        return call;
      case kalmo::MacroField::kRstSent:
        return rstSent;
      case kalmo::MacroField::kQsoNumber:
        return qsoNumber;
    }
    return std::nullopt;
  }
  void userTick() override { ++userTicks; }
  uint32_t userTicksUntilNeeded() override { return userTicksAhead; }

  kalmo::Mode currentMode = kalmo::Mode::kCw;
  uint8_t cwAccelSpeed = 0;
  std::string f1Message;
  // The record under the cursor; none when onRecord is off.
  bool onRecord = true;
  std::string call;
  std::string rstSent;
  std::string qsoNumber = "   1";
  int userTicks = 0;
  uint32_t userTicksAhead = 1;
};

}  // namespace testing_support
