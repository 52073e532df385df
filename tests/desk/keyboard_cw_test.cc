// The speed and ratio keys as the entry fields show them, and keyboard CW.

#include "desk/keyboard_cw.h"

#include <gtest/gtest.h>

#include <vector>

#include "keyer_desk_fixture.h"
#include "platform/keyboard.h"
#include "ui/ui.h"

namespace kalmo {
namespace {

namespace scan = platform::scan;
using platform::extendedKey;

// Presses the ratio and speed keys, and runs keyboard CW, against the fake screen and keyboard,
// then compares the keyer's snapshot with the cells drawn. adjustKeyer is called directly, while
// keyboardCw takes its keys from the beforeRead hook until one of them ends the mode. The two
// codes count on from Ctrl-F1 because the scan codes of Ctrl-F1 to Ctrl-F10 are consecutive.
constexpr uint8_t kCtrlF2 = scan::kCtrlF1 + 1;
constexpr uint8_t kCtrlF4 = scan::kCtrlF1 + 3;

class AdjustKeyerShownTest : public KeyerDeskTest {
 protected:
  KeyerState adjust(uint8_t code, int times = 1, bool show = true) {
    for (int i = 0; i < times; ++i) adjustKeyer(logger, code, show);
    return logger.keyer.snapshot();
  }
};

TEST_F(AdjustKeyerShownTest, DashRatioShowsInItsWindow) {
  adjust(scan::kCtrlF1);
  EXPECT_EQ(fake.screen.rowText(23, 35, 52), "          1 : 3.13");
  // The stored ratio is 200 times the one shown: eight presses in all take 600 to 800 in steps of
  // 25. The first gave 625, that is 3.125, shown as 3.13.
  EXPECT_EQ(adjust(scan::kCtrlF1, 7).dotDashRatio, 800);
  EXPECT_EQ(fake.screen.rowText(22, 35, 60), " Dot / dash ratio    :    ");
  EXPECT_EQ(fake.screen.rowText(23, 35, 52), "          1 : 4.00");
  EXPECT_EQ(fake.screen.cell(35, 22).attr, 0x6F);
  // Enough presses to run into the lower limit; only the one after them draws, and it still shows
  // 2.00.
  adjust(kCtrlF2, 40, false);
  adjust(kCtrlF2);
  EXPECT_EQ(fake.screen.rowText(23, 35, 52), "          1 : 2.00");
}

TEST_F(AdjustKeyerShownTest, SpaceRatioShowsInItsWindow) {
  adjust(kCtrlF4, 10);
  EXPECT_EQ(fake.screen.rowText(24, 35, 60), " Dot / space ratio   :    ");
  EXPECT_EQ(fake.screen.rowText(25, 35, 52), "          1 : 0.60");
  EXPECT_EQ(fake.screen.cell(35, 24).attr, 0x7F);
}

TEST_F(AdjustKeyerShownTest, ShownSpeedGoesOverTheHeaderAndTheCursorComesBack) {
  fake.screen.setWindow(2, 10, 60, 18);
  fake.screen.gotoXY(13, 4);
  // The speed is drawn on screen row 6, above the window that starts at row 10, so the window, the
  // cursor within it and the background colour must be put back afterwards.
  adjust(scan::kCtrlRight);
  EXPECT_EQ(fake.screen.rowText(6, 47, 49), "24 ");
  EXPECT_EQ(fake.screen.cell(47, 6).attr, 0x4F);
  EXPECT_EQ(fake.screen.window(), (platform::Rect{2, 10, 60, 18}));
  EXPECT_EQ(fake.screen.whereX(), 13);
  EXPECT_EQ(fake.screen.whereY(), 4);
  EXPECT_EQ(fake.screen.attr() >> 4, 2);
}

TEST_F(AdjustKeyerShownTest, UnshownOrOtherKeysDrawNothing) {
  const auto before = fake.screen.cells();
  adjust(scan::kCtrlRight, 1, false);
  // Ctrl-Home draws nothing even when showing is on, and leaves the speed at the 24 that the
  // unshown Ctrl-Right set.
  adjust(scan::kCtrlHome);
  EXPECT_EQ(fake.screen.cells(), before);
  EXPECT_EQ(logger.keyer.snapshot().cwSpeed, 24);
}

TEST_F(AdjustKeyerShownTest, KeysPendingAreDropped) {
  fake.keyboard.type("ABC");
  adjust(scan::kCtrlLeft, 1, false);
  EXPECT_FALSE(fake.keyboard.keyPending());
}

class KeyboardCwTest : public KeyerDeskTest {
 protected:
  KeyboardCwTest() {
    logger.params.cwMessages[1] = "CQ TEST";
    logger.params.cwMessages[3] = "TU";
    logger.params.cwMessages[5] = "NOT USED";
  }
  // Runs keyboard CW over the keys, typed one at a time (a speed key drops
  // whatever is pending), capturing the buffer before each key.
  void run(std::initializer_list<uint16_t> keys) {
    std::vector<uint16_t> script(keys);
    size_t next = 0;
    // The hook keeps its own copy of the script and position, since it stays installed after run
    // returns. Once the script is used up it feeds nothing, so a script needs a key that leaves
    // the mode.
    fake.keyboard.beforeRead = [this, script, next]() mutable {
      if (fake.keyboard.remaining() > 0 || next == script.size()) return;
      buffers.push_back(buffer());
      fake.keyboard.pushKey(script[next++]);
    };
    keyboardCw(logger);
  }
  std::vector<std::string> buffers;
};

TEST_F(KeyboardCwTest, F2SendsTheReportAndTheSerialWithAtLeastThreeDigits) {
  struct Case {
    int qso;
    bool abbreviate;
    const char* sent;
  };
  // Leading blanks of the number are sent as zeros, and zeros as T when abbreviated: 7 gives TT7
  // or 007, 10 gives T1T. The report is 5NN either way.
  for (const Case& c :
       {Case{7, true, "5NN TT7 "}, Case{7, false, "5NN 007 "}, Case{10, true, "5NN T1T "}}) {
    Keyer::TicksHeld(logger.keyer)->cwAbbrev = c.abbreviate;
    logger.log.currentIndex = c.qso;
    run({extendedKey(scan::kF1 + 1), extendedKey(scan::kAltK)});
    EXPECT_EQ(buffer(), c.sent);
    logger.keyer.abortSending();
  }
  logger.log[10].qsoNumber = "1234";
  EXPECT_EQ(keyboardSerial(logger), "1234");
}

TEST_F(KeyboardCwTest, TypedCharactersAndMessages) {
  logger.log[1].call = "SM 5X";
  run({'c', 'q', ',', ' ', '=', '?', extendedKey(scan::kF1), extendedKey(scan::kF1 + 4),
       extendedKey(scan::kF1 + 2), extendedKey(scan::kF10), extendedKey(scan::kAltX)});
  // Letters become capitals, the comma is dropped, F5 sends the call without its blank instead of
  // message 5, and F10 adds nothing.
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
  // The first Esc finds EE in the buffer and only empties it; the second finds nothing to stop and
  // ends the mode.
  run({'E', 'E', 27, 27, 'T'});
  ASSERT_EQ(buffers.size(), 4u);  // the T after the second Esc is never typed
  EXPECT_EQ(buffers[2], "EE");
  EXPECT_EQ(buffers[3], "");
  EXPECT_EQ(buffer(), "");
}

TEST_F(KeyboardCwTest, TheModeShowsItsBoxAndAbortsFirst) {
  logger.keyer.appendToSendBuffer("CQ CQ");
  fake.keyboard.beforeRead = [this] {
    if (buffers.empty()) {
      buffers.push_back(buffer());
      EXPECT_NE(fake.screen.rowText(21).find("CW = KEYBOARD"), std::string::npos);
    }
  };
  fake.keyboard.pushKey(extendedKey(scan::kAltK));
  keyboardCw(logger);
  EXPECT_EQ(buffers.at(0), "");
  EXPECT_EQ(fake.screen.rowText(21).find("CW = KEYBOARD"), std::string::npos);
  EXPECT_EQ(fake.screen.cursorShape(), (platform::CursorShape{30, 31}));
}

TEST_F(KeyboardCwTest, SpeedKeysWorkButNotTheRatioKeys) {
  Keyer::TicksHeld(logger.keyer)->cwSpeed = 22;
  run({extendedKey(scan::kCtrlPgUp), extendedKey(scan::kCtrlF1), extendedKey(scan::kAltK)});
  EXPECT_EQ(logger.keyer.snapshot().cwSpeed, 32);
  EXPECT_EQ(logger.keyer.snapshot().dotDashRatio, 600);
}

}  // namespace
}  // namespace kalmo
