// The keying port as the desk takes it: at start-up and by COMn and LPTn.

#include "desk/keying_port_choice.h"

#include <gtest/gtest.h>

#include "desk/commands.h"
#include "desk/entry_screen.h"
#include "keyer_desk_fixture.h"
#include "support/fake_rig.h"

namespace kalmo {
namespace {

// Chooses the keying port from the stored parameters or by kind and number, with fake devices
// behind COM1 and LPT1 only. A port that opens is installed in the keyer under its name, and an
// explicit choice is also written back to the parameters.
class KeyingPortChoiceTest : public KeyerDeskTest {
 protected:
  KeyingPortChoiceTest() {
    fake.ports.com[0].device = "/dev/ttyUSB0";
    fake.ports.lpt[0].device = "/dev/parport0";
  }
};

TEST_F(KeyingPortChoiceTest, StartUpTakesThePortOfTheParameters) {
  logger.params.keyingPort = 0x378 + 2;
  EXPECT_EQ(setUpKeyingPort(logger), "LPT1");
  EXPECT_EQ(logger.keyer.keyingPortName(), "LPT1");
  EXPECT_EQ(fake.portDevices.opened.at("/dev/parport0")->value, 0x0B);
}

TEST_F(KeyingPortChoiceTest, APortThatWillNotOpenIsReportedOnTheStatusLine) {
  fake.portDevices.failing = {"/dev/ttyUSB0"};
  logger.params.keyingPort = 0x3F8 + 4;
  // A failed opening gives an empty name and a message, not an exception.
  EXPECT_EQ(setUpKeyingPort(logger), "");
  EXPECT_NE(fake.screen.rowText(20).find("COM1 NOT OPENED"), std::string::npos);
}

TEST_F(KeyingPortChoiceTest, TheChosenPortIsKeptInTheParameters) {
  logger.params.keyingPort = 0x378 + 2;
  setUpKeyingPort(logger);
  EXPECT_TRUE(selectKeyingPort(logger, platform::PortKind::kSerial, 1));
  EXPECT_EQ(logger.params.keyingPort, 0x3F8 + 4);
  EXPECT_EQ(logger.keyer.keyingPortName(), "COM1");
  // LPT2 has no device here, so the choice is refused and the parameters still hold COM1's 0x3F8 +
  // 4.
  EXPECT_FALSE(selectKeyingPort(logger, platform::PortKind::kParallel, 2));
  EXPECT_EQ(logger.params.keyingPort, 0x3F8 + 4);
}

// Keying through a radio that cannot be stopped is said once, when RIG is
// chosen, at start or by the command; a radio that stops says nothing.
TEST_F(KeyingPortChoiceTest, ARadioThatCannotStopItsCwIsSaidWhenRigIsChosen) {
  testing_support::FakeRig rig;
  fake.platform.rig = &rig;
  struct Case {
    bool stops;
    bool atStart;
  };
  for (const Case& c :
       {Case{false, true}, Case{false, false}, Case{true, true}, Case{true, false}}) {
    rig.stops = c.stops;
    showStatusLine(logger, kStatusRow, std::string(35, '-'));  // over what was said
    if (c.atStart) {
      logger.params.keyingPort = kRigKeyingPort;
      EXPECT_EQ(setUpKeyingPort(logger), "RIG");
    } else {
      EXPECT_TRUE(selectRigKeying(logger));
    }
    EXPECT_EQ(
        fake.screen.rowText(kStatusRow).find("RIG CANNOT STOP CW AT ONCE") != std::string::npos,
        !c.stops)
        << c.stops << c.atStart;
  }
}

}  // namespace
}  // namespace kalmo
