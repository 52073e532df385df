// An exception thrown out of a key handler while the key is down ends
// runLogger; the emergency path the programs' mains take then leaves the key
// up, PTT at receive and the ticks stopped.
#include <gtest/gtest.h>

#include "desk/logger_fixture.h"
#include "desk/session_windows.h"
#include "keyer/keyer.h"
#include "lifecycle/startup.h"
#include "platform/keyboard.h"
#include "ui/ui.h"

namespace kalmo {
namespace {

using testing_support::SimulatedRegister;

constexpr uint8_t kDtr = 0x01, kRts = 0x02;

class ExceptionExitTest : public LoggerTest {};

TEST_F(ExceptionExitTest, AThrowFromKeyboardCwWhileKeyedIsReleasedByTheEmergencyPath) {
  // A CW contest keyed on COM1, whose modem control register is at 3FCh.
  fake.ports.com[0].device = "/dev/ttyS0";
  dir.write("TEST.PAR",
            "SM5ABC\r\nCW \r\nJOHN\r\nHOME\r\n\r\nSINGLE-SINGLE\r\n1020\r\n"
            "CQ TEST  SM5ABC  SM5ABC\r\n%2 %3\r\nTU  SM5ABC\r\nSM5ABC\r\n%1\r\n"
            "QRZ ? SM5ABC\r\nRST?\r\n?\r\nSRI QSO B4 \r\n%1#### %2 %3\r\n100\r\n0\r\n1\r\n");
  fake.keyboard.pushKey(ui::key::kEsc);  // the help
  fake.keyboard.type("\r\r");            // the GMT window
  fake.keyboard.pushKey(platform::extendedKey(platform::scan::kAltK));
  fake.keyboard.type("TEST");
  // Once keyboard CW waits for its next key, the ticks run until the first
  // dah of T keys the transmitter; then the key script runs out and the read throws inside the
  // handler.
  uint8_t linesAtTheThrow = 0;
  fake.keyboard.beforeRead = [&] {
    if (fake.keyboard.remaining() != 0) return;
    const SimulatedRegister& lines = *fake.portDevices.opened.at("/dev/ttyS0");
    for (int i = 0; i < 400 && (lines.value & kDtr) == 0; ++i) fake.ticks.tick();
    linesAtTheThrow = lines.value;
  };

  EXPECT_THROW(runLogger(logger, std::string("TEST")), testing_support::NoMoreKeys);
  EXPECT_EQ(linesAtTheThrow & (kDtr | kRts), kDtr | kRts) << "not keyed when it threw";

  emergencyRelease(logger);
  EXPECT_EQ(fake.portDevices.opened.at("/dev/ttyS0")->value & (kDtr | kRts), 0);
  EXPECT_FALSE(fake.ticks.running());
  EXPECT_FALSE(logger.keyer.sending());
}

}  // namespace
}  // namespace kalmo
