// The speed and ratio keys, and the keying port: setting it up, switching
// it, and leaving its lines quiet.

#include "keyer/keying_port.h"

#include <gtest/gtest.h>

#include "keyer/adjust_keys.h"
#include "keyer_fixture.h"
#include "platform/keyboard.h"

namespace {

namespace scan = platform::scan;
using kalmo::Keyer;
using kalmo::KeyerSetting;
using platform::PortKind;

// What the contest parameters store for keying through the radio.
constexpr uint16_t kRigValue = 1;

// The codes of the Ctrl function keys follow one another. F1 and F2 move the dash ratio up and
// down, F3 and F4 the space ratio.
constexpr uint8_t kCtrlF2 = scan::kCtrlF1 + 1;
constexpr uint8_t kCtrlF3 = scan::kCtrlF1 + 2;
constexpr uint8_t kCtrlF4 = scan::kCtrlF1 + 3;

class AdjustKeyerTest : public keyer_test::KeyerFixture {
 protected:
  kalmo::KeyerState adjust(uint8_t code, int times = 1) {
    for (int i = 0; i < times; ++i) kalmo::adjustKeyer(keyer, code);
    return keyer.snapshot();
  }
  // Changes only the stored speed and not the tick counts, so the dot length checked after a key
  // press must come from adjustKeyer working out the timing anew.
  void setSpeed(uint8_t wpm) { Keyer::TicksHeld(keyer)->cwSpeed = wpm; }
};

TEST_F(AdjustKeyerTest, SpeedKeysKeepTheSpeedIn10To44) {
  struct Case {
    uint8_t from;
    uint8_t key;
    uint8_t to;
  };
  // The arrows move the speed by 2 and the page keys by 10. A step that would pass a limit ends on
  // it: 36 + 10 gives 44 and 18 - 10 gives 10.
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
  EXPECT_EQ(adjust(scan::kCtrlF1).dotDashRatio, 625);
  // The ratio starts at 600, so eight presses in all make 600 + 8 * 25 = 800. Forty more would
  // reach 1800 and are held at 1200.
  EXPECT_EQ(adjust(scan::kCtrlF1, 7).dotDashRatio, 800);
  EXPECT_EQ(adjust(scan::kCtrlF1, 40).dotDashRatio, 1200);
  EXPECT_EQ(adjust(kCtrlF2, 40).dotDashRatio, 400);
  // The dash length follows the ratio at once: 400 / 22 is cut to 18 ticks.
  EXPECT_EQ(keyer.snapshot().dashTicks, 400 / 22);
}

TEST_F(AdjustKeyerTest, SpaceRatioStopsJustBelow06AndAt15) {
  // The ratio is a double moved in small steps, so the end points are checked as narrow ranges and
  // not as exact values.
  kalmo::KeyerState s = adjust(kCtrlF4, 10);
  EXPECT_LT(s.dotSpaceRatio, 0.6);
  EXPECT_GT(s.dotSpaceRatio, 0.59);
  s = adjust(kCtrlF3, 20);
  EXPECT_GE(s.dotSpaceRatio, 1.5);
  EXPECT_LT(s.dotSpaceRatio, 1.61);
}

TEST_F(AdjustKeyerTest, SpeedKeyInsideAnAcceleratedPartPutsTheNormalTimingBack) {
  inputs.cwAccelSpeed = 20;
  send("+EEE");
  keyerTicks(2);
  // The accelerated part runs at 22 + 20 = 42 WPM, a dot of 4 ticks. The key press takes the
  // normal speed from 22 to 20, and the dot becomes 10 ticks although the part has not ended.
  ASSERT_EQ(keyer.snapshot().dotTicks, 200 / 42);
  adjust(scan::kCtrlLeft);
  EXPECT_EQ(keyer.snapshot().dotTicks, 200 / 20);
}

TEST_F(AdjustKeyerTest, AnyOtherKeyOnlyPutsTheNormalTimingBack) {
  inputs.cwAccelSpeed = 20;
  send("+EEE");
  keyerTicks(2);
  const kalmo::KeyerState before = keyer.snapshot();
  // No setting belongs to this key, yet the timing is still worked out again from the normal
  // speed, which takes the dot from 4 ticks back to 9.
  const kalmo::KeyerState after = adjust(scan::kCtrlHome);
  EXPECT_EQ(after.cwSpeed, before.cwSpeed);
  EXPECT_EQ(after.dotDashRatio, before.dotDashRatio);
  EXPECT_EQ(after.dotSpaceRatio, before.dotSpaceRatio);
  EXPECT_EQ(after.dotTicks, 200 / 22);
}

TEST(AdjustedSetting, TheEightKeysAndNoOther) {
  struct Case {
    uint8_t key;
    KeyerSetting setting;
  };
  // The last cases lie close to the valid ones: the code just after Ctrl-F4, other Ctrl keys and
  // F1 without Ctrl. They must give kNone.
  for (const Case& c :
       {Case{scan::kCtrlF1, KeyerSetting::kDotDashRatio},
        Case{kCtrlF2, KeyerSetting::kDotDashRatio}, Case{kCtrlF3, KeyerSetting::kDotSpaceRatio},
        Case{kCtrlF4, KeyerSetting::kDotSpaceRatio}, Case{scan::kCtrlLeft, KeyerSetting::kSpeed},
        Case{scan::kCtrlRight, KeyerSetting::kSpeed}, Case{scan::kCtrlPgDn, KeyerSetting::kSpeed},
        Case{scan::kCtrlPgUp, KeyerSetting::kSpeed}, Case{scan::kCtrlF1 + 4, KeyerSetting::kNone},
        Case{scan::kCtrlHome, KeyerSetting::kNone}, Case{scan::kCtrlEnd, KeyerSetting::kNone},
        Case{scan::kF1, KeyerSetting::kNone}}) {
    EXPECT_EQ(kalmo::adjustedSetting(c.key), c.setting) << int(c.key);
  }
}

class KeyingPortTest : public keyer_test::KeyerFixture {
 protected:
  // Only COM1, COM2 and LPT1 get a device; the tests use the other ports as ones this machine
  // lacks.
  KeyingPortTest() {
    fake.ports.com[0].device = "/dev/ttyUSB0";
    fake.ports.com[1].device = "/dev/ttyUSB1";
    fake.ports.lpt[0].device = "/dev/parport0";
  }
  // Tests also read a register after the keyer has given the port up, to see the state its lines
  // were left in. A name that was never opened makes at() throw.
  testing_support::SimulatedRegister& device(const std::string& name) {
    return *fake.portDevices.opened.at(name);
  }
  // Called by each test with the port it needs; it is not the SetUp hook of the test framework,
  // which is spelled differently.
  kalmo::KeyingPortChoice setUp(uint16_t keyingPort) {
    return kalmo::setUpKeyingPort(keyer, fake.ports, fake.portDevices, keyingPort, kRigValue);
  }
  std::optional<kalmo::KeyingPortChoice> select(PortKind kind, int n) {
    return kalmo::selectKeyingPort(keyer, fake.ports, fake.portDevices, kind, n);
  }
};

TEST_F(KeyingPortTest, SerialPortSetUp) {
  // The stored value is the port's base address plus 4, the modem control register, where bit 0 is
  // DTR and bit 1 is RTS. Both must be low after the set-up, so that opening a port does not key
  // the transmitter.
  const kalmo::KeyingPortChoice choice = setUp(0x2F8 + 4);
  EXPECT_EQ(choice.name, "COM2");
  EXPECT_EQ(choice.failure, "");
  EXPECT_EQ(keyer.keyingPortName(), "COM2");
  EXPECT_EQ(device("/dev/ttyUSB1").value & 0x03, 0);
  send("T");
  keyer.keyerTick();
  EXPECT_EQ(device("/dev/ttyUSB1").value & 0x03, 0x03);  // DTR key down, RTS transmit
}

TEST_F(KeyingPortTest, ParallelPortSetUpRaisesStrobeKeyAndPtt) {
  EXPECT_EQ(setUp(0x378 + 2).name, "LPT1");
  // Bits 0, 1 and 3 are high at rest. Keying pulls bits 1 and 3 low and leaves the strobe in bit
  // 0, which gives 0x01.
  EXPECT_EQ(device("/dev/parport0").value, 0x0B);
  send("T");
  keyer.keyerTick();
  EXPECT_EQ(device("/dev/parport0").value, 0x01);  // bit 3 low key down, bit 1 low transmit
}

TEST_F(KeyingPortTest, NoMatchingPortLeavesTheKeyerWithoutLines) {
  EXPECT_EQ(setUp(0x2E8 + 4).name, "");  // COM4: not on this machine
  EXPECT_TRUE(fake.portDevices.opened.empty());
  send("EE");
  // Two letters need 78 ticks, so 100 are enough for the keyer to send them to no port at all.
  for (int i = 0; i < 100; ++i) keyer.keyerTick();
  EXPECT_EQ(keyer.sentText(), "EE");
  keyer.releaseLines(true);
}

TEST_F(KeyingPortTest, APortThatWillNotOpenSaysWhyAndCountsAsAbsent) {
  fake.portDevices.failing = {"/dev/ttyUSB0"};
  const kalmo::KeyingPortChoice choice = setUp(0x3F8 + 4);
  // The empty name tells the caller that there is no keying port, and the failure text sets this
  // case apart from a port that the machine simply does not have.
  EXPECT_EQ(choice.name, "");
  EXPECT_TRUE(choice.failure.starts_with("COM1 not opened: ")) << choice.failure;
  EXPECT_EQ(keyer.keyingPortName(), "");
}

TEST_F(KeyingPortTest, Com1AfterLpt1ReleasesTheOldLinesFirst) {
  setUp(0x378 + 2);
  // Three dashes leave text waiting when the port is switched, so the next tick has something to
  // key on the new one.
  send("TTT");
  keyer.keyerTick();
  ASSERT_EQ(device("/dev/parport0").value, 0x01);
  const std::optional<kalmo::KeyingPortChoice> choice = select(PortKind::kSerial, 1);
  ASSERT_TRUE(choice);
  EXPECT_EQ(device("/dev/parport0").value & 0x0B, 0x0A);  // key up, PTT receive, strobe low
  EXPECT_EQ(choice->keyingPort, 0x3F8 + 4);
  EXPECT_EQ(choice->name, "COM1");
  EXPECT_EQ(keyer.keyingPortName(), "COM1");
  EXPECT_EQ(device("/dev/ttyUSB0").value & 0x03, 0);
  // The write count is taken after the release, so an equal count later proves that the tick no
  // longer reaches the old port.
  const size_t lptWrites = device("/dev/parport0").writes.size();
  keyer.keyerTick();
  EXPECT_EQ(device("/dev/ttyUSB0").value & 0x03, 0x03);
  EXPECT_EQ(device("/dev/parport0").writes.size(), lptWrites);
}

TEST_F(KeyingPortTest, APortTheMachineLacksOnlyReleasesTheOldLines) {
  setUp(0x3F8 + 4);
  send("T");
  keyer.keyerTick();
  EXPECT_FALSE(select(PortKind::kSerial, 3));
  // Ports are numbered from 1, so 0 names none.
  EXPECT_FALSE(select(PortKind::kParallel, 0));
  EXPECT_EQ(device("/dev/ttyUSB0").value & 0x0B, 0);
  // The lines were released but the port stays installed, unlike after releaseLines(true), which
  // leaves the name empty.
  EXPECT_EQ(keyer.keyingPortName(), "COM1");
}

TEST_F(KeyingPortTest, SettingUpAgainReleasesTheOldPortFirst) {
  setUp(0x3F8 + 4);
  send("T");
  keyer.keyerTick();
  ASSERT_EQ(device("/dev/ttyUSB0").value & 0x03, 0x03);
  EXPECT_EQ(setUp(0x378 + 2).name, "LPT1");
  EXPECT_EQ(device("/dev/ttyUSB0").value & 0x0B, 0);
}

TEST_F(KeyingPortTest, SelectingTheSamePortAgainReopensIt) {
  setUp(0x3F8 + 4);
  ASSERT_TRUE(select(PortKind::kSerial, 1));
  // Choosing the port in use is not a shortcut: the old handle is closed and a second one opened.
  EXPECT_EQ(fake.portDevices.openCount, 2);
  EXPECT_EQ(fake.portDevices.closedCount, 1);
}

TEST_F(KeyingPortTest, AfterQuitTheLinesAreQuietAndStayQuiet) {
  setUp(0x378 + 2);
  inputs.currentMode = kalmo::Mode::kSsb;  // CapsLock on: the user tick would key PTT
  fake.capsLock.state = true;
  keyer.startTicks();
  send("TEST");
  for (int i = 0; i < 20; ++i) fake.ticks.tick();      // 18 keyer ticks into the T
  ASSERT_EQ(device("/dev/parport0").value & 0x0A, 0);  // keyed, PTT on
  keyer.abortSending();
  keyer.releaseLines(true);
  // A second release must do nothing more, so the port still counts as closed once at the end.
  keyer.releaseLines(true);
  // Thirty ticks take in at least two clock ticks, on which CapsLock would key PTT if the keyer
  // still had its lines.
  for (int i = 0; i < 30; ++i) fake.ticks.tick();  // ticks before they are stopped
  keyer.stopTicks();
  keyer.stopTicks();
  EXPECT_FALSE(fake.ticks.running());
  EXPECT_EQ(device("/dev/parport0").value & 0x0B, 0x0A);
  EXPECT_EQ(fake.portDevices.closedCount, 1);
  EXPECT_EQ(keyer.keyingPortName(), "");
}

TEST_F(KeyingPortTest, TheKeyerGivesTheLinesBackWhenItEnds) {
  // A separate keyer on the heap lets the test choose when the destructor runs: here in the middle
  // of a dash, with key and PTT on.
  auto other = std::make_unique<Keyer>(fake.speaker, fake.capsLock, fake.ticks, inputs);
  kalmo::setUpKeyingPort(*other, fake.ports, fake.portDevices, 0x3F8 + 4, kRigValue);
  other->appendToSendBuffer("T");
  other->keyerTick();
  ASSERT_EQ(device("/dev/ttyUSB0").value & 0x03, 0x03);
  other.reset();
  // The destructor has lowered both lines by itself, without an abort or a release called first.
  EXPECT_EQ(device("/dev/ttyUSB0").value & 0x0B, 0);
  EXPECT_EQ(fake.portDevices.closedCount, 1);
}

}  // namespace
