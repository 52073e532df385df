/*
 * These tests drive the logger's start-up and shutdown against a fake platform: keys are queued in
 * advance, and the checks read the fake screen, clock and speaker and the files in the test's
 * directory. The earlier tests call single steps such as the picker, the name prompt, the main
 * screen and the quit question. The later ones pass through runLogger from the contest name to the
 * confirmed quit. Queued keys are consumed in order, so each test must queue them in the order the
 * screens ask. The working directory is the test's own, which is why bare file names reach the
 * same files as dir.
 */
#include "lifecycle/startup.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <set>
#include <string>

#include "contest/log_journal.h"
#include "desk/entry_cycle.h"
#include "desk/log_file.h"
#include "desk/logger_fixture.h"
#include "desk/parameter_file.h"
#include "desk/session_windows.h"
#include "platform/files.h"
#include "platform/keyboard.h"
#include "ui/ui.h"

namespace kalmo {
namespace {

using namespace ui::key;

// Every test starts from a full 80 by 25 window, so screen positions are absolute until the code
// under test sets a window of its own.
class StartupTest : public LoggerTest {
 protected:
  StartupTest() { fake.screen.setWindow(1, 1, 80, 25); }
  void type(const std::string& text) { fake.keyboard.type(text); }
  void key(uint16_t code) { fake.keyboard.pushKey(code); }
  void contests(int count) {
    // The files are empty because the picker tests look only at names: contests(7) makes C1.PAR to
    // C7.PAR.
    for (int i = 1; i <= count; ++i) dir.write("C" + std::to_string(i) + ".PAR", "");
  }
  // The parameter file of a CW contest keyed on LPT1.
  void writeParameters() {
    fake.ports.lpt[0].device = "/dev/parport0";
    dir.write("TEST.PAR",
              "SM5ABC\r\nCW \r\nJOHN\r\nHOME\r\n\r\nSINGLE-SINGLE\r\n890\r\n"
              "CQ TEST  SM5ABC  SM5ABC\r\n%2 %3\r\nTU  SM5ABC\r\nSM5ABC\r\n%1\r\n"
              "QRZ ? SM5ABC\r\nRST?\r\n?\r\nSRI QSO B4 \r\n%1#### %2 %3\r\n100\r\n0\r\n1\r\n");
  }
  // The table and the parameters as the start-up leaves them, the log read.
  void loadContest(int qsos) {
    // Both files must be on disk before the loads below, which read them into the table that
    // allocate() sets up.
    writeParameters();
    dir.write("TEST.LOG", logBytes(qsos));
    allocate();
    loadContestParameters(logger);
    loadLog(logger);
    // Set by hand because the loads are called directly here.
    // ShutdownBeforeTheContestIsReadWritesNothing covers the state without it, where nothing is
    // saved.
    logger.contestLoaded = true;
  }
};

// The nine letters of sac2026cw lose the last one. Only a name given as an argument is
// upper-cased; askContestName returns the typed case.
TEST(ContestNameTest, ArgumentIsUpperCasedAndCutToEight) {
  EXPECT_EQ(contestNameFromArgument("sac99"), "SAC99");
  EXPECT_EQ(contestNameFromArgument("sac2026cw"), "SAC2026C");
}

// A second logger on a contest another holds is refused before it writes
// anything, naming the holder; once the holder is gone the contest opens.
TEST_F(StartupTest, AContestLockedByAnotherIsRefused) {
  writeParameters();
  dir.write("TEST.LOG", logBytes(3));
  // Both loggers live in this one process, so the lock has to conflict within a process too, and
  // the PID in the message is the test's own.
  Logger first(fake.platform);
  first.contestName = "TEST";
  first.logFileName = "TEST.LOG";
  lockContest(first);
  try {
    runLogger(logger, std::string("TEST"));
    ADD_FAILURE() << "opened a contest another holds";
  } catch (const ContestRefused& e) {
    EXPECT_EQ(std::string(e.what()),
              "TEST IS OPEN IN ANOTHER KALMO (PID " + std::to_string(getpid()) + ")");
  }
  EXPECT_EQ(dir.read("TEST.LOG"), logBytes(3));
  // Dropping the lock object is what releases the contest; the other logger can then take it
  // without a restart.
  first.contestLock.reset();
  EXPECT_NO_THROW(lockContest(logger));
}

// A contest not made yet, whose new-contest screen another start already
// shows, is refused before its own screen reads a key or writes the
// parameters the other one is filling in.
TEST_F(StartupTest, ANewContestAnotherIsMakingIsRefusedBeforeItsScreen) {
  Logger first(fake.platform);
  first.contestName = "TEST";
  first.logFileName = "TEST.LOG";
  lockContest(first);
  type("OH2XYZ\r");
  try {
    runLogger(logger, std::string("TEST"));
    ADD_FAILURE() << "showed the new-contest screen of a contest another holds";
  } catch (const ContestRefused& e) {
    EXPECT_EQ(std::string(e.what()),
              "TEST IS OPEN IN ANOTHER KALMO (PID " + std::to_string(getpid()) + ")");
  }
  EXPECT_FALSE(dir.exists("TEST.PAR"));
  // OH2XYZ and Enter are seven keys, so all seven still waiting proves that the refusal came
  // before any key was read.
  EXPECT_EQ(fake.keyboard.remaining(), 7u);
}

// A contest whose log cannot be opened for writing is refused with the
// reason, before the new-contest screen or the log are met.
TEST_F(StartupTest, AContestThatCannotBeWrittenIsRefused) {
  // A directory under the log's name makes opening it for writing fail whatever the user's rights,
  // so the test also holds when run as root.
  std::filesystem::create_directory(dir.path() + "/TEST.LOG");
  try {
    runLogger(logger, std::string("TEST"));
    ADD_FAILURE() << "opened a contest it cannot write";
  } catch (const ContestRefused& e) {
    EXPECT_EQ(std::string(e.what()), "TEST CANNOT BE WRITTEN HERE: TEST.LOG: IS A DIRECTORY");
  }
  EXPECT_FALSE(dir.exists("TEST.PAR"));
  EXPECT_EQ(fake.keyboard.remaining(), 0u);
}

// Esc on the new-contest screen ends the start with no file made.
TEST_F(StartupTest, EscOnTheNewContestScreenLeavesNoFile) {
  key(kEsc);
  EXPECT_EQ(runLogger(logger, std::string("NEWONE")), 0);
  // Any entry at all fails the test, so a lock or journal file left behind counts as much as a
  // parameter file.
  for (const auto& entry : std::filesystem::directory_iterator("."))
    ADD_FAILURE() << entry.path() << " was made";
}

TEST_F(StartupTest, PickerWithoutContestsIsThreeRowsAndThePromptOnRow6) {
  // The frame starts on row 3. With no names it holds just the free-space line on row 4 and closes
  // on row 5, so the returned prompt row is 6.
  EXPECT_EQ(pickArchivedContest(logger, "*.PAR", 5, 3, 73, 11, 10), 6);
  EXPECT_EQ(fake.screen.cell(5, 3).ch, 0xC9);
  EXPECT_EQ(fake.screen.cell(5, 5).ch, 0xC8);
  EXPECT_EQ(fake.screen.cell(73, 5).ch, 0xBC);
  EXPECT_EQ(fake.screen.rowText(3, 27, 50), " ARCHIVED CONTEST FILES ");
  const std::string freeLine = fake.screen.rowText(4, 7, 40);
  EXPECT_NE(freeLine.find(" kB free"), std::string::npos) << freeLine;
  EXPECT_EQ(fake.screen.cell(7 + 8, 4).attr, 0x0C);
  EXPECT_EQ(fake.screen.cell(5, 6).ch, ' ');
}

TEST_F(StartupTest, PickerWithSevenContestsShowsTwoLinesOfNames) {
  contests(7);
  dir.write("OTHER.LOG", "");
  // Names stand five to a line, so seven take rows 4 and 5. Free space follows on row 6 and the
  // frame closes on row 7, which gives prompt row 8.
  EXPECT_EQ(pickArchivedContest(logger, "*.PAR", 5, 3, 73, 11, 10), 8);
  EXPECT_EQ(fake.screen.cell(5, 7).ch, 0xC8);
  // A set is compared because the order in which the names appear is not part of what is tested.
  std::set<std::string> shown;
  for (int line = 0; line < 2; ++line) {
    for (int k = 0; k < 5; ++k) {
      // Name columns are 14 apart from column 8: 8, 22, 36, 50 and 64. Two characters are enough
      // to tell C1 to C7 apart.
      const std::string name = fake.screen.rowText(4 + line, 14 * k + 8, 14 * k + 9);
      if (name != "  ") shown.insert(name);
      EXPECT_EQ(fake.screen.cell(14 * k + 8, 4 + line).attr, name != "  " ? 0x0E : 0x07);
    }
  }
  EXPECT_EQ(shown, (std::set<std::string>{"C1", "C2", "C3", "C4", "C5", "C6", "C7"}));
  EXPECT_EQ(fake.screen.rowText(5, 14 * 2 + 8, 14 * 2 + 9), "  ");
  EXPECT_NE(fake.screen.rowText(6, 6, 72).find(" kB free"), std::string::npos);
}

TEST_F(StartupTest, PickerLeavesOutNamesLongerThanAContestName) {
  dir.write("CONTEST2.PAR", "");
  dir.write("CONTEST2026CW.PAR", "");
  EXPECT_EQ(pickArchivedContest(logger, "*.PAR", 5, 3, 73, 11, 10), 7);
  // The 29 columns cover the eight-letter name and the start of the next two places, so the
  // thirteen-letter name would show up here if it were listed.
  EXPECT_EQ(fake.screen.rowText(4, 8, 36), "CONTEST2" + std::string(21, ' '));
}

TEST_F(StartupTest, PickerPausesAfterSixtyNames) {
  contests(61);
  // This one key answers the pause between the pages; none may be left over afterwards.
  key('x');
  EXPECT_EQ(pickArchivedContest(logger, "*.PAR", 5, 3, 73, 11, 10), 17);
  EXPECT_EQ(fake.keyboard.remaining(), 0u);
  // The second page holds the one name left.
  EXPECT_NE(fake.screen.rowText(4, 8, 11), "    ");
  EXPECT_EQ(fake.screen.rowText(4, 22, 25), "    ");
  EXPECT_EQ(fake.screen.rowText(5, 8, 11), "    ");
}

TEST_F(StartupTest, InvalidNamesAreAskedAgainAtTheSamePlace) {
  int prompts = 0;
  fake.keyboard.beforeRead = [&] {
    // The prompt is 32 characters from column 5, so the cursor stands on column 37 only before the
    // first character of an answer. Counting just those reads gives one per prompt, not one per
    // key.
    if (fake.screen.rowText(6, 5, 36) == "Enter file name (max. 8 char) : " &&
        fake.screen.whereX() == 37 && fake.screen.whereY() == 6)
      ++prompts;
  };
  // Three answers: a name with a dot, an empty one and a valid one. The first two are refused,
  // hence three prompts.
  type("TEST.1\r\rsac99\r");
  EXPECT_EQ(askContestName(logger), "sac99");
  EXPECT_EQ(prompts, 3);
  EXPECT_EQ(fake.screen.rowText(6, 5, 41), "Enter file name (max. 8 char) : sac99");
  // The picker is closed again.
  EXPECT_EQ(logger.ui.openWindowCount(), 0u);
  EXPECT_EQ(fake.screen.cell(5, 3).ch, ' ');
}

TEST_F(StartupTest, TypedNameIsCutToEight) {
  type("sac2026cw\r");
  EXPECT_EQ(askContestName(logger), "sac2026c");
}

TEST_F(StartupTest, MainScreenHasTheLogFrameAndItsColumnTitles) {
  drawMainScreen(logger);
  const platform::Screen& s = fake.screen;
  EXPECT_EQ(s.rowText(1, 63, 68), "TIME -");
  EXPECT_EQ(s.cell(1, 9), (platform::Cell{0xC9, 0x07}));
  EXPECT_EQ(s.cell(61, 19), (platform::Cell{0xBC, 0x07}));
  // The literal is split before CALL and BAND because a hex escape takes every hex digit that
  // follows: \xCD directly before CA or BA would be read as one longer escape.
  const std::string titles =
      "#\xCD\xCDUTC\xCD\xCD\xCD\xCD"
      "CALL\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD"
      "BAND\xCDRS\xCD\xCDRR\xCD\xCDNRR\xCD\xCDMOD\xCD\xCDP\xCD\xCDMULT";
  ASSERT_EQ(titles.size(), 52u);
  EXPECT_EQ(s.rowText(9, 7, 58), titles);
  for (int i = 0; i < 52; ++i)
    EXPECT_EQ(s.cell(7 + i, 9).attr, titles[i] == '\xCD' ? 0x07 : 0x0B) << i;
  // Offset 10 in the titles plus the starting column 7 gives 17 for CALL; offset 48 gives 55 for
  // MULT.
  EXPECT_EQ(s.cell(17, 9).ch, 'C');
  EXPECT_EQ(s.cell(55, 9).ch, 'M');
  EXPECT_EQ(s.window(), kLogWindow);
  EXPECT_EQ(s.cell(2, 10).attr, kLogWindowAttr);
  EXPECT_EQ(s.cell(60, 18).attr, kLogWindowAttr);
}

TEST_F(StartupTest, GreetingShowsForOneSecondAndRestoresTheScreen) {
  // The row is filled first so that restoring it can be told from merely blanking it.
  fake.screen.fillAt(1, 23, 80, 'x', 0x07);
  showGreeting(logger);
  EXPECT_EQ(fake.clock.delays(), std::vector<uint32_t>{1000});
  EXPECT_EQ(fake.screen.rowText(23, 1, 80), std::string(80, 'x'));
  EXPECT_EQ(logger.ui.openWindowCount(), 0u);
}

TEST_F(StartupTest, CallWithoutDigitIsWarnedWithABeep) {
  selectLogWindow(logger);
  warnCallWithoutDigit(logger, "SM5ABC");
  EXPECT_TRUE(fake.speaker.events.empty());
  warnCallWithoutDigit(logger, "SMABC");
  EXPECT_EQ(fake.screen.rowText(23, 20, 45), " call require a digit...  ");
  EXPECT_EQ(fake.screen.cell(45, 23).attr, 0x5F);
  // The tone of 300 must be followed by 0, which ends it.
  EXPECT_EQ(fake.speaker.events, (std::vector<testing_support::ToneEvent>{{300}, {0}}));
  EXPECT_EQ(fake.clock.delays(), std::vector<uint32_t>{500});
  EXPECT_EQ(fake.screen.window(), kLogWindow);
}

TEST_F(StartupTest, QuitAnsweredWithAnythingButYesOrEnterSavesNothing) {
  for (uint16_t answer : {uint16_t{'n'}, kEsc, platform::extendedKey(platform::scan::kAltX)}) {
    loadContest(3);
    // With the log file removed, any save made by the refused quit would bring it back and be
    // noticed.
    std::remove("TEST.LOG");
    logger.desk.logRow = 4;
    selectLogWindow(logger);
    // The Z's stand for something half typed in the entry row. Declining must blank these fourteen
    // cells and put the cursor back on the first of them.
    fake.screen.fillAt(14, 4, 14, 'Z', kLogWindowAttr);
    key(answer);
    EXPECT_FALSE(confirmQuit(logger));
    EXPECT_FALSE(dir.exists("TEST.LOG"));
    EXPECT_EQ(logLine(4).substr(13, 14), std::string(14, ' '));
    EXPECT_EQ(fake.screen.whereX(), 14);
    EXPECT_EQ(fake.screen.whereY(), 4);
    EXPECT_EQ(logger.ui.openWindowCount(), 0u);
  }
}

TEST_F(StartupTest, ConfirmedQuitKeepsAWipeInTheLogFile) {
  for (uint16_t answer : {uint16_t{'Y'}, uint16_t{'y'}, kEnter}) {
    loadContest(6);
    logger.log[4].wipe();
    logger.params.operatingTicks = 250;
    fake.keyboard.beforeRead = [this] {
      EXPECT_EQ(fake.screen.rowText(23, 20, 43), "  Are you sure ?  (Y/N) ");
      EXPECT_EQ(fake.screen.whereX(), 21);
    };
    key(answer);
    EXPECT_TRUE(confirmQuit(logger));
    fake.keyboard.beforeRead = nullptr;
    EXPECT_TRUE(logger.desk.quitConfirmed);
    const std::string log = dir.read("TEST.LOG");
    // Six records of 58 bytes: a wipe marks its record in place and does not shorten the file.
    // Record 4 starts at 3 * 58 = 174 with the length byte 4 and four FE bytes, and record 5
    // behind it is untouched.
    ASSERT_EQ(log.size(), 6u * 58);
    EXPECT_EQ(log.substr(3 * 58, 5), "\x04\xFE\xFE\xFE\xFE");
    EXPECT_EQ(log[3 * 58 + 57], '\0');
    EXPECT_EQ(log.substr(4 * 58, 5), "\x04   5");
    // Index 17 is the eighteenth line, which writeParameters sets to 100; the quit replaces it
    // with the operating ticks.
    EXPECT_EQ(platform::files::splitLines(dir.read("TEST.PAR"))[17], "250");
    // The whole screen is cleared in light grey.
    EXPECT_EQ(fake.screen.window(), (platform::Rect{1, 1, 80, 25}));
    EXPECT_EQ(fake.screen.cell(30, 12), (platform::Cell{' ', 0x07}));
  }
}

TEST_F(StartupTest, ShutdownBeforeTheContestIsReadWritesNothing) {
  writeParameters();
  const std::string before = dir.read("TEST.PAR");
  // The table exists but the parameters were not read, so a save here would overwrite the file
  // with values that did not come from it.
  allocate();
  shutdown(logger);
  EXPECT_EQ(dir.read("TEST.PAR"), before);
  EXPECT_FALSE(dir.exists("TEST.LOG"));
  emergencyRelease(logger);  // again, after the shutdown: harmless
}

TEST_F(StartupTest, ShutdownSavesWhatAConfirmedQuitSaves) {
  loadContest(2);
  logger.log[2].call = "EDITED";
  shutdown(logger);
  // The second record starts at byte 58. Its call has a length byte at offset 21, so the text
  // begins at 22.
  EXPECT_EQ(dir.read("TEST.LOG").substr(58 + 22, 6), "EDITED");
  EXPECT_TRUE(dir.exists("TEST.PAR"));
}

TEST_F(StartupTest, IdleHookShowsTheClockWhenDue) {
  fake.clock.set(platform::DateTime{2026, 11, 28, 7, 8, 9, 0});
  onIdle(logger);
  // The first idle call comes before any tick and must leave the clock's place blank; it is drawn
  // only after the ticks below.
  EXPECT_EQ(fake.screen.rowText(1, 71, 78), std::string(8, ' '));
  for (int i = 0; i < 9; ++i) clockTick(logger);
  onIdle(logger);
  EXPECT_EQ(fake.screen.rowText(1, 71, 78), "07:08:09");
}

// The keys the start-up reads before the entry cycle: Esc leaves the help,
// Enter Enter the GMT window; then Alt-X and Y quit.
class RunLoggerTest : public StartupTest {
 protected:
  // A test that answers the name prompt must queue the name before calling this, as the prompt
  // comes first.
  void startAndQuit() {
    key(kEsc);
    type("\r\r");
    key(platform::extendedKey(platform::scan::kAltX));
    type("Y");
  }
};

TEST_F(RunLoggerTest, StartsOnAnExistingContestAndQuits) {
  writeParameters();
  dir.write("TEST.LOG", logBytes(5));
  startAndQuit();
  EXPECT_EQ(runLogger(logger, std::string("test")), 0);
  EXPECT_EQ(logger.contestName, "TEST");
  // Records count from 1, so five read from the file leave 6 as the next free one.
  EXPECT_EQ(logger.log.nextFreeIndex, 6);
  EXPECT_EQ(fake.keyboard.remaining(), 0u);
  EXPECT_EQ(dir.read("TEST.LOG").size(), 5u * 58);
  const std::vector<std::string> lines = platform::files::splitLines(dir.read("TEST.PAR"));
  EXPECT_EQ(lines[0], "SM5ABC");
  EXPECT_EQ(lines[6], "890");
  EXPECT_EQ(logger.ui.openWindowCount(), 0u);
  EXPECT_FALSE(fake.ticks.running());
}

// A run cut off by a power cut: its last record half appended, an old line's
// rewrite left in the journal. The start writes the journal into the log,
// cuts the tail back and says so on the status line.
TEST_F(RunLoggerTest, AStartMakesTheLogWholeAndCountsTheBytesCutOff) {
  writeParameters();
  const std::string edited = qso(2, "OH1EDIT").toBytes();
  // Five whole records are 290 bytes and the torn one adds 30, so the start must cut the file from
  // 320 back to 290.
  dir.write("TEST.LOG", logBytes(5) + qso(6, "SM5CUT").toBytes().substr(0, 30));
  dir.write("TEST.JNL", journalBytes({{58, edited}}));
  std::string statusRow;
  // The status line is caught while keys are being read, because the screen is cleared by the time
  // runLogger returns.
  fake.keyboard.beforeRead = [&] {
    const std::string row = fake.screen.rowText(22, 1, 80);
    if (row.find("CUT OFF") != std::string::npos) statusRow = row;
  };
  startAndQuit();
  EXPECT_EQ(runLogger(logger, std::string("TEST")), 0);
  EXPECT_NE(statusRow.find(" TEST.LOG: 30 BYTES CUT OFF "), std::string::npos) << statusRow;
  const std::string log = dir.read("TEST.LOG");
  ASSERT_EQ(log.size(), 5u * 58);
  EXPECT_EQ(log.substr(0, 58), logger.log[1].toBytes());
  // Compares the length byte and the fourteen characters of the call in record 2, which the
  // journal entry at offset 58 replaces.
  EXPECT_EQ(log.substr(58 + 21, 15), edited.substr(21, 15));
  EXPECT_EQ(logger.log[2].call.str(), "OH1EDIT");
  EXPECT_FALSE(dir.exists("TEST.JNL"));
}

TEST_F(RunLoggerTest, HelpIsLeftBeforeTheHooksAndTheGmtWindowComesAfterThem) {
  writeParameters();
  dir.write("TEST.LOG", logBytes(5));
  // One snapshot for each key read. The first must be the help with the ticks still stopped, the
  // next two the GMT window with them running.
  struct Read {
    bool help, gmtWindow, ticking;
  };
  std::vector<Read> reads;
  fake.keyboard.beforeRead = [&] {
    reads.push_back({fake.screen.rowText(1, 36, 44) == " H E L P ",
                     fake.screen.rowText(10, 54, 62) == " GMT OK? ", fake.ticks.running()});
  };
  startAndQuit();
  runLogger(logger, std::string("TEST"));
  // An assertion rather than an expectation, since the indexing below needs three entries.
  ASSERT_GE(reads.size(), 3u);
  EXPECT_TRUE(reads[0].help);
  EXPECT_FALSE(reads[0].ticking);
  for (int i : {1, 2}) {
    EXPECT_TRUE(reads[i].gmtWindow) << i;
    EXPECT_TRUE(reads[i].ticking) << i;
  }
}

TEST_F(RunLoggerTest, WithoutArgumentTheNameIsAskedAndAMissingLogStartsAtQso1) {
  writeParameters();
  type("test\r");
  startAndQuit();
  EXPECT_EQ(runLogger(logger, std::nullopt), 0);
  // The name keeps its typed case, yet TEST.PAR is the file found and TEST.LOG the one read back.
  EXPECT_EQ(logger.contestName, "test");
  EXPECT_EQ(logger.log.nextFreeIndex, 1);
  EXPECT_EQ(dir.read("TEST.LOG"), "");
}

TEST_F(RunLoggerTest, InvalidArgumentIsAskedForAtThePrompt) {
  writeParameters();
  type("test\r");
  startAndQuit();
  // The dot makes the argument invalid. It is not a refusal: the start falls back to the prompt,
  // where the queued name is taken.
  EXPECT_EQ(runLogger(logger, std::string("TEST.1")), 0);
  EXPECT_EQ(logger.contestName, "test");
}

}  // namespace
}  // namespace kalmo
