/*
 * Runs command texts through runCommand and checks what they leave in the keyer, the contest
 * parameters, the files and the screen. The base fixture sets up a fake desk with a header panel
 * and logged QSOs; the fixtures derived from it add case tables or a help-viewing helper. Keys are
 * queued before the command starts, because it reads them while it runs. The keyboard's beforeRead
 * hook looks at windows that are closed again by the time the command returns. Keyer values are
 * arranged under Keyer::TicksHeld and read back through snapshot copies.
 */
#include "desk/commands.h"

#include <gtest/gtest.h>

#include <string>

#include "desk/entry_cycle.h"
#include "desk/header_panel.h"
#include "desk/help_text.h"
#include "desk/keying_port_choice.h"
#include "desk/scoring_fixture.h"

namespace kalmo {
namespace {

// Text-mode attributes: the high digit is the background and the low digit the character colour,
// so both bars carry white text (F) and differ in the background, 6 or 5.
constexpr uint8_t kBrownLine = 0x6F;
constexpr uint8_t kMagentaLine = 0x5F;

// A logger with two serial ports and one parallel port, keyed on COM1, the
// header panel drawn and 20 QSOs of 100 logged.
class CommandsTest : public DeskTest {
 protected:
  // MEM counts down from this capacity: 100 records less the 20 logged below give the 80 in its
  // error line case.
  CommandsTest() : DeskTest(100) {
    // MissingPortReleasesTheLinesAndKeepsThePort finds COM1's register under this device name.
    // COM3 and LPT2 get no device here, and the error line cases rely on that.
    fake.ports.com[0].device = "/dev/ttyS0";
    fake.ports.com[1].device = "/dev/ttyS1";
    fake.ports.lpt[0].device = "/dev/parport0";
    // 0x3FC is the value that goes with COM1. It must be set before setUpKeyingPort, which in turn
    // must come before the panel is drawn, because the panel is handed the port name the keyer
    // holds by then.
    logger.params.keyingPort = 0x3FC;
    setUpKeyingPort(logger);
    showHeaderPanel(logger, logger.keyer.keyingPortName(), "DEFAULT.SET");
    // Logs SM5AA to SM5AT, twenty different calls, so record 21 is the entry line.
    for (int i = 0; i < 20; ++i) logQso("SM5A" + std::string(1, 'A' + i), "20 ");
  }
  // A value of the header panel, at its column and line inside the panel.
  std::string headerText(int column, int line, int width) const {
    return screenText(column + 1, line, width);
  }
  // Returned by value, so a state kept from before a command stays as it was while the keyer moves
  // on.
  KeyerState keyer() { return logger.keyer.snapshot(); }
};

// ---------------------------------------------------------------------------
// Which texts are commands.

struct RecognitionCase {
  const char* text;
  bool command;
};

class RecognitionTest : public ::testing::TestWithParam<RecognitionCase> {};

TEST_P(RecognitionTest, CommandsAreRecognisedByTheirTextOrTheirFirstCharacters) {
  EXPECT_EQ(isCommand(GetParam().text), GetParam().command) << GetParam().text;
}

// Two rules show in the cases. CQCQ, SOUND, QRQ, COM and LPT match on their first characters, so
// even the call-like CQCQ5ABC is a command; words such as MEM, MULT and HELP must be the whole
// text, so MEMO is none. Case does not matter, a shortened start such as SOUN or QR is not enough,
// and a match inside the text, as in XCOM1, does not count.
INSTANTIATE_TEST_SUITE_P(
    Texts, RecognitionTest,
    ::testing::Values(RecognitionCase{"SM5ABC", false}, RecognitionCase{"CQCQ", true},
                      RecognitionCase{"CQCQ5ABC", true}, RecognitionCase{"SOUNDER", true},
                      RecognitionCase{"QRQ1ABC", true}, RecognitionCase{"COM1X", true},
                      RecognitionCase{"LPT1AB", true}, RecognitionCase{"ABBREV", true},
                      RecognitionCase{"MEM", true}, RecognitionCase{"MULT", true},
                      RecognitionCase{"mem", true}, RecognitionCase{"MEMO", false},
                      RecognitionCase{"MULTI", false}, RecognitionCase{"QUITS", false},
                      RecognitionCase{"HELPME", false}, RecognitionCase{"LIST1", false},
                      RecognitionCase{"ADIFX", false}, RecognitionCase{"TIMES", false},
                      RecognitionCase{"QSO/HX", false}, RecognitionCase{"ABBREVS", false},
                      RecognitionCase{"CQC", false}, RecognitionCase{"SOUN", false},
                      RecognitionCase{"QR", false}, RecognitionCase{"CO", false},
                      RecognitionCase{"XCOM1", false}));

TEST_F(CommandsTest, ACallIsNoCommandAndRunsNothing) {
  // Whole copies of the screen and the keyer state are taken first, so that a stray write anywhere
  // on the screen would show up.
  const platform::Screen before = fake.screen;
  const KeyerState keyerBefore = keyer();
  // A false result tells the caller that the text is no command and may be treated as a call.
  EXPECT_FALSE(runCommand(logger, "SM5ABC"));
  EXPECT_EQ(fake.screen.cells(), before.cells());
  EXPECT_EQ(keyer().sendBuffer, keyerBefore.sendBuffer);
  EXPECT_EQ(keyer().cqLoopOn, keyerBefore.cqLoopOn);
}

// ---------------------------------------------------------------------------
// The keyer settings and the header value each command rewrites.

struct SettingCase {
  const char* name;
  // Plain function pointers: the lambdas in the table may capture nothing, so whatever they need
  // comes in through these two parameters.
  void (*arrange)(KeyerState&, ContestParameters&);
  const char* text;
  int column, line;  // of the value inside the header panel
  // The length of this text is also the width compared, so trailing blanks count: "OFF   " demands
  // that the rest of a longer earlier value is wiped out.
  const char* shown;
  void (*check)(const KeyerState&, const ContestParameters&);
};

class SettingTest : public CommandsTest, public ::testing::WithParamInterface<SettingCase> {};

// Arranges the state, runs the command from the log window, then checks the stored values, the
// text in the panel and the way back to the log window.
TEST_P(SettingTest, ChangesTheSettingAndRewritesItsHeaderValue) {
  const SettingCase& c = GetParam();
  {
    // The block ends the hold before the command runs, so the command and the later snapshot meet
    // the keyer with no guard of the test around it.
    Keyer::TicksHeld held(logger.keyer);
    c.arrange(*held, logger.params);
  }
  // The starting window matters: the last two checks show that the command returns to this window
  // and its attribute after writing in the header.
  selectLogWindow(logger);
  ASSERT_TRUE(runCommand(logger, c.text));
  c.check(keyer(), logger.params);
  const std::string shown = c.shown;
  EXPECT_EQ(headerText(c.column, c.line, static_cast<int>(shown.size())), shown);
  EXPECT_EQ(attrAt(c.column + 1, c.line), kHeaderAttr);
  EXPECT_EQ(fake.screen.window(), kLogWindow);
  EXPECT_EQ(fake.screen.attr(), kLogWindowAttr);
}

void noArrangement(KeyerState&, ContestParameters&) {}

// Cases without a step of their own: SOUNDX1 has no number after SOUND, so the tone stays 500.
// QRQ40 at a cwSpeed of 30 stores 30, because 30 + 40 would pass the joint limit of 60, while
// QRQ10 is stored as typed. CQCQ00 counts as no number and gives the default delay.
INSTANTIATE_TEST_SUITE_P(
    Commands, SettingTest,
    ::testing::Values(
        SettingCase{"SoundSwitchesOffAndKeepsTheTone",
                    [](KeyerState& k, ContestParameters&) { k.sidetoneOn = true; }, "SOUND", 46, 5,
                    "OFF   ",
                    [](const KeyerState& k, const ContestParameters&) {
                      EXPECT_FALSE(k.sidetoneOn);
                      // Switching off leaves the tone alone, which is why a later SOUND without a
                      // number can come back at 500 Hz.
                      EXPECT_EQ(k.cwToneHz, 500);
                    }},
        SettingCase{"SoundSwitchesOn",
                    [](KeyerState& k, ContestParameters&) { k.sidetoneOn = false; }, "SOUND", 46, 5,
                    "500 Hz  ",
                    [](const KeyerState& k, const ContestParameters&) {
                      EXPECT_TRUE(k.sidetoneOn);
                      EXPECT_EQ(k.cwToneHz, 500);
                    }},
        SettingCase{"Sound700SwitchesAndSetsTheTone",
                    [](KeyerState& k, ContestParameters&) { k.sidetoneOn = false; }, "SOUND700", 46,
                    5, "700 Hz  ",
                    [](const KeyerState& k, const ContestParameters&) {
                      EXPECT_TRUE(k.sidetoneOn);
                      // A number after SOUND replaces the tone, and the header shows the new value
                      // at once.
                      EXPECT_EQ(k.cwToneHz, 700);
                    }},
        SettingCase{
            "SoundWithLettersKeepsTheTone",
            [](KeyerState& k, ContestParameters&) { k.sidetoneOn = false; }, "SOUNDX1", 46, 5,
            "500 Hz  ",
            [](const KeyerState& k, const ContestParameters&) { EXPECT_EQ(k.cwToneHz, 500); }},
        SettingCase{"CqcqAloneSetsThreeSeconds", noArrangement, "CQCQ", 46, 8, "ON 3 sec",
                    [](const KeyerState& k, const ContestParameters&) {
                      // The loop was off before, so CQCQ switches it on; the same command with the
                      // loop on switches it off, as a later case shows.
                      EXPECT_TRUE(k.cqLoopOn);
                      EXPECT_FALSE(k.cqLoopHeld);
                      // The default is a fixed 60, shown as 3 sec. It is not worked out like a
                      // typed number, which is multiplied by 18 and would give 54 for three
                      // seconds.
                      EXPECT_EQ(k.cqLoopDelay, 60);
                      // The counter starts five below the delay: 60 - 5 = 55 here, 180 - 5 = 175
                      // for CQCQ10.
                      EXPECT_EQ(k.cqLoopTicks, 55);
                    }},
        SettingCase{"Cqcq10SetsTenSeconds",
                    [](KeyerState& k, ContestParameters&) { k.cqLoopHeld = true; }, "CQCQ10", 46, 8,
                    "ON 10 sec",
                    [](const KeyerState& k, const ContestParameters&) {
                      EXPECT_TRUE(k.cqLoopOn);
                      // Arranged as true beforehand, so this shows that switching the loop on also
                      // ends a hold.
                      EXPECT_FALSE(k.cqLoopHeld);
                      // 10 seconds times 18 gives 180.
                      EXPECT_EQ(k.cqLoopDelay, 180);
                      EXPECT_EQ(k.cqLoopTicks, 175);
                    }},
        SettingCase{
            "CqcqZeroGivesTheDefaultDelay", noArrangement, "CQCQ00", 46, 8, "ON 3 sec",
            [](const KeyerState& k, const ContestParameters&) { EXPECT_EQ(k.cqLoopDelay, 60); }},
        SettingCase{"CqcqSwitchesTheLoopOff",
                    [](KeyerState& k, ContestParameters&) {
                      // Both flags are set so that the check can tell them apart: switching off
                      // clears cqLoopOn and leaves cqLoopHeld as it was.
                      k.cqLoopOn = true;
                      k.cqLoopHeld = true;
                    },
                    "CQCQ5", 46, 8, "OFF       ",
                    [](const KeyerState& k, const ContestParameters&) {
                      EXPECT_FALSE(k.cqLoopOn);
                      EXPECT_TRUE(k.cqLoopHeld);
                      // The number is taken even when the command switches the loop off: 5 times
                      // 18 gives 90.
                      EXPECT_EQ(k.cqLoopDelay, 90);
                    }},
        SettingCase{
            "Qrq40AtSpeed30StopsAtSixtyTogether",
            [](KeyerState& k, ContestParameters&) { k.cwSpeed = 30; }, "QRQ40", 19, 6, "30 WPM ",
            [](const KeyerState&, const ContestParameters& p) { EXPECT_EQ(p.cwAccelSpeed, 30); }},
        SettingCase{
            "Qrq10", noArrangement, "QRQ10", 19, 6, "10 WPM ",
            [](const KeyerState&, const ContestParameters& p) { EXPECT_EQ(p.cwAccelSpeed, 10); }},
        SettingCase{
            "QrqWithoutNumberKeepsTheSpeed",
            [](KeyerState&, ContestParameters& p) { p.cwAccelSpeed = 5; }, "QRQ", 19, 6, "5 WPM ",
            [](const KeyerState&, const ContestParameters& p) { EXPECT_EQ(p.cwAccelSpeed, 5); }},
        SettingCase{
            "AbbrevSwitchesOff", [](KeyerState& k, ContestParameters&) { k.cwAbbrev = true; },
            "ABBREV", 46, 7, "OFF",
            [](const KeyerState& k, const ContestParameters&) { EXPECT_FALSE(k.cwAbbrev); }},
        SettingCase{"AbbrevSwitchesOn",
                    [](KeyerState& k, ContestParameters&) { k.cwAbbrev = false; }, "ABBREV", 46, 7,
                    "ON ",
                    [](const KeyerState& k, const ContestParameters&) { EXPECT_TRUE(k.cwAbbrev); }},
        SettingCase{"Com2TakesTheSecondSerialPort", noArrangement, "COM2", 19, 7, "COM2",
                    [](const KeyerState& k, const ContestParameters& p) {
                      // The port value and the keyer's port name must change together; the header
                      // check of the test body covers the third place where the port appears.
                      EXPECT_EQ(p.keyingPort, 0x2FC);
                      EXPECT_EQ(k.keyingPortName, "COM2");
                    }},
        SettingCase{"Lpt1TakesTheParallelPort", noArrangement, "LPT1", 19, 7, "LPT1",
                    [](const KeyerState& k, const ContestParameters& p) {
                      // The same pair for a parallel port: its own port value, and the name LPT1
                      // in the keyer.
                      EXPECT_EQ(p.keyingPort, 0x37A);
                      EXPECT_EQ(k.keyingPortName, "LPT1");
                    }}),
    [](const auto& info) { return std::string(info.param.name); });

// ---------------------------------------------------------------------------
// The brown error line of COMn, LPTn and MEM.

struct ErrorLineCase {
  const char* text;
  const char* line;
  // Last screen column of the bar, counted from 1. The bar is wider than its text: 38 for MEM
  // means columns 3 to 38, 36 cells for 31 characters.
  int lastColumn;
};

class ErrorLineTest : public CommandsTest, public ::testing::WithParamInterface<ErrorLineCase> {};

// Pins the text, the blanks behind it and both ends of the bar, then the return to the log window.
TEST_P(ErrorLineTest, WritesTheBrownLineOnRow25) {
  const ErrorLineCase& c = GetParam();
  const std::string line = c.line;
  ASSERT_TRUE(runCommand(logger, c.text));
  // The bar starts in column 3, so its width is lastColumn - 2. For COM5 that is 35 cells: 27
  // characters of text and 8 blanks.
  EXPECT_EQ(screenText(3, 25, c.lastColumn - 2),
            line + std::string(c.lastColumn - 2 - line.size(), ' '));
  EXPECT_EQ(attrAt(3, 25), kBrownLine);
  EXPECT_EQ(attrAt(c.lastColumn, 25), kBrownLine);
  // The cells just outside the bar on both sides must keep another attribute; without these two
  // checks a bar drawn too wide would pass.
  EXPECT_NE(attrAt(c.lastColumn + 1, 25), kBrownLine);
  EXPECT_NE(attrAt(2, 25), kBrownLine);
  EXPECT_EQ(fake.screen.window(), kLogWindow);
}

// COM3 and LPT2 are well-formed names without a device, COMX and COM0 carry no usable number, and
// COM5 lies beyond the ports. They all end in the same line, as RIG does.
INSTANTIATE_TEST_SUITE_P(
    Texts, ErrorLineTest,
    ::testing::Values(ErrorLineCase{"MEM", "  Memory available for 80 QSO`s", 38},
                      ErrorLineCase{"COM5", "  No COM5on this machine...", 37},
                      ErrorLineCase{"COM3", "  No COM3on this machine...", 37},
                      ErrorLineCase{"COMX", "  No COMXon this machine...", 37},
                      ErrorLineCase{"COM0", "  No COM0on this machine...", 37},
                      ErrorLineCase{"LPT2", "  No LPT2on this machine...", 37},
                      ErrorLineCase{"RIG", "  No RIG on this machine...", 37}));

// A failed change of port must still drop the lines of the port in use, while the parameter and
// the header keep naming it.
TEST_F(CommandsTest, MissingPortReleasesTheLinesAndKeepsThePort) {
  // The register is looked up by the device name given in the fixture; at() throws if COM1 was
  // never opened.
  testing_support::SimulatedRegister* reg = fake.portDevices.opened.at("/dev/ttyS0");
  {
    Keyer::TicksHeld held(logger.keyer);
    held->sendBuffer = "TEST";
  }
  logger.keyer.changeLines(kSerialProfile.keyDown);
  logger.keyer.changeLines(kSerialProfile.pttOn);
  // Both lines must be up before the command, or finding them down afterwards would prove nothing.
  ASSERT_EQ(reg->value & 0x03, 0x03);
  runCommand(logger, "COM5");
  // 0x0B covers the two bits raised above and also bit 0x08, so that one has to be clear as well.
  EXPECT_EQ(reg->value & 0x0B, 0);
  EXPECT_EQ(logger.params.keyingPort, 0x3FC);
  EXPECT_EQ(headerText(19, 7, 4), "COM1");
}

// COM alone still counts as a command, so the result is true, but unlike COMX it writes no error
// line and the screen stays cell for cell the same.
TEST_F(CommandsTest, ComWithoutANumberDoesNothing) {
  const auto before = fake.screen.cells();
  EXPECT_TRUE(runCommand(logger, "COM"));
  EXPECT_EQ(fake.screen.cells(), before);
  EXPECT_EQ(keyer().keyingPortName, "COM1");
}

// ---------------------------------------------------------------------------
// Status lines after the outputs.

TEST_F(CommandsTest, AdifWritesTheFileAndSaysSo) {
  ASSERT_TRUE(runCommand(logger, "ADIF"));
  EXPECT_TRUE(dir.exists("TEST.ADI"));
  const std::string line = " CONVERSION READY -> TEST.ADI !";
  // The text has 31 characters and starts in column 14. One cell more is read to show the blank
  // behind it.
  EXPECT_EQ(screenText(14, 20, static_cast<int>(line.size()) + 1), line + " ");
  EXPECT_EQ(attrAt(14, 20), kMagentaLine);
  // The bar runs one cell past the text: columns 14 to 45 for 31 characters, so 45 is still
  // magenta and 46 is not.
  EXPECT_EQ(attrAt(15 + static_cast<int>(line.size()) - 1, 20), kMagentaLine);
  EXPECT_NE(attrAt(15 + static_cast<int>(line.size()), 20), kMagentaLine);
}

TEST_F(CommandsTest, LogResWritesTheFileAndSaysSo) {
  ASSERT_TRUE(runCommand(logger, "LOG/RES"));
  EXPECT_TRUE(dir.exists("TEST.RES"));
  EXPECT_EQ(screenText(14, 20, 31), " CONVERSION READY -> TEST.RES !");
}

// Of the 39 characters given, 26 letters and the digits 0 to 8 make up the 35 that are kept. With
// a blank on either side the bar takes 37 cells, columns 14 to 50.
TEST_F(CommandsTest, StatusLineIsUpperCaseAndCutTo35) {
  showStatusLine(logger, 21, "abcdefghijklmnopqrstuvwxyz0123456789XYZ");
  EXPECT_EQ(screenText(14, 21, 37), " ABCDEFGHIJKLMNOPQRSTUVWXYZ012345678 ");
  EXPECT_EQ(attrAt(50, 21), kMagentaLine);
  EXPECT_NE(attrAt(51, 21), kMagentaLine);
  EXPECT_EQ(fake.screen.window(), kLogWindow);
}

// ---------------------------------------------------------------------------
// The help viewer.

class HelpTest : public CommandsTest {
 protected:
  // Runs the viewer with the keys; the screen is taken when the last key is
  // read.
  void viewHelp(const std::vector<uint16_t>& keys) {
    for (uint16_t k : keys) fake.keyboard.pushKey(k);
    // The closing Esc is added here, so callers pass just the keys that move the view, and an
    // empty list shows the view as it opens.
    fake.keyboard.pushKey(ui::key::kEsc);
    fake.keyboard.beforeRead = [&] {
      // One key left means that the Esc is about to be read and all the moves are done. The copy
      // has to be made now, since the viewer puts the old screen back when it closes.
      if (fake.keyboard.remaining() == 1) view = fake.screen.cells();
    };
    ASSERT_TRUE(runCommand(logger, "HELP"));
    // Removes the hook, so that keys read later in the same test do not overwrite the view.
    fake.keyboard.beforeRead = nullptr;
  }
  std::string viewText(int line) const {
    std::string s;
    for (int x = 6; x <= 75; ++x) s += static_cast<char>(view[line * 80 + x].ch);
    return s;
  }
  // A help line as the view shows it, padded to the view's width.
  static std::string shownLine(int n) {
    // Help lines are numbered from 1, the array from 0. The padding needs lines of at most 70
    // characters, or 70 - size would wrap around; HasTheExactBytesOfItsLines checks that limit.
    std::string s(kHelpText[n - 1]);
    return s + std::string(70 - s.size(), ' ');
  }
  uint8_t viewAttr(int line) const { return view[line * 80 + 6].attr; }
  std::array<platform::Cell, 80 * 25> view;
};

TEST(HelpText, HasTheExactBytesOfItsLines) {
  const struct {
    int line;
    std::string_view text;
  } lines[] = {
      {1, "  C O M M A N D S                  PAGE 1          ESC,PgUp,PgDn,\x18,\x19"},
      {2, " ================="},
      {7, "CQCQnn          -  F1 (CQ) loop ON/OFF(nn = delay;default = 3sec)"},
      {18, "Command QRQnn sets CW-acceleriation speed for \"+\" marked parts"},
      {19, "of the CW buffers. Command CQCQnn enable/disable F1 loop with nn "},
      {24, "(i.e.  SAC99.RES)"},
      {25, " K E Y S                        PAGE 2          ESC,PgUp,PgDn,\x18,\x19"},
      {26, " ========="},
      {31, "Ctr-ArR,Ctr_ArL    -  CW speed UP / DOWN by 2 LPM"},
      {54, "+ (at line end)    -  write QSO + send F3"},
      {55, ""},
  };
  for (const auto& l : lines) EXPECT_EQ(kHelpText[l.line - 1], l.text) << l.line;
  for (std::string_view line : kHelpText) EXPECT_LE(line.size(), 70u) << line;
}

TEST_F(HelpTest, ShowsTheFirst23LinesInWhiteAndYellow) {
  viewHelp({});
  for (int i = 1; i <= 23; ++i) EXPECT_EQ(viewText(i), shownLine(i)) << i;
  EXPECT_EQ(viewAttr(1), 0x1F);
  EXPECT_EQ(viewAttr(3), 0x1E);
  EXPECT_EQ(view[0 * 80 + 35].ch, ' ');  // the title " H E L P " on the frame
  EXPECT_EQ(view[0 * 80 + 36].ch, 'H');
}

// The text's last 23 lines.
constexpr int kLastFirstLine = kHelpLineCount - 22;

TEST_F(HelpTest, PgDnTwiceShowsTheLast23Lines) {
  viewHelp({ui::key::kPgDn, ui::key::kPgDn});
  // Maps the view's lines to the end of the text: i = 1 gives kLastFirstLine and i = 23 gives
  // kHelpLineCount.
  for (int i = 1; i <= 23; ++i) EXPECT_EQ(viewText(i), shownLine(kLastFirstLine - 1 + i)) << i;
  EXPECT_EQ(viewText(23), shownLine(kHelpLineCount));
}

struct HelpMoveCase {
  std::vector<uint16_t> keys;
  // Number, from 1, of the help line expected at the top of the view.
  int firstLine;
};

class HelpMoveTest : public HelpTest, public ::testing::WithParamInterface<HelpMoveCase> {};

// The top line is enough here, because the tests above compare all 23 lines of a view.
TEST_P(HelpMoveTest, MovesTheViewWithinTheText) {
  viewHelp(GetParam().keys);
  EXPECT_EQ(viewText(1), shownLine(GetParam().firstLine));
}

using namespace ui::key;
INSTANTIATE_TEST_SUITE_P(
    Keys, HelpMoveTest,
    ::testing::Values(
        HelpMoveCase{{kUp}, 1}, HelpMoveCase{{kDown}, 2}, HelpMoveCase{{kDown, kDown, kUp}, 2},
        HelpMoveCase{{kPgDn}, 24}, HelpMoveCase{{kPgDn, kPgDn, kPgDn}, kLastFirstLine},
        HelpMoveCase{{kPgDn, kPgUp}, 1}, HelpMoveCase{{kDown, kDown, kPgDn, kPgUp}, 3},
        HelpMoveCase{{kPgDn, kPgDn, kUp, kPgUp}, kLastFirstLine - 24},
        HelpMoveCase{{kPgDn, kPgDn, kDown}, kLastFirstLine}, HelpMoveCase{{'x', kDown}, 2}));

// Closing must restore cells, window and cursor shape. The second visit shows that the viewer does
// not remember the page it was left on.
TEST_F(HelpTest, StartsOnLineOneAgainAndRestoresTheScreen) {
  const auto before = fake.screen.cells();
  viewHelp({kPgDn});
  EXPECT_EQ(fake.screen.cells(), before);
  EXPECT_EQ(logger.ui.openWindowCount(), 0u);
  EXPECT_EQ(fake.screen.window(), kLogWindow);
  EXPECT_EQ(fake.screen.cursorShape(), (platform::CursorShape{30, 31}));
  viewHelp({});
  EXPECT_EQ(viewText(1), shownLine(1));
}

// ---------------------------------------------------------------------------
// MULT and LIST.

TEST_F(CommandsTest, MultListsTheBandsMultipliersInKeyOrder) {
  const char* mults[] = {"SM5", "LA1", "OH2", "TF3", "TN1", "OZ7", "JW0"};
  // The slots are filled out of order, so the order on the screen must come from the listing: JW0
  // is stored last and shown first. Index 4 is the 20 m band, as the title confirms.
  for (int i = 0; i < 7; ++i) logger.scoring.workedMults[4][i] = mults[i];
  ASSERT_TRUE(runCommand(logger, "MULT"));
  EXPECT_EQ(screenText(1, 20, 60),
            std::string(19, ' ') + "MULTIPLIERS WKD (20 m)" + std::string(19, ' '));
  EXPECT_EQ(screenText(1, 21, 28), "JW0 LA1 OH2 OZ7 SM5 TF3 (7) ");
  EXPECT_EQ(attrAt(1, 21), 0x71);
  // The corner cells show the extent of the list area: columns 1 to 60, down to row 25.
  EXPECT_EQ(attrAt(60, 25), 0x71);
  EXPECT_NE(attrAt(61, 25), 0x71);
  EXPECT_EQ(fake.screen.window(), kLogWindow);
  EXPECT_EQ(fake.screen.attr(), kLogWindowAttr);
}

TEST_F(CommandsTest, MultPausesBeforeThe53rdText) {
  int slot = 0;
  // Five first letters times twelve second letters fill exactly 60 slots, from LA1 to PL1.
  for (char area : std::string("LMNOP"))
    for (char second : std::string("ABCDEFGHIJKL"))
      if (slot < 60) logger.scoring.workedMults[4][slot++] = std::string{area, second, '1'};
  std::string shown;
  // The rows are joined while the command waits for its key, because the list goes on after it and
  // the arrow can be seen just at that moment.
  fake.keyboard.beforeRead = [&] {
    shown = fake.screen.rowText(21, 1, 60) + fake.screen.rowText(22, 1, 60) +
            fake.screen.rowText(23, 1, 60) + fake.screen.rowText(24, 1, 60);
  };
  fake.keyboard.type("k");
  runCommand(logger, "MULT");
  // Nothing left in the queue proves that the pause really took the key.
  EXPECT_EQ(fake.keyboard.remaining(), 0u);
  // 52 texts of four characters, then the arrow.
  EXPECT_EQ(shown.substr(52 * 4, 5), " --> ");
  EXPECT_EQ(shown.substr(0, 4), "LA1 ");
  // After the key the list goes on to its end, where the last text is followed by the count.
  EXPECT_NE(screenText(1, 25, 60).find("PL1 (60)"), std::string::npos);
}

// Twenty entries make one page of 18 and one of 2. The comment line at the top of the file takes
// no row on the page.
TEST_F(CommandsTest, ListShowsThePrefixFile18LinesAPage) {
  std::string file = "# comment\r\n";
  for (int i = 0; i < 20; ++i)
    file += "L" + std::string(1, 'A' + i) + "  LX" + std::to_string(i % 10) + ",\r\n";
  dir.write("KALMOCTY.DAT", file);
  std::vector<std::array<platform::Cell, 80 * 25>> pages;
  // Copies the screen at each key wait, so pages[0] is the full first page and pages[1] the rest.
  fake.keyboard.beforeRead = [&] { pages.push_back(fake.screen.cells()); };
  fake.keyboard.type("ab");
  ASSERT_TRUE(runCommand(logger, "LIST"));
  ASSERT_EQ(pages.size(), 2u);
  auto text = [&](int page, int row) {
    std::string s;
    for (int x = 16; x <= 64; ++x) s += static_cast<char>(pages[page][(row - 1) * 80 + x - 1].ch);
    // Trims the blanks at the end. For an empty row find_last_not_of gives npos, and npos + 1
    // wraps to 0, so the result is an empty string.
    return s.substr(0, s.find_last_not_of(' ') + 1);
  };
  EXPECT_EQ(text(0, 7), "  LA  LX0,");
  EXPECT_EQ(text(0, 24), "  LR  LX7,");
  EXPECT_EQ(text(1, 7), "  LS  LX8,");
  EXPECT_EQ(text(1, 8), "  LT  LX9,");
  EXPECT_EQ(text(1, 9), "");
  // Masking with 0x0F compares the character colour and leaves the background out. Column 18 is
  // the first letter of the prefix, column 20 the first cell behind it, where the colour has
  // changed.
  EXPECT_EQ(pages[0][(7 - 1) * 80 + 18 - 1].attr & 0x0F, 12);
  EXPECT_EQ(pages[0][(7 - 1) * 80 + 20 - 1].attr & 0x0F, 15);
  EXPECT_EQ(logger.ui.openWindowCount(), 0u);
}

// Exactly 18 lines is the edge case: the full page waits for a key, and the end of the file waits
// again although no entry is left to show, so two keys are needed.
TEST_F(CommandsTest, ListWaitsAfterAFullPageAndAgainAtTheEnd) {
  std::string file;
  for (int i = 0; i < 18; ++i) file += "L" + std::string(1, 'A' + i) + "  LX1,\r\n";
  dir.write("KALMOCTY.DAT", file);
  std::vector<std::string> lastRows;  // row 24 of the window at each key wait
  fake.keyboard.beforeRead = [&] { lastRows.push_back(fake.screen.rowText(24, 16, 25)); };
  fake.keyboard.type("ab");
  ASSERT_TRUE(runCommand(logger, "LIST"));
  EXPECT_EQ(fake.keyboard.remaining(), 0u);
  ASSERT_EQ(lastRows.size(), 2u);
  EXPECT_EQ(lastRows[0], "  LR  LX1,");
  EXPECT_EQ(lastRows[1], std::string(10, ' '));  // the page was cleared
  EXPECT_EQ(logger.ui.openWindowCount(), 0u);
}

// ---------------------------------------------------------------------------
// Commands that open a window of other work and close it again.

struct WindowCase {
  const char* text;
  const char* title;  // seen while the window waits for its key
  uint16_t key;       // the key that ends it
};

class WindowCommandTest : public CommandsTest, public ::testing::WithParamInterface<WindowCase> {};

// Collects all 25 rows when the window waits, looks for the title in them, and then demands the
// earlier screen back cell for cell.
TEST_P(WindowCommandTest, OpensItsWindowAndGivesTheScreenBack) {
  std::string seen;
  fake.keyboard.beforeRead = [&] {
    for (int y = 1; y <= 25; ++y) seen += fake.screen.rowText(y) + "\n";
  };
  // One key is queued, so a command that asked for a second would run out of keys and fail.
  fake.keyboard.pushKey(GetParam().key);
  const auto before = fake.screen.cells();
  ASSERT_TRUE(runCommand(logger, GetParam().text));
  EXPECT_NE(seen.find(GetParam().title), std::string::npos);
  EXPECT_EQ(logger.ui.openWindowCount(), 0u);
  EXPECT_EQ(fake.screen.cells(), before);
  EXPECT_EQ(fake.screen.window(), kLogWindow);
}

// QSO/H is ended by an ordinary key; the clock question and the help viewer are left with Esc.
INSTANTIATE_TEST_SUITE_P(Commands, WindowCommandTest,
                         ::testing::Values(WindowCase{"QSO/H", " QSOs in HOUR ", 'x'},
                                           WindowCase{"TIME", " GMT OK? ", ui::key::kEsc},
                                           WindowCase{"HELP", " H E L P ", ui::key::kEsc}));

// ---------------------------------------------------------------------------
// QUIT, and a call that begins like a command.

TEST_F(CommandsTest, QuitAsksAndAnsweringNoGoesOn) {
  // The result is true for both answers, since it says that the text was a command. The answer
  // itself is found in quitConfirmed.
  fake.keyboard.type("N");
  EXPECT_TRUE(runCommand(logger, "QUIT"));
  EXPECT_FALSE(logger.desk.quitConfirmed);
}

TEST_F(CommandsTest, QuitConfirmedEndsTheCycle) {
  fake.keyboard.type("Y");
  EXPECT_TRUE(runCommand(logger, "QUIT"));
  EXPECT_TRUE(logger.desk.quitConfirmed);
}

TEST_F(CommandsTest, ACallThatBeginsWithCqcqNeverReachesTheLog) {
  fake.keyboard.type("CQCQ7AB\r");
  // The cycle has no end of its own here; running out of keys is the expected way out, after the
  // command has been handled.
  EXPECT_THROW(entryCycle(logger), testing_support::NoMoreKeys);
  // Still 21, the entry line after the fixture's twenty QSOs, and its call has been emptied.
  EXPECT_EQ(logger.log.nextFreeIndex, 21);
  EXPECT_EQ(logger.log[21].call.str(), "");
  EXPECT_TRUE(keyer().cqLoopOn);
  // The delay is characters 5-6, "7A": not a number.
  EXPECT_EQ(keyer().cqLoopDelay, 60);
}

}  // namespace
}  // namespace kalmo
