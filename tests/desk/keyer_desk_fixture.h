// A logger on the fake platform with ten numbered records and a simulated
// keying register, for the desk's keys of the keyer: the message keys and
// editor, keyboard CW, the speed keys' display and the keying port.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "desk/logger.h"
#include "support/fake_platform.h"
#include "text/strings.h"

namespace kalmo {

class KeyerDeskTest : public ::testing::Test {
 protected:
  KeyerDeskTest() {
    logger.desk.currentMode = Mode::kCw;
    logger.log.logCapacity = 10;
    logger.log.records.resize(11);
    for (int i = 1; i <= 10; ++i) logger.log[i].qsoNumber = text::rightJustified(i, 4);
    auto reg = std::make_unique<testing_support::SimulatedRegister>();
    keyingRegister = reg.get();
    logger.keyer.installProfile(&kSerialProfile, std::move(reg), "COM1");
  }

  std::string buffer() { return logger.keyer.snapshot().sendBuffer; }
  void keyerTicks(int n) {
    for (int i = 0; i < n; ++i) logger.keyer.keyerTick();
  }
  bool keyDown() const { return (keyingRegister->value & kSerialProfile.keyDown.set) != 0; }

  testing_support::FakePlatform fake;
  Logger logger{fake.platform};
  testing_support::SimulatedRegister* keyingRegister = nullptr;
};

}  // namespace kalmo
