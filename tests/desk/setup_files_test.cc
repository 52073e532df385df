/*
 * Runs the reading, saving and choosing of setup files against the fixture's fake keyboard, screen
 * and directory. A test puts settings or files in place, queues the keys, and only then calls the
 * function under test, which takes its keys from that queue. Results are checked in three places:
 * the files in the directory, the logger's settings turned back into text by setupFileText, and
 * the cells, window and cursor of the screen. Comparing whole setup texts means that a single lost
 * or altered setting fails a test.
 */
#include "desk/setup_files.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "desk/header_panel.h"
#include "desk/scoring_fixture.h"
#include "keyer/setup_text.h"
#include "platform/files.h"
#include "support/setup_texts.h"
#include "ui/ui.h"

namespace kalmo {
namespace {

using testing_support::kOperatorSetup;
using testing_support::kStartSetup;

class SetupFileTest : public DeskTest {
 protected:
  // The log window is selected before each test so that a function which opens windows of its own
  // has a known window to return to.
  SetupFileTest() { selectLogWindow(logger); }

  // Changes the settings without going through a file, so in the save tests the only files found
  // are those the save itself wrote.
  void apply(std::string_view setup) {
    applySetupText(logger.keyer, logger.params.cwAccelSpeed, setup);
  }

  void press(std::initializer_list<uint16_t> keys) {
    for (uint16_t k : keys) fake.keyboard.pushKey(k);
  }
};

TEST_F(SetupFileTest, RoundTripIsByteForByte) {
  dir.write("OP1.SET", kOperatorSetup);
  readSetupFile(logger, "OP1.SET");
  writeSetupFile(logger, "COPY.SET");
  EXPECT_EQ(dir.read("COPY.SET"), kOperatorSetup);
}

TEST_F(SetupFileTest, DefaultSetupIsReadWhenItExists) {
  // An untouched logger gives kStartSetup as its text, so the first comparison shows that a
  // missing file leaves the settings alone.
  loadDefaultSetup(logger);  // no file: nothing happens
  EXPECT_EQ(setupFileText(logger), kStartSetup);
  // The lower-case name has to be found too; the Ctrl-D test below reads the file back in
  // capitals.
  dir.write("default.set", kOperatorSetup);
  loadDefaultSetup(logger);
  EXPECT_EQ(setupFileText(logger), kOperatorSetup);
}

TEST_F(SetupFileTest, CtrlDWritesDefaultSetupAndSaysSo) {
  apply(kOperatorSetup);
  // The cursor is put at a chosen spot first, so the checks at the end can tell that the message
  // left window and cursor as they were.
  fake.screen.gotoXY(14, 3);
  saveDefaultSetup(logger);
  EXPECT_EQ(dir.read("DEFAULT.SET"), kOperatorSetup);
  EXPECT_EQ(fake.screen.rowText(20, 14, 49), "  START SETUP SAVED -> DEFAULT.SET  ");
  EXPECT_EQ(fake.screen.window(), kLogWindow);
  EXPECT_EQ(fake.screen.whereX(), 14);
  EXPECT_EQ(fake.screen.whereY(), 3);
}

struct OperatorCase {
  const char* typed;
  const char* file;  // empty: nothing written
};

class SaveOperatorTest : public SetupFileTest,
                         public ::testing::WithParamInterface<OperatorCase> {};

TEST_P(SaveOperatorTest, CtrlSWritesTheOperatorsFile) {
  apply(kOperatorSetup);
  const auto screenBefore = fake.screen.cells();
  std::vector<std::string> prompts;
  // The prompt is gone again when saveOperatorSetup returns, so it is caught at the key reads. The
  // front entry is the prompt before anything was typed.
  fake.keyboard.beforeRead = [&] { prompts.push_back(fake.screen.rowText(4, 46, 58)); };
  fake.keyboard.type(GetParam().typed);
  press({ui::key::kEnter});
  saveOperatorSetup(logger);
  ASSERT_FALSE(prompts.empty());
  EXPECT_EQ(prompts.front(), " OPERATOR :  ");
  EXPECT_EQ(fake.screen.cells(), screenBefore);
  EXPECT_EQ(logger.ui.openWindowCount(), 0u);
  // Listing the whole directory also catches a file saved under an unexpected name.
  const std::vector<std::string> files =
      platform::files::listMatching(logger.platform.files, "*.*");
  if (std::string(GetParam().file).empty()) {
    EXPECT_TRUE(files.empty());
  } else {
    ASSERT_EQ(files, std::vector<std::string>{GetParam().file});
    EXPECT_EQ(dir.read(GetParam().file), kOperatorSetup);
  }
}

// The typed name keeps its case and is cut to eight characters, so OPERATOR12 becomes
// OPERATOR.SET. A dot, a blank or an empty answer writes no file.
INSTANTIATE_TEST_SUITE_P(Names, SaveOperatorTest,
                         ::testing::Values(OperatorCase{"OP1", "OP1.SET"},
                                           OperatorCase{"op2", "op2.SET"},
                                           OperatorCase{"OPERATOR12", "OPERATOR.SET"},
                                           OperatorCase{"OP.1", ""}, OperatorCase{"", ""},
                                           OperatorCase{"OP 1", ""}));

class LoadOperatorTest : public SetupFileTest {
 protected:
  void drawHeader() { showHeaderPanel(logger, "LPT1", "DEFAULT.SET"); }
  std::string headerRow(int row) const { return fake.screen.rowText(row, 2, 60); }
};

// With nothing to choose from, the load has to return without a menu and without moving the
// cursor.
TEST_F(LoadOperatorTest, WithoutSetupFilesNothingHappens) {
  drawHeader();
  fake.screen.gotoXY(20, 4);
  const auto before = fake.screen.cells();
  loadOperatorSetup(logger);
  EXPECT_EQ(fake.screen.cells(), before);
  EXPECT_EQ(fake.screen.whereX(), 20);
  EXPECT_EQ(fake.keyboard.remaining(), 0u);
}

TEST_F(LoadOperatorTest, ChosenFileIsLoadedAndShownInTheHeader) {
  dir.write("OP1.SET", kOperatorSetup);
  drawHeader();
  fake.screen.gotoXY(20, 4);
  std::vector<std::string> menu;
  fake.keyboard.beforeRead = [&] {
    menu.push_back(fake.screen.rowText(2, 57, 78) + "|" + fake.screen.rowText(3, 57, 78) + "|" +
                   fake.screen.rowText(4, 57, 78));
  };
  press({ui::key::kEnter});
  loadOperatorSetup(logger);
  // One read means that Enter alone took the first file, with no further question.
  ASSERT_EQ(menu.size(), 1u);
  const std::string edge(4, '\xCD');
  // The menu is 22 columns wide, 57 to 78: the title line is 1 + 4 + 12 + 4 + 1 characters, and
  // the file line shows the name without its extension.
  EXPECT_EQ(menu[0], "\xC9" + edge + " LOAD SETUP " + edge + "\xBB|\xBA     A.  OP1" +
                         std::string(8, ' ') + "\xBA|\xC8" + std::string(20, '\xCD') + "\xBC");
  EXPECT_EQ(setupFileText(logger), kOperatorSetup);
  EXPECT_EQ(logger.setup.setupName, "OP1.SET");
  EXPECT_EQ(fake.screen.rowText(8, 6, 30), "S E T U P :   OP1.SET    ");
  EXPECT_EQ(fake.screen.rowText(8, 34, 52), "F1 LOOP   :  ON 3 s");
  EXPECT_EQ(fake.screen.rowText(6, 34, 53), "SPEED     :  30 WPM ");
  EXPECT_EQ(fake.screen.window(), kLogWindow);
  EXPECT_EQ(fake.screen.attr(), kLogWindowAttr);
  EXPECT_EQ(fake.screen.whereX(), 20);
  EXPECT_EQ(fake.screen.whereY(), 4);
  EXPECT_EQ(logger.ui.openWindowCount(), 0u);
}

TEST_F(LoadOperatorTest, EscLoadsNothingAndLeavesTheHeader) {
  dir.write("OP1.SET", kOperatorSetup);
  drawHeader();
  const auto before = fake.screen.cells();
  // Down comes first so that Esc is tried after the bar was asked to move, not only on a fresh
  // menu.
  press({ui::key::kDown, ui::key::kEsc});
  loadOperatorSetup(logger);
  EXPECT_EQ(fake.screen.cells(), before);
  EXPECT_EQ(setupFileText(logger), kStartSetup);
  EXPECT_EQ(logger.setup.setupName, "DEFAULT.SET");
}

TEST_F(LoadOperatorTest, SavedDefaultSetupReloadsTheSameValues) {
  apply(kOperatorSetup);
  saveDefaultSetup(logger);
  apply(kStartSetup);  // other settings, which the load replaces
  press({ui::key::kEnter});
  loadOperatorSetup(logger);
  EXPECT_EQ(setupFileText(logger), kOperatorSetup);
  EXPECT_EQ(fake.screen.rowText(8, 6, 33), "S E T U P :   DEFAULT.SET   ");
  EXPECT_EQ(fake.screen.rowText(8, 34, 55), "F1 LOOP   :  ON 3 sec.");
}

TEST_F(LoadOperatorTest, TwentyFiveFilesListTwentyWithLettersAToT) {
  for (int i = 0; i < 25; ++i) dir.write("OP" + std::to_string(i) + ".SET", kOperatorSetup);
  std::vector<std::string> lines;
  std::string bottom;
  // Only the first read is recorded, while the list is still as it was opened; the reads after "t"
  // would otherwise add their lines again.
  fake.keyboard.beforeRead = [&] {
    if (!lines.empty()) return;
    for (int row = 3; row <= 22; ++row) lines.push_back(fake.screen.rowText(row, 63, 77));
    bottom = fake.screen.rowText(23, 57, 78);
  };
  press({'t', ui::key::kEnter});
  loadOperatorSetup(logger);
  ASSERT_EQ(lines.size(), 20u);
  for (int i = 0; i < 20; ++i)
    EXPECT_EQ(lines[i].substr(0, 6), std::string(1, static_cast<char>('A' + i)) + ".  OP") << i;
  EXPECT_EQ(bottom, "\xC8" + std::string(20, '\xCD') + "\xBC");  // the window reaches row 23
  // "t" moved the bar to the twentieth file, Enter loaded it.
  const std::string twentieth = lines[19].substr(4, lines[19].find(' ', 4) - 4);
  // The expected name is read off the screen, so the test does not depend on the order of the
  // listing. In "T.  OP7 " the name starts at index 4 and the next blank is at 7, which gives
  // three characters, "OP7".
  EXPECT_EQ(logger.setup.setupName, twentieth + ".SET");
}

}  // namespace
}  // namespace kalmo
