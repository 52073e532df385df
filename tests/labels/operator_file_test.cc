// The operator file, the OPERATOR FILE and LOG FILE menus, and reading the log.
#include "labels/operator_file.h"

#include <gtest/gtest.h>

#include "labels/label_fixture.h"
#include "labels/label_log.h"
#include "ui/ui.h"

namespace runoqsl_test {
namespace {

namespace key = ui::key;

// There is a log but no operator file, so a run begins with the USER DATA questions unless the
// test writes a file first.
class OperatorFileTest : public LabelPrinterTest {
 protected:
  void SetUp() override { writeLog("CONTEST", numberedQsos(2)); }
  // Answers every question of the USER DATA screen.
  void typeUserData(std::string_view name, std::string_view save) {
    type(name);
    key(key::kEnter);
    // The order is that of the lines in the file: call, rig, antenna, name. The first three are
    // typed in lower case because they are stored in upper case, while the name keeps its
    // spelling.
    for (std::string_view line : {"sm5xyz", "ft-817", "yagi", "Karin"}) {
      type(line);
      key(key::kEnter);
    }
    // An empty string queues no key, so the screen stays at the save question.
    type(save);
  }
};

TEST_F(OperatorFileTest, NoOperatorFileAsksForTheDataAndSavesIt) {
  typeUserData("karin", "Y");
  type("x");         // the key after "Info saved"
  key(key::kEnter);  // the LOG FILE menu
  run();
  // Four lines, each ended by CR LF. The file name is upper-cased and given its extension.
  EXPECT_EQ(dir.read("KARIN.USR"), "SM5XYZ\r\nFT-817\r\nYAGI\r\nKarin\r\n");
  EXPECT_EQ(lp.user.userName, "Karin");
  EXPECT_EQ(lp.operatorFileName, "KARIN.USR");
  EXPECT_EQ(fake.screen.rowText(21, 31, 44), "CALL :  SM5XYZ");
  EXPECT_EQ(fake.screen.rowText(23, 31, 42), "ANT  :  YAGI");
}

TEST_F(OperatorFileTest, UserDataScreenText) {
  typeUserData("karin", "");
  run();  // the keys run out at the save question
  const platform::Screen& s = fake.screen;
  EXPECT_EQ(s.rowText(2, 22, 32), " USER DATA ");
  EXPECT_EQ(s.rowText(3, 3, 43), "  Enter name of the OPERATOR file : karin");
  // The entry lines show the text as it was typed; the summary from row 11 on shows it as it will
  // be printed.
  EXPECT_EQ(s.rowText(4, 3, 33), "  Enter your call-sign : sm5xyz");
  EXPECT_EQ(s.rowText(5, 3, 27), "  Equipment description :");
  EXPECT_EQ(s.rowText(6, 3, 32), "  TX/RX (max.14 char) : ft-817");
  EXPECT_EQ(s.rowText(7, 3, 30), "  ANT   (max.14 char) : yagi");
  EXPECT_EQ(s.rowText(8, 3, 28), "  ------------------------");
  EXPECT_EQ(s.rowText(9, 3, 34), "  your NAME (max.8 char) : Karin");
  EXPECT_EQ(s.rowText(11, 3, 46), "  Following info will be printed on labels :");
  EXPECT_EQ(s.rowText(12, 3, 19), "  Call  -  SM5XYZ");
  EXPECT_EQ(s.rowText(15, 3, 18), "  NAME  -  Karin");
  EXPECT_EQ(s.rowText(16, 3, 29), "  =========================");
  EXPECT_EQ(s.rowText(18, 3, 31), "  Do you wish to save ? (Y/N)");
  // whereX() counts from the window's left edge, so x1 is added to get the screen column. The
  // result, 28, is the Y of "(Y/N)", whose bracket is at column 27.
  EXPECT_EQ(s.window().x1 + s.whereX() - 1, 3 + 25);
}

// Declining to save only skips the file. The data stay in memory for this run, and the label
// printed next carries them.
TEST_F(OperatorFileTest, AnswerNoSavesNothingButTheLabelsUseTheData) {
  typeUserData("karin", "N");
  key(key::kEnter);  // the LOG FILE menu
  key(key::kEnter);  // print the last QSO
  type("Y");
  run();
  EXPECT_FALSE(dir.exists("KARIN.USR"));
  EXPECT_NE(dir.read("CONTEST.QSL").find("Vy 73 & GL de Karin - SM5XYZ\r\n"), std::string::npos);
}

TEST_F(OperatorFileTest, TypedLabelsUsrReadsTheExistingFile) {
  dir.write("LABELS.USR", "OH2AB\r\nTS-50\r\nGP\r\nPekka\r\n");
  key(key::kEsc);  // the OPERATOR FILE menu: Esc asks for the name
  // The extension may be typed with the name and isn't added twice.
  type("LABELS.USR");
  key(key::kEnter);
  key(key::kEnter);  // the LOG FILE menu
  run();
  EXPECT_EQ(lp.operatorFileName, "LABELS.USR");
  EXPECT_EQ(lp.user.userCall, "OH2AB");
  EXPECT_EQ(lp.user.userName, "Pekka");
  // Only one Enter was left for the LOG FILE menu. Had the program asked for user data as well,
  // that key would have gone there and no log would be loaded.
  EXPECT_EQ(lp.labelLogCount(), 2);  // no further question took the Enter
}

// Separators, dots alone, a blank and angle brackets are all refused before a file is made.
TEST_F(OperatorFileTest, NamesThatCouldLeaveTheDirectoryAreAskedAgain) {
  for (std::string_view bad : {"a/b", "..", " ", "x\\y", "<q>"}) {
    type(bad);
    key(key::kEnter);
  }
  later([this] {
    // Asked again on the same line each time.
    EXPECT_EQ(fake.screen.rowText(3, 3, 50),
              "  Enter name of the OPERATOR file :" + std::string(13, ' '));
    EXPECT_EQ(fake.screen.rowText(4, 3, 50), std::string(48, ' '));
    typeUserData("good", "Y");
    type("x");
    key(key::kEnter);
  });
  run();
  EXPECT_TRUE(dir.exists("GOOD.USR"));
  EXPECT_FALSE(dir.exists("A"));
  EXPECT_EQ(lp.operatorFileName, "GOOD.USR");
}

TEST_F(OperatorFileTest, MenuChoosesAFileAndRemembersIt) {
  dir.write("ALPHA.USR", "SM1A\r\nR1\r\nA1\r\nAnna\r\n");
  dir.write("BETA.USR", "SM2B\r\nR2\r\nA2\r\nBo\r\n");
  listFiles(lp, "USR");
  ASSERT_EQ(lp.operatorFiles.names.size(), 2u);
  // The directory may list the files in either order, so the test takes the second name from the
  // list instead of assuming BETA.
  std::string second = lp.operatorFiles.names[1];
  type("B");
  key(key::kEnter);
  runoqsl::chooseOperatorFile(lp);
  EXPECT_EQ(lp.operatorFileName, second + ".USR");
  // lastChoice counts from 0, so letter B is 1.
  EXPECT_EQ(lp.operatorFiles.lastChoice, 1);
  EXPECT_EQ(ui.openWindowCount(), 0u);
  // Enter alone picks the same file again, which works only if the menu opens on the remembered
  // entry.
  key(key::kEnter);
  runoqsl::chooseOperatorFile(lp);  // starts on the last choice
  EXPECT_EQ(lp.operatorFileName, second + ".USR");
}

// No key is queued, so the run stops at this first menu.
TEST_F(OperatorFileTest, OperatorMenuText) {
  writeOperatorFile("OP");
  run();
  const platform::Screen& s = fake.screen;
  EXPECT_EQ(s.rowText(2, 59, 73), " OPERATOR FILE ");
  EXPECT_EQ(s.rowText(3, 60, 65), "A.  OP");
  // The bar changes the colour by flipping 0x40, so flipping it back must give the normal 0x07.
  EXPECT_EQ(s.cell(61, 3).attr ^ 0x40, 0x07);  // under the bar
  EXPECT_EQ(s.rowText(4, 60, 75), "B.  NEW FILE... ");
  EXPECT_EQ(s.rowText(5, 54, 78), "\xC8" + std::string(23, '\xCD') + "\xBC");
}

// The menu has 22 lines, on screen rows 3 to 24, and the last is kept for NEW FILE. All 22 names
// stay in the list, but only 21 can be shown, and the bottom border lands on row 25.
TEST_F(OperatorFileTest, TwentyTwoOperatorFilesShowAsManyAsFit) {
  for (int i = 0; i < 22; ++i) dir.write("OP" + std::to_string(i) + ".USR", "C\r\nR\r\nA\r\nN\r\n");
  run();
  const platform::Screen& s = fake.screen;
  EXPECT_EQ(lp.operatorFiles.names.size(), 22u);
  EXPECT_EQ(s.rowText(24, 60, 75), "V.  NEW FILE... ");
  EXPECT_EQ(s.cell(54, 25).ch, 0xC8);
}

// The call is cut to 16 characters, and lines the file doesn't have read as empty fields instead
// of stopping the program.
TEST_F(OperatorFileTest, ShortOperatorFileReadsEmptyFields) {
  dir.write("OP.USR", "SM5ABCDEFGHIJKLMNOPQ\r\nRIG\r\n");
  typeStartChoices();
  run();
  EXPECT_EQ(lp.user.userCall, "SM5ABCDEFGHIJKLM");
  EXPECT_EQ(lp.user.userRig, "RIG");
  EXPECT_EQ(lp.user.userAntenna, "");
  EXPECT_EQ(lp.user.userName, "");
}

// With the operator file in place, the first Enter of a run goes to the OPERATOR FILE menu and the
// next menu is the one for logs.
class LogChoiceTest : public LabelPrinterTest {
 protected:
  void SetUp() override { writeOperatorFile(); }
};

// Here the list itself stops at 22 names, because this menu has no extra entry and can use all its
// lines, A to V.
TEST_F(LogChoiceTest, TwentyFiveLogFilesOfferTwentyTwo) {
  for (int i = 0; i < 25; ++i) writeLog("L" + std::to_string(100 + i), numberedQsos(1));
  key(key::kEnter);
  run();
  EXPECT_EQ(lp.logFiles.names.size(), 22u);
  const platform::Screen& s = fake.screen;
  EXPECT_EQ(s.rowText(2, 61, 70), " LOG FILE ");
  EXPECT_EQ(s.rowText(24, 60, 62), "V. ");
  EXPECT_EQ(s.cell(54, 25).ch, 0xC8);
}

TEST_F(LogChoiceTest, NamesWithMoreDotsAreNotListed) {
  writeLog("SAC.2026", numberedQsos(1));
  writeLog("SAC", numberedQsos(1));
  listFiles(lp, "LOG");
  EXPECT_EQ(lp.logFiles.names, std::vector<std::string>{"SAC"});
}

// Eight characters is the longest name listed, for logs and operator files alike. CONTEST26 and
// OPERATOR1 have nine.
TEST_F(LogChoiceTest, NamesLongerThanEightCharactersAreNotListed) {
  writeLog("CONTEST26", numberedQsos(1));
  writeLog("CONTEST2", numberedQsos(1));
  dir.write("OPERATOR1.USR", "C\r\nR\r\nA\r\nN\r\n");
  listFiles(lp, "LOG");
  listFiles(lp, "USR");
  EXPECT_EQ(lp.logFiles.names, std::vector<std::string>{"CONTEST2"});
  EXPECT_EQ(lp.operatorFiles.names, std::vector<std::string>{"OP"});
}

// The extension is matched in either case. The log's name is kept in upper case, but the label
// file takes the spelling found in the directory.
TEST_F(LogChoiceTest, ChosenLogNamesTheLabelFile) {
  writeLog("first", numberedQsos(1));
  dir.write("second.log", logBytes(numberedQsos(3)));
  listFiles(lp, "LOG");
  ASSERT_EQ(lp.logFiles.names.size(), 2u);
  int index = lp.logFiles.names[0] == "second" ? 0 : 1;
  type(std::string(1, static_cast<char>('A' + index)));
  key(key::kEnter);
  runoqsl::chooseLogFile(lp);
  EXPECT_EQ(lp.logFileName, "SECOND.LOG");
  EXPECT_EQ(lp.qslFileName, "second.QSL");
  EXPECT_TRUE(dir.exists("second.QSL"));
  EXPECT_EQ(lp.labelLogCount(), 3);
  EXPECT_EQ(lp.currentQso, 3);
}

// The table holds 7000 QSOs, so of 7003 the last three are dropped. The notice waits for a key,
// which leaves it on the screen to be read.
TEST_F(LogChoiceTest, LogLongerThanTheTableIsCutWithANotice) {
  writeLog("BIG", numberedQsos(runoqsl::kMaxLabelLog + 3));
  typeStartChoices();
  run();  // the keys run out at the notice
  EXPECT_EQ(lp.labelLogCount(), runoqsl::kMaxLabelLog);
  EXPECT_EQ(lp.qso(runoqsl::kMaxLabelLog).qsoNumber, "7000");
  EXPECT_NE(fake.screen.rowText(13).find("Only the first 7000 of 7003 QSOs are read."),
            std::string::npos);
}

TEST_F(LogChoiceTest, LogGoneBeforeItIsReadEndsTheProgram) {
  writeLog("GONE", numberedQsos(1));
  // The list has to be made while the file exists, so that the menu offers a name whose file is
  // then gone.
  listFiles(lp, "LOG");
  dir.write("GONE.LOG", "");
  std::remove((dir.path() + "/GONE.LOG").c_str());
  key(key::kEnter);
  // The menu is called directly, without run(), so the end of the program is seen as the exception
  // itself.
  EXPECT_THROW(runoqsl::chooseLogFile(lp), runoqsl::ProgramEnd);
  EXPECT_EQ(fake.screen.rowText(1, 1, 14), "File not found");
}

}  // namespace
}  // namespace runoqsl_test
