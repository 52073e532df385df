/*
 * Drives the new contest screen with scripted keys and checks what it leaves behind: the drawn
 * screen, the logger's parameters and the lines of TEST.PAR. A test binds ports first, since they
 * decide the port menu, then queues its keys, and only then runs the screen, which reads the whole
 * script in one call. A copy of the screen is kept at each key read, so menus that are gone by the
 * end can still be examined. The parameterized cases send different menu keys through the same
 * form and compare four lines of the file.
 */
#include "lifecycle/new_contest_screen.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "desk/logger_fixture.h"
#include "desk/parameter_file.h"
#include "platform/files.h"
#include "support/fake_rig.h"
#include "ui/ui.h"

namespace kalmo {
namespace {

using namespace std::string_literals;

class NewContestScreenTest : public LoggerTest {
 protected:
  NewContestScreenTest() {
    fake.screen.setWindow(1, 1, 80, 25);
    // Runs before the key is taken, so snapshots[n] is the screen as it stood when the n-th key,
    // counted from 0, was about to be read.
    fake.keyboard.beforeRead = [this] { snapshots.push_back(fake.screen); };
  }

  // Binds the first com serial and the first lpt parallel ports and leaves the others untouched; a
  // second call with smaller counts would not unbind any.
  void bindPorts(int com, int lpt) {
    for (int i = 0; i < com; ++i) fake.ports.com[i].device = "/dev/ttyS" + std::to_string(i);
    for (int i = 0; i < lpt; ++i) fake.ports.lpt[i].device = "/dev/parport" + std::to_string(i);
  }

  // Takes a std::string so that a NUL inside the text survives: an arrow key is typed as two
  // characters, 0 and its scan code.
  void type(const std::string& text) { fake.keyboard.type(text); }
  void key(uint16_t code) { fake.keyboard.pushKey(code); }
  void enter() { key(ui::key::kEnter); }
  // Ctrl-Enter after the keys so far, and the screen run over them.
  void acceptAndRun() {
    key(ui::key::kCtrlEnter);
    EXPECT_TRUE(newContestScreen(logger));
  }

  // Keys that fill the form: the call, a key string for each menu (hot keys
  // followed by Enter or Esc), the three addresses.
  void fillForm(const std::string& call, const std::string& mode, const std::string& location,
                const std::string& category, const std::string& port) {
    type(call);
    enter();
    type(mode);
    type(location);
    type("JOHN\r");
    type("STREET 1\r");
    // The portable address stays empty, which gives the blank fifth line of the file.
    type("\r");
    type(category);
    type(port);
  }

  // The first screen seen while a key was read whose row shows text at column x.
  const platform::Screen* screenShowing(int x, int y, const std::string& text) const {
    // rowText takes the row first and includes its last column, hence the -1. The result points
    // into snapshots, so it holds only until another key read adds a copy; look it up after the
    // screen has run.
    for (const auto& s : snapshots)
      if (s.rowText(y, x, x + static_cast<int>(text.size()) - 1) == text) return &s;
    return nullptr;
  }

  // Indexes count from 0: the call is at 0, the mode at 1, the category at 5, the port at 6 and
  // the location at 19.
  std::vector<std::string> fileLines() const {
    return platform::files::splitLines(dir.read("TEST.PAR"));
  }

  std::vector<platform::Screen> snapshots;
};

TEST_F(NewContestScreenTest, AcceptedScreenWritesTheParameterFile) {
  bindPorts(2, 1);
  fillForm("sm5abc", "\r", "\r", "\r", "\r");
  acceptAndRun();
  // Enter alone takes the port menu's start line, here the second, COM2: 0x2F8 + 4 is 764 in
  // decimal.
  EXPECT_EQ(dir.read("TEST.PAR"),
            "SM5ABC\r\nCW \r\nJOHN\r\nSTREET 1\r\n\r\nSINGLE-SINGLE\r\n764\r\n"
            "CQ TEST  SM5ABC  SM5ABC\r\n%2 %3\r\nTU  SM5ABC\r\nSM5ABC\r\n%1\r\n"
            "QRZ ? SM5ABC\r\nRST?\r\n?\r\nSRI QSO B4 \r\n%1#### %2 %3\r\n0\r\n0\r\n1\r\n");
  EXPECT_EQ(logger.desk.currentMode, Mode::kCw);
  // No key left over shows that each field and menu took just the keys meant for it.
  EXPECT_EQ(fake.keyboard.remaining(), 0u);
}

TEST_F(NewContestScreenTest, ScreenIsDrawnAsTheFormWithTheChosenValues) {
  bindPorts(1, 1);
  fillForm("sm5abc", "2\r", "2\r", "3\r", "\r");
  acceptAndRun();
  const platform::Screen& s = fake.screen;
  // cell takes column then row, while rowText takes row then column; both count from 1.
  EXPECT_EQ(s.cell(1, 1), (platform::Cell{0xC9, 0x01}));
  EXPECT_EQ(s.cell(79, 21), (platform::Cell{0xBC, 0x01}));
  EXPECT_EQ(s.rowText(3, 1, 79), "\xCC" + std::string(77, '\xCD') + "\xB9");
  EXPECT_EQ(s.cell(79, 3).attr, 0x01);
  EXPECT_EQ(s.rowText(2, 12, 39), "TARVO (WW users)  ver. 4.02\xE1");
  EXPECT_EQ(s.cell(12, 2).attr, 0x0B);
  const std::vector<std::string> labels = {
      "C  A  L  L      :", "MODE            :", "LOCATION        :", "OPERATOR        :",
      "HOME ADRESS     :", "PORTABLE ADRESS :", "C L A S S       :"};
  for (int i = 0; i < 7; ++i) {
    EXPECT_EQ(s.rowText(5 + 2 * i, 5, 21), labels[i]);
    EXPECT_EQ(s.cell(5, 5 + 2 * i).attr, 0x0F);
  }
  EXPECT_EQ(s.rowText(5, 26, 31), "SM5ABC");
  EXPECT_EQ(s.cell(26, 5).attr, 0x07);
  EXPECT_EQ(s.rowText(7, 26, 28), "SSB");
  EXPECT_EQ(s.rowText(9, 26, 28), "DX ");
  EXPECT_EQ(s.rowText(11, 26, 29), "JOHN");
  // The category is padded to 13 columns, the length of SINGLE-SINGLE, so the prompt starts at
  // column 39.
  EXPECT_EQ(s.rowText(17, 26, 61), "SWL          Ctrl/Enter to accept...");
  EXPECT_EQ(s.rowText(20, 5, 39), "FILE NAME  :  TEST.LOG  &  TEST.PAR");
  EXPECT_EQ(s.cell(5, 20).attr, 0x0C);
  // The one-port-each machine starts the port menu on its second line.
  EXPECT_EQ(logger.params.keyingPort, 0x378 + 2);
  EXPECT_EQ(logger.params.location, Location::kDx);
  EXPECT_EQ(logger.params.category, "SWL");
  EXPECT_EQ(logger.desk.currentMode, Mode::kSsb);
}

// The first four strings are the keys for each menu, the last four the file lines they must lead
// to.
struct MenuCase {
  const char* name;
  std::string mode, location, category, port;
  std::string modeText, locationLine, categoryLine, portLine;
};

class NewContestMenuTest : public NewContestScreenTest,
                           public ::testing::WithParamInterface<MenuCase> {};

TEST_P(NewContestMenuTest, MenuKeysChooseTheirLines) {
  const MenuCase& c = GetParam();
  bindPorts(2, 1);
  fillForm("SM5ABC", c.mode, c.location, c.category, c.port);
  acceptAndRun();
  const std::vector<std::string> lines = fileLines();
  // Must stop the test on a short file, because index 19 is read below.
  ASSERT_EQ(lines.size(), 20u);
  EXPECT_EQ(lines[1], c.modeText);
  EXPECT_EQ(lines[19], c.locationLine);
  EXPECT_EQ(lines[5], c.categoryLine);
  EXPECT_EQ(lines[6], c.portLine);
}

const std::string kEscKey = "\x1B";

// The s suffix keeps the leading NUL of the arrow keys, which a plain literal would end at. In the
// arrow case two Downs on the two-line location menu give 2, so the bar stops at the end and does
// not wrap; one Up in the port menu goes from COM2 to COM1, 0x3F8 + 4 = 1020.
INSTANTIATE_TEST_SUITE_P(
    Menus, NewContestMenuTest,
    ::testing::Values(
        MenuCase{"EnterOnStartLines", "\r", "\r", "\r", "\r", "CW ", "1", "SINGLE-SINGLE", "764"},
        MenuCase{"EscGivesTheStartLines", kEscKey, kEscKey, kEscKey, kEscKey, "CW ", "1",
                 "SINGLE-SINGLE", "764"},
        MenuCase{"EscAfterMovingStillGivesTheStartLines", "2" + kEscKey, "2" + kEscKey,
                 "3" + kEscKey, "3" + kEscKey, "CW ", "1", "SINGLE-SINGLE", "764"},
        MenuCase{"HotKeysMoveAndEnterChooses", "2\r", "2\r", "2\r", "3\r", "SSB", "2",
                 "MULTI-SINGLE", "890"},
        MenuCase{"HotKeyBeyondTheListIsIgnored", "3\r", "9\r", "5\r", "7\r", "CW ", "1",
                 "SINGLE-SINGLE", "764"},
        MenuCase{"MultiMultiForAStationOfSeveralTransmitters", "\r", "\r", "4\r", "\r", "CW ", "1",
                 "MULTI-MULTI", "764"},
        MenuCase{"ArrowsMoveTheBar", "\x00\x50\r"s, "\x00\x50\x00\x50\r"s, "\x00\x50\x00\x50\r"s,
                 "\x00\x48\r"s, "SSB", "2", "SWL", "1020"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(NewContestScreenTest, PortMenuListsSerialPortsFirstAndStartsOnTheSecondLine) {
  bindPorts(2, 1);
  fillForm("SM5ABC", "\r", "\r", "\r", "3\r");
  acceptAndRun();
  const platform::Screen* menu = screenShowing(61, 11, "1. COM1");
  ASSERT_NE(menu, nullptr);
  EXPECT_EQ(menu->rowText(10, 57, 73), "\xC9\xCD\xCD\xCD CW PORT \xCD\xCD\xCD\xBB");
  EXPECT_EQ(menu->rowText(12, 61, 67), "2. COM2");
  EXPECT_EQ(menu->rowText(13, 61, 67), "3. LPT1");
  // The frame's lower left corner right under the third entry shows that the list ends there.
  EXPECT_EQ(menu->rowText(14, 57, 57), "\xC8");
  // The bar stands on the second line.
  EXPECT_NE(menu->cell(61, 12).attr, menu->cell(61, 11).attr);
  EXPECT_EQ(logger.params.keyingPort, 0x378 + 2);
}

TEST_F(NewContestScreenTest, OnePortIsTheOnlyChoiceAndTheMenuStartsOnIt) {
  bindPorts(1, 0);
  // Both Downs have nowhere to go, and Esc then gives the start line, which with a single entry is
  // the first.
  fillForm("SM5ABC", "\r", "\r", "\r", "\x00\x50\x00\x50"s + kEscKey);
  acceptAndRun();
  const platform::Screen* menu = screenShowing(61, 11, "1. COM1");
  ASSERT_NE(menu, nullptr);
  EXPECT_EQ(menu->rowText(12, 57, 57), "\xC8");
  EXPECT_EQ(logger.params.keyingPort, 0x3F8 + 4);
}

TEST_F(NewContestScreenTest, WithARadioTheMenuOffersKeyingThroughItAfterThePorts) {
  testing_support::FakeRig rig;
  // Only the address is stored, so rig has to be alive while the screen runs.
  fake.platform.rig = &rig;
  bindPorts(1, 1);
  fillForm("SM5ABC", "\r", "\r", "\r", "3\r");
  acceptAndRun();
  const platform::Screen* menu = screenShowing(61, 11, "1. COM1");
  ASSERT_NE(menu, nullptr);
  EXPECT_EQ(menu->rowText(12, 61, 67), "2. LPT1");
  EXPECT_EQ(menu->rowText(13, 61, 66), "3. RIG");
  EXPECT_EQ(logger.params.keyingPort, kRigKeyingPort);
  EXPECT_EQ(fileLines()[6], "1");
}

TEST_F(NewContestScreenTest, MachineWithoutPortsOffersNoneAndKeysNoPort) {
  bindPorts(0, 0);
  fillForm("SM5ABC", "\r", "\r", "\r", "1\r");
  acceptAndRun();
  const platform::Screen* menu = screenShowing(61, 11, "1. NONE");
  ASSERT_NE(menu, nullptr);
  EXPECT_EQ(menu->rowText(12, 57, 57), "\xC8");
  EXPECT_EQ(fileLines()[6], "0");
}

TEST_F(NewContestScreenTest, AnyOtherKeyShowsTheScreenAgainWithTheTypedFieldsKept) {
  bindPorts(2, 1);
  fillForm("sm5abc", "2\r", "2\r", "2\r", "\r");
  type("x");
  // Has to be taken before the second round is queued. The first round is 30 keys, so
  // snapshots[30] is the screen at the first read of the second.
  const size_t firstRoundKeys = fake.keyboard.remaining();
  // The second round: the fields are left as they are, the menus start on
  // their first lines again.
  type("\r\r\r\r\r\r\r\r");
  acceptAndRun();
  const std::vector<std::string> lines = fileLines();
  EXPECT_EQ(lines[0], "SM5ABC");
  EXPECT_EQ(lines[1], "CW ");
  EXPECT_EQ(lines[2], "JOHN");
  EXPECT_EQ(lines[3], "STREET 1");
  EXPECT_EQ(lines[5], "SINGLE-SINGLE");
  EXPECT_EQ(lines[19], "1");
  // The screen of the second round is drawn anew: while its call field is
  // edited, the call is in its field and the later fields are still empty.
  ASSERT_GT(snapshots.size(), firstRoundKeys);
  const platform::Screen& again = snapshots[firstRoundKeys];
  EXPECT_EQ(again.rowText(5, 26, 31), "SM5ABC");
  EXPECT_EQ(again.rowText(7, 26, 28), "   ");
  EXPECT_EQ(again.rowText(11, 26, 29), "    ");
  EXPECT_EQ(again.rowText(17, 26, 38), std::string(13, ' '));
  EXPECT_EQ(fake.screen.rowText(11, 26, 29), "JOHN");
}

TEST_F(NewContestScreenTest, AddressFieldsAreLeftOnlyWithEnterOrDown) {
  bindPorts(2, 1);
  type("SM5ABC\r\r\r");
  // Tab does not move on to the next field: the text typed after it replaces JO, leaving HN. Up
  // does not leave the field either, so the Enter below still belongs to it.
  type("JO\tHN");
  key(ui::key::kUp);
  enter();
  type("HOME");
  key(ui::key::kDown);
  // Here Tab does end the field, so the two Enters that follow go to the category and port menus.
  type("PORTABLE\t");
  type("\r\r");
  acceptAndRun();
  EXPECT_EQ(logger.params.operatorName, "HN");
  EXPECT_EQ(logger.params.homeAddress, "HOME");
  EXPECT_EQ(logger.params.portableAddress, "PORTABLE");
  EXPECT_EQ(fake.keyboard.remaining(), 0u);
}

// Esc in any text field, or at "Ctrl/Enter to accept...", leaves the screen
// with nothing written; the menus keep their choice on Esc.
TEST_F(NewContestScreenTest, EscLeavesWithoutWritingTheParameterFile) {
  const char* const before[] = {
      "",                                // in the call
      "SM5ABC\r\r\r",                    // in the operator's name
      "SM5ABC\r\r\rJOHN\r",              // in the home address
      "SM5ABC\r\r\rJOHN\rHOME\r",        // in the portable address
      "SM5ABC\r\r\rJOHN\rHOME\r\r\r\r",  // at Ctrl/Enter to accept
  };
  for (const char* keys : before) {
    SCOPED_TRACE(testing::PrintToString(std::string(keys)));
    bindPorts(2, 1);
    type(keys);
    key(ui::key::kEsc);
    EXPECT_FALSE(newContestScreen(logger));
    // A leftover key would be read by the next pass, which uses the same keyboard and logger.
    EXPECT_EQ(fake.keyboard.remaining(), 0u);
    EXPECT_FALSE(dir.exists("TEST.PAR"));
  }
}

TEST_F(NewContestScreenTest, DefaultMessagesOfAFourteenCharacterCallAreCutTo35) {
  bindPorts(2, 1);
  // Fifteen characters are typed and the field keeps 14, dropping the L.
  fillForm("SM5ABCDEFGHIJKL", "\r", "\r", "\r", "\r");
  acceptAndRun();
  const ContestParameters& p = logger.params;
  EXPECT_EQ(p.stationCall, "SM5ABCDEFGHIJK");
  EXPECT_EQ(p.cwMessages[1], "CQ TEST  SM5ABCDEFGHIJK  SM5ABCDEFG");
  EXPECT_EQ(p.cwMessages[1].size(), 35u);
  EXPECT_EQ(p.cwMessages[3], "TU  SM5ABCDEFGHIJK");
  EXPECT_EQ(p.cwMessages[4], "SM5ABCDEFGHIJK");
  EXPECT_EQ(p.cwMessages[6], "QRZ ? SM5ABCDEFGHIJK");
  EXPECT_EQ(p.cwMessages[10], "%1#### %2 %3");
}

TEST_F(NewContestScreenTest, NewContestStartsWithNoOperatingTimeAndNoAcceleration) {
  bindPorts(2, 1);
  // Values left from an earlier contest; unless the screen resets them, 999 or 7 would show up in
  // the two lines checked below.
  logger.params.operatingTicks = 999;
  logger.params.cwAccelSpeed = 7;
  fillForm("SM5ABC", "\r", "\r", "\r", "\r");
  acceptAndRun();
  EXPECT_EQ(fileLines()[17], "0");
  EXPECT_EQ(fileLines()[18], "0");
}

}  // namespace
}  // namespace kalmo
