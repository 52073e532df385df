/*
 * Draws the header panel into the fake screen and compares characters and colours cell by cell.
 * Most tests set up the logger and keyer, draw the whole panel, then call one of the functions
 * that rewrite a single value and read the same cells again. This shows that a rewrite lands in
 * the right columns and covers what stood there before. Drawing also has to hand the log window,
 * its colours and the cursor back, since the entry goes on there.
 */
#include "desk/header_panel.h"

#include <gtest/gtest.h>

#include <string>

#include "desk/logger_fixture.h"

namespace kalmo {
namespace {

class HeaderPanelTest : public LoggerTest {
 protected:
  // The cursor is put at 14,2 of the log window after that window is selected;
  // expectBackInLogWindow compares against the same two numbers, so change them together.
  HeaderPanelTest() {
    logger.contestName = "sac26";
    logger.params.stationCall = "DL1ABC";
    logger.params.category = "SINGLE-OP";
    logger.params.cwAccelSpeed = 4;
    selectLogWindow(logger);
    fake.screen.gotoXY(14, 2);
  }

  void setLoop(bool on, int32_t delay) {
    Keyer::TicksHeld k(logger.keyer);
    k->cqLoopOn = on;
    k->cqLoopDelay = delay;
  }

  // Text of a panel line (1..8) from a panel column to the end of the panel.
  std::string panelText(int line, int column, int length) const {
    // Columns count from 1 and rowText takes both ends inclusive, hence the 1 and the 2: column 5
    // with length 28 reads x1+4 to x1+31. The line is passed on as the screen row.
    return fake.screen.rowText(line, kHeaderPanel.x1 + column - 1,
                               kHeaderPanel.x1 + column - 2 + length);
  }

  void expectBackInLogWindow() const {
    EXPECT_EQ(fake.screen.window(), kLogWindow);
    EXPECT_EQ(fake.screen.attr(), kLogWindowAttr);
    EXPECT_EQ(fake.screen.whereX(), 14);
    EXPECT_EQ(fake.screen.whereY(), 2);
  }
};

TEST_F(HeaderPanelTest, ShowsEveryAreaAndValue) {
  showHeaderPanel(logger, "COM2", "DEFAULT.SET");
  EXPECT_EQ(fake.screen.rowText(1, 62, 80), " TIME -" + std::string(12, ' '));
  EXPECT_EQ(fake.screen.rowText(24, 62, 80), "   Alt-H   HELP    ");
  EXPECT_EQ(fake.screen.rowText(25, 62, 80), std::string(19, ' '));
  EXPECT_EQ(fake.screen.cell(80, 25).attr, 0x3F);
  EXPECT_EQ(fake.screen.cell(62, 1).attr, 0x3F);

  // Corner, 48 bars and corner make 50 cells, so a box starting at column 5 ends at column 54,
  // where the lower right corner is checked below.
  EXPECT_EQ(panelText(1, 5, 50), "\xC9" + std::string(48, '\xCD') + "\xBB");
  EXPECT_EQ(panelText(2, 5, 20), "\xBA   TARVO ver 4.02\xE1 ");
  EXPECT_EQ(panelText(3, 54, 1), "\xBC");
  // The contest name was set in lower case and is shown in capitals.
  EXPECT_EQ(panelText(4, 5, 28), "F I L E   :   SAC26         ");
  EXPECT_EQ(panelText(5, 5, 28), "C A L L   :   DL1ABC (EU)   ");
  EXPECT_EQ(panelText(6, 5, 28), "CW ACCEL. :   4 WPM         ");
  EXPECT_EQ(panelText(7, 5, 28), "PORT CW   :   COM2          ");
  EXPECT_EQ(panelText(8, 5, 28), "S E T U P :   DEFAULT.SET   ");
  EXPECT_EQ(panelText(4, 33, 27), "CATEGORY  :  SINGLE-OP     ");
  // This class sets no tone, speed, abbreviation or loop, so these four lines also depend on the
  // values the logger starts with.
  EXPECT_EQ(panelText(5, 33, 27), "CW TONE   :  500 Hz        ");
  EXPECT_EQ(panelText(6, 33, 27), "SPEED     :  22 WPM        ");
  EXPECT_EQ(panelText(7, 33, 27), "CW ABBREV :  ON            ");
  EXPECT_EQ(panelText(8, 33, 27), "F1 LOOP   :  OFF           ");
  for (int y = 1; y <= 8; ++y) {
    EXPECT_EQ(fake.screen.cell(2, y).attr, kHeaderAttr) << y;
    EXPECT_EQ(fake.screen.cell(60, y).attr, kHeaderAttr) << y;
  }
  EXPECT_EQ(fake.screen.cell(61, 1).attr, 0x07);  // between the panel and the time
  expectBackInLogWindow();
}

struct PriorityCase {
  platform::TickPriority priority;
  std::string lowerLine;  // the box's lower line from panel column 28
};

class KeyerPriorityTest : public HeaderPanelTest,
                          public ::testing::WithParamInterface<PriorityCase> {};

TEST_P(KeyerPriorityTest, OnTheBoxsLowerLine) {
  fake.ticks.shownPriority = GetParam().priority;
  const std::string expected = GetParam().lowerLine;
  showHeaderPanel(logger, "COM2", "DEFAULT.SET");
  EXPECT_EQ(panelText(3, 28, 27), expected);
  // Drawn before the ticks run, then written once they do.
  fake.ticks.shownPriority = platform::TickPriority::kNotRunning;
  // The plain border of this draw wipes the label left by the first one, so the check after
  // showKeyerPriority cannot pass on old text.
  showHeaderPanel(logger, "COM2", "DEFAULT.SET");
  fake.ticks.shownPriority = GetParam().priority;
  showKeyerPriority(logger);
  EXPECT_EQ(panelText(3, 28, 27), expected);
  expectBackInLogWindow();
}

// Each text fills the 27 cells from column 28 to the corner at 54; for real time that is 19 for
// the label, 7 bars and the corner.
INSTANTIATE_TEST_SUITE_P(Priorities, KeyerPriorityTest,
                         ::testing::Values(PriorityCase{platform::TickPriority::kRealTime,
                                                        "\xCD KEYER: REAL-TIME " +
                                                            std::string(7, '\xCD') + "\xBC"},
                                           PriorityCase{platform::TickPriority::kNormal,
                                                        "\xCD KEYER: NORMAL PRIORITY \xCD\xBC"},
                                           PriorityCase{platform::TickPriority::kNotRunning,
                                                        std::string(26, '\xCD') + "\xBC"}));

TEST_F(HeaderPanelTest, DxLocationAndLongNamesAreCut) {
  logger.params.location = Location::kDx;
  // The port is cut to 4 characters and the setup name to 12, which ends it at column 30, short of
  // the right-hand values at column 33.
  showHeaderPanel(logger, "LPT12345", "OPERATOR.SET.OLD");
  EXPECT_EQ(panelText(5, 5, 28), "C A L L   :   DL1ABC (DX)   ");
  EXPECT_EQ(panelText(7, 5, 28), "PORT CW   :   LPT1          ");
  EXPECT_EQ(panelText(8, 5, 28), "S E T U P :   OPERATOR.SET  ");
}

struct LoopCase {
  int32_t delay;
  const char* panel;    // the whole panel's F1 LOOP value
  const char* rewrite;  // the command's rewrite
};

class LoopDelayTest : public HeaderPanelTest, public ::testing::WithParamInterface<LoopCase> {};

TEST_P(LoopDelayTest, ShownInSecondsOfEighteenTicks) {
  setLoop(true, GetParam().delay);
  showHeaderPanel(logger, "COM1", "DEFAULT.SET");
  EXPECT_EQ(panelText(8, 33, 27), std::string("F1 LOOP   :  ") + GetParam().panel);
  showLoopValue(logger);
  // The value starts at column 46, behind the 13 characters of the label at 33.
  EXPECT_EQ(panelText(8, 46, 14), GetParam().rewrite);
  expectBackInLogWindow();
}

// At 18 ticks a second, 60 ticks are 3.33 seconds and show as 3, while 64 are 3.56 and show as 4.
INSTANTIATE_TEST_SUITE_P(Delays, LoopDelayTest,
                         ::testing::Values(LoopCase{54, "ON 3 sec.     ", "ON 3 sec.     "},
                                           LoopCase{60, "ON 3 sec.     ", "ON 3 sec.     "},
                                           LoopCase{64, "ON 4 sec.     ", "ON 4 sec.     "},
                                           LoopCase{180, "ON 10 sec.    ", "ON 10 sec.    "}));

TEST_F(HeaderPanelTest, LoopSwitchedOffIsOverwrittenWholly) {
  setLoop(true, 180);
  showHeaderPanel(logger, "COM1", "DEFAULT.SET");
  // The delay stays at 180, so only the switch decides on OFF. The shorter word needs trailing
  // blanks, or the end of "ON 10 sec." would remain.
  setLoop(false, 180);
  showLoopValue(logger);
  EXPECT_EQ(panelText(8, 33, 27), "F1 LOOP   :  OFF           ");
}

TEST_F(HeaderPanelTest, SingleValueRewrites) {
  showHeaderPanel(logger, "COM1", "DEFAULT.SET");
  {
    // The braces end the hold before anything is drawn.
    Keyer::TicksHeld k(logger.keyer);
    k->cwToneHz = 700;
    k->cwSpeed = 8;
    k->cwAbbrev = false;
  }
  logger.params.cwAccelSpeed = 12;
  showToneValue(logger);
  EXPECT_EQ(panelText(5, 33, 27), "CW TONE   :  700 Hz        ");
  showSpeedValue(logger);
  EXPECT_EQ(panelText(6, 33, 27), "SPEED     :  8  WPM        ");  // the number and a blank
  showAbbrevValue(logger);
  EXPECT_EQ(panelText(7, 33, 27), "CW ABBREV :  OFF           ");
  // The speed grows from one digit to two, which moves WPM one cell to the right.
  showAccelValue(logger);
  EXPECT_EQ(panelText(6, 5, 28), "CW ACCEL. :   12 WPM        ");
  showPortValue(logger, "LPT1");
  EXPECT_EQ(panelText(7, 5, 28), "PORT CW   :   LPT1          ");
  // The temporary hold ends with this statement. The tone is still 700 Hz, but with the sidetone
  // off the panel shows OFF instead.
  Keyer::TicksHeld(logger.keyer)->sidetoneOn = false;
  showToneValue(logger);
  EXPECT_EQ(panelText(5, 33, 27), "CW TONE   :  OFF           ");
  expectBackInLogWindow();
  EXPECT_EQ(fake.screen.cell(kHeaderPanel.x1 + 45, 5).attr, kHeaderAttr);
}

// Nine ticks are exactly half a second and give 1, eight give 0; 63 ticks are 3.5 seconds and give
// 4.
TEST(LoopDelaySeconds, RoundsHalvesUp) {
  EXPECT_EQ(loopDelaySeconds(0), 0);
  EXPECT_EQ(loopDelaySeconds(8), 0);
  EXPECT_EQ(loopDelaySeconds(9), 1);
  EXPECT_EQ(loopDelaySeconds(63), 4);
}

}  // namespace
}  // namespace kalmo
