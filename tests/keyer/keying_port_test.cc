// The speed and ratio keys, keyboard CW, and the keying port: setting it up,
// switching it, and leaving its lines quiet.

#include "keyer/keying_port.h"

#include <gtest/gtest.h>

#include "keyer/cw_messages.h"
#include "keyer/timer_hooks.h"
#include "keyer_fixture.h"
#include "platform/keyboard.h"
#include "ui/ui.h"

namespace {

namespace scan = platform::scan;
using platform::extendedKey;
using platform::PortKind;

constexpr uint8_t kCtrlF2 = scan::kCtrlF1 + 1;
constexpr uint8_t kCtrlF3 = scan::kCtrlF1 + 2;
constexpr uint8_t kCtrlF4 = scan::kCtrlF1 + 3;

class AdjustKeyerTest : public keyer_test::KeyerFixture {
 protected:
  kalmo::KeyerState adjust(uint8_t code, int times = 1, bool show = false) {
    for (int i = 0; i < times; ++i) kalmo::adjustKeyer(logger, code, show);
    return logger.keyer.snapshot();
  }
  void setSpeed(uint8_t wpm) { logger.keyer.holdTicks()->cwSpeed = wpm; }
};

TEST_F(AdjustKeyerTest, SpeedKeysKeepTheSpeedIn10To44) {
  struct Case {
    uint8_t from;
    uint8_t key;
    uint8_t to;
  };
  for (const Case& c : {Case{42, scan::kCtrlRight, 44}, Case{44, scan::kCtrlRight, 44},
                        Case{36, scan::kCtrlPgUp, 44}, Case{30, scan::kCtrlPgUp, 40},
                        Case{18, scan::kCtrlPgDn, 10}, Case{26, scan::kCtrlPgDn, 16},
                        Case{12, scan::kCtrlLeft, 10}, Case{10, scan::kCtrlLeft, 10}}) {
    setSpeed(c.from);
    kalmo::KeyerState s = adjust(c.key);
    EXPECT_EQ(s.cwSpeed, c.to) << int(c.from) << " key " << int(c.key);
    EXPECT_EQ(s.dotTicks, 200 / c.to);
  }
}

TEST_F(AdjustKeyerTest, DashRatioMovesIn25StepsBetween400And1200) {
  EXPECT_EQ(adjust(scan::kCtrlF1, 1, true).dotDashRatio, 625);
  EXPECT_EQ(fake.screen.rowText(23, 35, 52), "          1 : 3.13");
  EXPECT_EQ(adjust(scan::kCtrlF1, 7, true).dotDashRatio, 800);
  EXPECT_EQ(fake.screen.rowText(22, 35, 60), " Dot / dash ratio    :    ");
  EXPECT_EQ(fake.screen.rowText(23, 35, 52), "          1 : 4.00");
  EXPECT_EQ(fake.screen.cell(35, 22).attr, 0x6F);
  EXPECT_EQ(adjust(scan::kCtrlF1, 40).dotDashRatio, 1200);
  EXPECT_EQ(adjust(kCtrlF2, 40).dotDashRatio, 400);
  adjust(kCtrlF2, 1, true);
  EXPECT_EQ(fake.screen.rowText(23, 35, 52), "          1 : 2.00");
  EXPECT_EQ(logger.keyer.snapshot().dashTicks, 400 / 22);
}

TEST_F(AdjustKeyerTest, SpaceRatioStopsJustBelow06AndAt15) {
  kalmo::KeyerState s = adjust(kCtrlF4, 10, true);
  EXPECT_LT(s.dotSpaceRatio, 0.6);
  EXPECT_GT(s.dotSpaceRatio, 0.59);
  EXPECT_EQ(fake.screen.rowText(24, 35, 60), " Dot / space ratio   :    ");
  EXPECT_EQ(fake.screen.rowText(25, 35, 52), "          1 : 0.60");
  EXPECT_EQ(fake.screen.cell(35, 24).attr, 0x7F);
  s = adjust(kCtrlF3, 20);
  EXPECT_GE(s.dotSpaceRatio, 1.5);
  EXPECT_LT(s.dotSpaceRatio, 1.61);
}

TEST_F(AdjustKeyerTest, ShownSpeedGoesOverTheHeaderAndTheCursorComesBack) {
  fake.screen.setWindow(2, 10, 60, 18);
  fake.screen.gotoXY(13, 4);
  setSpeed(22);
  adjust(scan::kCtrlRight, 1, true);
  EXPECT_EQ(fake.screen.rowText(6, 47, 49), "24 ");
  EXPECT_EQ(fake.screen.cell(47, 6).attr, 0x4F);
  EXPECT_EQ(fake.screen.window(), (platform::Rect{2, 10, 60, 18}));
  EXPECT_EQ(fake.screen.whereX(), 13);
  EXPECT_EQ(fake.screen.whereY(), 4);
  EXPECT_EQ(fake.screen.attr() >> 4, 2);
}

TEST_F(AdjustKeyerTest, KeysPendingAreDropped) {
  fake.keyboard.type("ABC");
  adjust(scan::kCtrlLeft);
  EXPECT_FALSE(fake.keyboard.keyPending());
}

TEST_F(AdjustKeyerTest, SpeedKeyInsideAnAcceleratedPartPutsTheNormalTimingBack) {
  logger.params.cwAccelSpeed = 20;
  send("+EEE");
  keyerTicks(2);
  ASSERT_EQ(logger.keyer.snapshot().dotTicks, 200 / 42);
  adjust(scan::kCtrlLeft);
  EXPECT_EQ(logger.keyer.snapshot().dotTicks, 200 / 20);
}

class KeyboardCwTest : public keyer_test::KeyerFixture {
 protected:
  KeyboardCwTest() {
    logger.params.cwMessages[1] = "CQ TEST";
    logger.params.cwMessages[3] = "TU";
    logger.params.cwMessages[5] = "NOT USED";
    useProfile(kalmo::kSerialProfile);
  }
  // Runs keyboard CW over the keys, typed one at a time (a speed key drops
  // whatever is pending), capturing the buffer before each key.
  void run(std::initializer_list<uint16_t> keys) {
    std::vector<uint16_t> script(keys);
    size_t next = 0;
    fake.keyboard.beforeRead = [this, script, next]() mutable {
      if (fake.keyboard.remaining() > 0 || next == script.size()) return;
      buffers.push_back(logger.keyer.snapshot().sendBuffer);
      fake.keyboard.pushKey(script[next++]);
    };
    kalmo::keyboardCw(logger);
  }
  std::string buffer() { return logger.keyer.snapshot().sendBuffer; }
  std::vector<std::string> buffers;
};

TEST_F(KeyboardCwTest, F2SendsTheReportAndTheSerialWithAtLeastThreeDigits) {
  struct Case {
    int qso;
    bool abbreviate;
    const char* sent;
  };
  for (const Case& c :
       {Case{7, true, "5NN TT7 "}, Case{7, false, "5NN 007 "}, Case{10, true, "5NN T1T "}}) {
    logger.keyer.holdTicks()->cwAbbrev = c.abbreviate;
    logger.log.currentIndex = c.qso;
    run({extendedKey(scan::kF1 + 1), extendedKey(scan::kAltK)});
    EXPECT_EQ(buffer(), c.sent);
    logger.keyer.abortSending();
  }
  logger.log[10].qsoNumber = "1234";
  EXPECT_EQ(kalmo::keyboardSerial(logger), "1234");
}

TEST_F(KeyboardCwTest, TypedCharactersAndMessages) {
  logger.log[1].call = "SM 5X";
  run({'c', 'q', ',', ' ', '=', '?', extendedKey(scan::kF1), extendedKey(scan::kF1 + 4),
       extendedKey(scan::kF1 + 2), extendedKey(scan::kF10), extendedKey(scan::kAltX)});
  EXPECT_EQ(buffer(), "CQ =?CQ TESTSM5XTU");
  EXPECT_EQ(logger.ui.openWindowCount(), 0u);
}

TEST_F(KeyboardCwTest, InsReplacesWhatIsBeingSent) {
  logger.log[1].call = "OH1AA";
  logger.params.cwAccelSpeed = 10;
  run({'T', 'E', 'S', 'T', extendedKey(scan::kIns), extendedKey(scan::kAltK)});
  EXPECT_EQ(buffer(), "+OH1AA 5NN -TT1 ");
}

TEST_F(KeyboardCwTest, EscOnceStopsTheSendingAndAgainLeaves) {
  run({'E', 'E', 27, 27, 'T'});
  ASSERT_EQ(buffers.size(), 4u);  // the T after the second Esc is never typed
  EXPECT_EQ(buffers[2], "EE");
  EXPECT_EQ(buffers[3], "");
  EXPECT_EQ(buffer(), "");
}

TEST_F(KeyboardCwTest, TheModeShowsItsBoxAndAbortsFirst) {
  send("CQ CQ");
  fake.keyboard.beforeRead = [this] {
    if (buffers.empty()) {
      buffers.push_back(buffer());
      EXPECT_NE(fake.screen.rowText(21).find("CW = KEYBOARD"), std::string::npos);
    }
  };
  fake.keyboard.pushKey(extendedKey(scan::kAltK));
  kalmo::keyboardCw(logger);
  EXPECT_EQ(buffers.at(0), "");
  EXPECT_EQ(fake.screen.rowText(21).find("CW = KEYBOARD"), std::string::npos);
  EXPECT_EQ(fake.screen.cursorShape(), (platform::CursorShape{30, 31}));
}

TEST_F(KeyboardCwTest, SpeedKeysWorkButNotTheRatioKeys) {
  logger.keyer.holdTicks()->cwSpeed = 22;
  run({extendedKey(scan::kCtrlPgUp), extendedKey(scan::kCtrlF1), extendedKey(scan::kAltK)});
  EXPECT_EQ(logger.keyer.snapshot().cwSpeed, 32);
  EXPECT_EQ(logger.keyer.snapshot().dotDashRatio, 600);
}

class KeyingPortTest : public keyer_test::KeyerFixture {
 protected:
  KeyingPortTest() {
    fake.ports.com[0].device = "/dev/ttyUSB0";
    fake.ports.com[1].device = "/dev/ttyUSB1";
    fake.ports.lpt[0].device = "/dev/parport0";
  }
  testing_support::SimulatedRegister& device(const std::string& name) {
    return *fake.portDevices.opened.at(name);
  }
  void keyerTick() { logger.keyer.keyerTick(logger); }
};

TEST_F(KeyingPortTest, SerialPortSetUp) {
  logger.params.keyingPort = 0x2F8 + 4;
  EXPECT_EQ(kalmo::setUpKeyingPort(logger), "COM2");
  EXPECT_EQ(kalmo::keyingPortName(logger), "COM2");
  EXPECT_EQ(device("/dev/ttyUSB1").value & 0x03, 0);
  send("T");
  keyerTick();
  EXPECT_EQ(device("/dev/ttyUSB1").value & 0x03, 0x03);  // DTR key down, RTS transmit
}

TEST_F(KeyingPortTest, ParallelPortSetUpRaisesStrobeKeyAndPtt) {
  logger.params.keyingPort = 0x378 + 2;
  EXPECT_EQ(kalmo::setUpKeyingPort(logger), "LPT1");
  EXPECT_EQ(device("/dev/parport0").value, 0x0B);
  send("T");
  keyerTick();
  EXPECT_EQ(device("/dev/parport0").value, 0x01);  // bit 3 low key down, bit 1 low transmit
}

TEST_F(KeyingPortTest, NoMatchingPortLeavesTheKeyerWithoutLines) {
  logger.params.keyingPort = 0x2E8 + 4;  // COM4: not on this machine
  EXPECT_EQ(kalmo::setUpKeyingPort(logger), "");
  EXPECT_TRUE(fake.portDevices.opened.empty());
  send("EE");
  for (int i = 0; i < 100; ++i) keyerTick();
  EXPECT_EQ(logger.keyer.sentText(), "EE");
  kalmo::releaseKeyingLines(logger);
}

TEST_F(KeyingPortTest, APortThatWillNotOpenIsReportedAndCountsAsAbsent) {
  fake.portDevices.failing = {"/dev/ttyUSB0"};
  logger.params.keyingPort = 0x3F8 + 4;
  EXPECT_EQ(kalmo::setUpKeyingPort(logger), "");
  EXPECT_NE(fake.screen.rowText(20).find("COM1 NOT OPENED"), std::string::npos);
}

TEST_F(KeyingPortTest, Com1AfterLpt1ReleasesTheOldLinesFirst) {
  logger.params.keyingPort = 0x378 + 2;
  kalmo::setUpKeyingPort(logger);
  send("TTT");
  keyerTick();
  ASSERT_EQ(device("/dev/parport0").value, 0x01);
  ASSERT_TRUE(kalmo::selectKeyingPort(logger, PortKind::kSerial, 1));
  EXPECT_EQ(device("/dev/parport0").value & 0x0B, 0x0A);  // key up, PTT receive, strobe low
  EXPECT_EQ(logger.params.keyingPort, 0x3F8 + 4);
  EXPECT_EQ(kalmo::keyingPortName(logger), "COM1");
  EXPECT_EQ(device("/dev/ttyUSB0").value & 0x03, 0);
  const size_t lptWrites = device("/dev/parport0").writes.size();
  keyerTick();
  EXPECT_EQ(device("/dev/ttyUSB0").value & 0x03, 0x03);
  EXPECT_EQ(device("/dev/parport0").writes.size(), lptWrites);
}

TEST_F(KeyingPortTest, APortTheMachineLacksOnlyReleasesTheOldLines) {
  logger.params.keyingPort = 0x3F8 + 4;
  kalmo::setUpKeyingPort(logger);
  send("T");
  keyerTick();
  EXPECT_FALSE(kalmo::selectKeyingPort(logger, PortKind::kSerial, 3));
  EXPECT_FALSE(kalmo::selectKeyingPort(logger, PortKind::kParallel, 0));
  EXPECT_EQ(device("/dev/ttyUSB0").value & 0x0B, 0);
  EXPECT_EQ(logger.params.keyingPort, 0x3F8 + 4);
  EXPECT_EQ(kalmo::keyingPortName(logger), "COM1");
}

TEST_F(KeyingPortTest, SettingUpAgainReleasesTheOldPortFirst) {
  logger.params.keyingPort = 0x3F8 + 4;
  kalmo::setUpKeyingPort(logger);
  send("T");
  keyerTick();
  ASSERT_EQ(device("/dev/ttyUSB0").value & 0x03, 0x03);
  logger.params.keyingPort = 0x378 + 2;
  EXPECT_EQ(kalmo::setUpKeyingPort(logger), "LPT1");
  EXPECT_EQ(device("/dev/ttyUSB0").value & 0x0B, 0);
}

TEST_F(KeyingPortTest, SelectingTheSamePortAgainReopensIt) {
  logger.params.keyingPort = 0x3F8 + 4;
  kalmo::setUpKeyingPort(logger);
  ASSERT_TRUE(kalmo::selectKeyingPort(logger, PortKind::kSerial, 1));
  EXPECT_EQ(fake.portDevices.openCount, 2);
  EXPECT_EQ(fake.portDevices.closedCount, 1);
}

TEST_F(KeyingPortTest, AfterQuitTheLinesAreQuietAndStayQuiet) {
  logger.params.keyingPort = 0x378 + 2;
  kalmo::setUpKeyingPort(logger);
  logger.desk.currentMode = kalmo::Mode::kSsb;  // SSB, CapsLock on: the user tick would key PTT
  fake.capsLock.state = true;
  kalmo::installTimerHooks(logger);
  send("TEST");
  for (int i = 0; i < 20; ++i) fake.ticks.tick();      // 18 keyer ticks into the T
  ASSERT_EQ(device("/dev/parport0").value & 0x0A, 0);  // keyed, PTT on
  kalmo::abortSending(logger);
  kalmo::releaseKeyingLines(logger);
  kalmo::releaseKeyingLines(logger);
  for (int i = 0; i < 30; ++i) fake.ticks.tick();  // ticks before the hooks are restored
  kalmo::restoreTimerHooks(logger);
  kalmo::restoreTimerHooks(logger);
  EXPECT_FALSE(fake.ticks.running());
  EXPECT_EQ(device("/dev/parport0").value & 0x0B, 0x0A);
  EXPECT_EQ(fake.portDevices.closedCount, 1);
  EXPECT_EQ(kalmo::keyingPortName(logger), "");
}

TEST_F(KeyingPortTest, TheKeyerGivesTheLinesBackWhenItEnds) {
  auto other = std::make_unique<kalmo::Logger>(fake.platform);
  other->desk.currentMode = kalmo::Mode::kCw;
  other->params.keyingPort = 0x3F8 + 4;
  kalmo::setUpKeyingPort(*other);
  other->keyer.appendToSendBuffer("T");
  other->keyer.keyerTick(*other);
  ASSERT_EQ(device("/dev/ttyUSB0").value & 0x03, 0x03);
  other.reset();
  EXPECT_EQ(device("/dev/ttyUSB0").value & 0x0B, 0);
  EXPECT_EQ(fake.portDevices.closedCount, 1);
}

}  // namespace
