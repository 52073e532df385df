#include <gtest/gtest.h>
#include <signal.h>

#include <algorithm>
#include <filesystem>
#include <set>

#include "e2e/contest_files.h"
#include "e2e/harness.h"
#include "support/command.h"
#include "support/fake_platform.h"

namespace {

using e2e::PtyProcess;
using testing_support::TempDir;

// With no args the program stops at its contest prompt; a contest name in args goes past it. Its
// working directory is dir, so a test can look there for the files it writes.
PtyProcess startKalmo(const TempDir& dir, std::vector<std::string> args = {}) {
  return PtyProcess(e2e::binaryPath("kalmo"), args, dir.path(), e2e::testEnvironment(dir.path()));
}

TEST(Kalmo, HelpAndVersionPrintAndEnd) {
  TempDir dir;
  {
    PtyProcess kalmo = startKalmo(dir, {"--version"});
    EXPECT_TRUE(kalmo.waitForText("kalmo 4.02")) << kalmo.terminal().dump();
    EXPECT_EQ(kalmo.waitExit(), 0);
  }
  {
    PtyProcess kalmo = startKalmo(dir, {"--help"});
    // The end of the text stays on the screen.
    EXPECT_TRUE(kalmo.waitForText("net.tls-ca")) << kalmo.terminal().dump();
    EXPECT_TRUE(kalmo.waitForText("spots.max-age")) << kalmo.terminal().dump();
    EXPECT_EQ(kalmo.waitExit(), 0);
  }
}

TEST(Kalmo, ListsTheRadiosAndRefusesAMistypedRadioSetting) {
  TempDir dir;
  {
    // The list is longer than a screen: read it through a pipe.
    testing_support::CommandResult result =
        testing_support::runCommand(e2e::binaryPath("kalmo") + " --list-rigs");
    EXPECT_EQ(result.status, 0);
    const std::string& list = result.out;
    // The spaces are part of the match: the model number is padded to six places.
    EXPECT_NE(list.find("     1  Hamlib                  Dummy\n"), std::string::npos) << list;
    EXPECT_NE(list.find("     2  Hamlib                  NET rigctl\n"), std::string::npos);
  }
  struct Case {
    const char* file;
    const char* message;
  };
  // The message names the line of the bad setting: cta stands on the third line of its file, hence
  // kalmo.conf:3, while 99999 is on the first, hence kalmo.conf:1.
  for (const Case& c :
       {Case{"com1 = none\nrig.model = 2\nrig.ptt = cta\n", "kalmo.conf:3: rig.ptt = cta: not"},
        Case{"rig.model = 99999\n", "kalmo.conf:1: rig.model = 99999: hamlib"}}) {
    dir.write("kalmo.conf", c.file);
    PtyProcess kalmo = startKalmo(dir, {"--config", dir.path() + "/kalmo.conf", "SAC"});
    EXPECT_TRUE(kalmo.waitForText(c.message)) << kalmo.terminal().dump();
    EXPECT_EQ(kalmo.waitExit(), 2);
    // SAC is a usable contest name, so a missing SAC.PAR shows that the setting was refused before
    // the contest was created.
    EXPECT_FALSE(std::filesystem::exists(dir.path() + "/SAC.PAR"));
  }
}

// Refused with the rule, not cut: SAC2027CW would have become SAC2027C.
TEST(Kalmo, ABadContestNameOnTheCommandLineTouchesNoFile) {
  for (const char* name : {"TEST.1", "SAC2027CW", "SAC 26"}) {
    TempDir dir;
    PtyProcess kalmo = startKalmo(dir, {name});
    EXPECT_TRUE(
        kalmo.waitForText("\"" + std::string(name) + "\" is not a contest name: it is 1 to 8"))
        << kalmo.terminal().dump();
    EXPECT_EQ(kalmo.waitExit(), 2);
    EXPECT_TRUE(std::filesystem::is_empty(dir.path())) << name;
  }
}

TEST(Kalmo, ThePickerWithNoContestsIsOneLineHigh) {
  TempDir dir;
  PtyProcess kalmo = startKalmo(dir);
  ASSERT_TRUE(kalmo.waitForText("Enter file name (max. 8 char) : ")) << kalmo.terminal().dump();
  EXPECT_NE(kalmo.screenRow(3).find(" ARCHIVED CONTEST FILES "), std::string::npos);
  EXPECT_NE(kalmo.screenRow(4).find(" kB free"), std::string::npos);
  // Screen rows count from 1 but substr counts from 0, so offset 4 is the fifth column. The border
  // is compared as its single code page 437 byte.
  EXPECT_EQ(kalmo.screenRow(5).substr(4, 1), "\xC8");  // the bottom-left corner
  EXPECT_EQ(kalmo.screenRow(6).substr(4, 32), "Enter file name (max. 8 char) : ");
}

TEST(Kalmo, ThePickerListsSevenContestsOnTwoLines) {
  TempDir dir;
  std::set<std::string> names = {"SAC98", "SAC99", "CQWW", "TEST", "A1", "B2", "C3"};
  for (const auto& n : names) dir.write(n + ".PAR", "");
  // A log without a parameter file is no contest, so OTHER must stay out of the list.
  dir.write("OTHER.LOG", "");
  PtyProcess kalmo = startKalmo(dir);
  ASSERT_TRUE(kalmo.waitForText("Enter file name")) << kalmo.terminal().dump();
  std::set<std::string> shown;
  for (int y : {4, 5})
    for (int k = 0; k < 5; ++k) {
      // Five cells to a line, 14 columns apart, each name 8 wide: the offsets are 7, 21, 35, 49
      // and 63.
      std::string cell = kalmo.screenRow(y).substr(static_cast<size_t>(14 * k + 7), 8);
      // In a blank cell find_last_not_of gives npos, and npos + 1 wraps to 0, so the whole cell is
      // erased and skipped below.
      cell.erase(cell.find_last_not_of(' ') + 1);
      if (!cell.empty()) {
        shown.insert(cell);
        // cellAttr counts columns from 1, so 14 * k + 8 is the first letter of the name taken from
        // offset 14 * k + 7.
        EXPECT_EQ(kalmo.cellAttr(14 * k + 8, y), 0x0E) << cell;  // yellow on black
      }
    }
  // Comparing sets leaves the order of the names on the screen open.
  EXPECT_EQ(shown, names);
  // Seven names at five a line take two lines, so the free space, the border and the prompt each
  // stand two rows lower than in the empty picker: 6, 7 and 8 instead of 4, 5 and 6.
  EXPECT_NE(kalmo.screenRow(6).find(" kB free"), std::string::npos);
  EXPECT_EQ(kalmo.screenRow(7).substr(4, 1), "\xC8");
  EXPECT_EQ(kalmo.screenRow(8).substr(4, 32), "Enter file name (max. 8 char) : ");
}

TEST(Kalmo, ANameTypedAtThePromptStartsANewContest) {
  TempDir dir;
  PtyProcess kalmo = startKalmo(dir);
  ASSERT_TRUE(kalmo.waitForText("Enter file name"));
  kalmo.sendKeys("TEST.1\r");
  kalmo.settle();
  // The refused name leaves the prompt on row 6, where the empty picker puts it.
  EXPECT_EQ(kalmo.screenRow(6).substr(4, 32), "Enter file name (max. 8 char) : ");
  kalmo.sendKeys("sac99\r");
  EXPECT_TRUE(kalmo.waitForText("sac99.LOG  &  sac99.PAR")) << kalmo.terminal().dump();
}

TEST(Kalmo, LettersTypedInUtf8ComeBackAsThePcShowsThem) {
  TempDir dir;
  PtyProcess kalmo = startKalmo(dir);
  ASSERT_TRUE(kalmo.waitForText("Enter file name"));
  kalmo.sendKeys("s\xC3\xA4\xC3\x85");  // s, a umlaut, A ring
  // The screen text is in code page 437, where a umlaut is 0x84 and A ring 0x8F: two UTF-8 bytes
  // typed become one cell.
  EXPECT_TRUE(kalmo.waitForText("Enter file name (max. 8 char) : s\x84\x8F"))
      << kalmo.terminal().dump();
}

TEST(Kalmo, ATooSmallTerminalShowsTheMessageUntilItIsEnlarged) {
  TempDir dir;
  PtyProcess kalmo = startKalmo(dir);
  ASSERT_TRUE(kalmo.waitForText("Enter file name"));
  // One row short of the minimum; the 25 rows set afterwards are exactly enough, so both sides of
  // the limit are tested.
  kalmo.resize(24, 80);
  EXPECT_TRUE(kalmo.waitForText("Please enlarge the terminal to at least 80x25"))
      << kalmo.terminal().dump();
  kalmo.resize(25, 80);
  EXPECT_TRUE(kalmo.waitForText("Enter file name (max. 8 char) : ")) << kalmo.terminal().dump();
  EXPECT_FALSE(kalmo.terminal().contains("Please enlarge"));
}

// A copy of the demo contest, ready to log.
void writeDemoContest(const TempDir& dir) {
  // No DEMO.LOG is copied, so one found after a run was written by the program. copy_file fails if
  // the target exists, so call this once per directory.
  std::filesystem::copy_file(std::string(KALMO_SOURCE_DIR) + "/demo/DEMO.PAR",
                             dir.path() + "/DEMO.PAR");
  std::filesystem::copy_file(std::string(KALMO_SOURCE_DIR) + "/data/KALMOCTY.DAT",
                             dir.path() + "/KALMOCTY.DAT");
}

// Starts the demo contest and goes past the help pages and the clock check
// into the entry cycle.
void enterLog(PtyProcess& kalmo) {
  // A failed ASSERT returns from this helper only; the calling test goes on with its next line.
  ASSERT_TRUE(kalmo.waitForText("H E L P")) << kalmo.terminal().dump();
  kalmo.sendKeys("\e");
  ASSERT_TRUE(kalmo.waitForText("GMT OK?")) << kalmo.terminal().dump();
  // Enter takes the time and the date as they are.
  for (int i = 0; i < 3 && kalmo.terminal().contains("GMT OK?"); ++i) {
    // The question can take several answers, so Enter is sent at most three times, and settle lets
    // the screen change before the loop looks again.
    kalmo.sendKeys("\r");
    kalmo.settle();
  }
  ASSERT_FALSE(kalmo.terminal().contains("GMT OK?")) << kalmo.terminal().dump();
}

TEST(Kalmo, AltXAndYQuitWithExitCodeZero) {
  TempDir dir;
  writeDemoContest(dir);
  PtyProcess kalmo = startKalmo(dir, {"demo"});
  enterLog(kalmo);
  kalmo.sendKeys("\ex");
  ASSERT_TRUE(kalmo.waitForText("Are you sure ?  (Y/N)")) << kalmo.terminal().dump();
  kalmo.sendKeys("y");
  EXPECT_EQ(kalmo.waitExit(), 0) << kalmo.terminal().dump();
  EXPECT_TRUE(dir.exists("DEMO.LOG"));  // the quit writes the whole log
}

// Alt-X in the forms of the key requests: xterm's modifyOtherKeys, and the
// kitty protocol's with CapsLock on (the SSB transmit switch), each through
// the whole program to the quit's question.
TEST(Kalmo, AltXInTheUnambiguousFormsAsksToQuit) {
  TempDir dir;
  writeDemoContest(dir);
  PtyProcess kalmo = startKalmo(dir, {"demo"});
  enterLog(kalmo);
  for (const char* altX : {"\e[27;3;120~", "\e[120;67u"}) {
    // The modifier field is 1 plus the sum of the modifier bits: 3 is 1 + Alt (2), and 67 is 1 +
    // Alt (2) + CapsLock (64). In both forms 120 is the letter x.
    kalmo.sendKeys(altX);
    ASSERT_TRUE(kalmo.waitForText("Are you sure ?  (Y/N)"))
        << testing::PrintToString(altX) << kalmo.terminal().dump();
    kalmo.sendKeys("n");
    // The box must be gone before the next round, or its wait would match the old question.
    ASSERT_TRUE(
        e2e::waitUntil(kalmo, [&] { return !kalmo.terminal().contains("Are you sure ?"); }));
  }
  // The answer follows in the same write, so the key sequence must end at its tilde and leave the
  // y to be read as a key.
  kalmo.sendKeys("\e[27;3;120~y");
  EXPECT_EQ(kalmo.waitExit(), 0) << kalmo.terminal().dump();
}

// A hang-up and the SIGTERM of a shutdown both save as the confirmed quit
// does (the quit writes the whole log), then report the signal.
struct SavingSignal {
  int signo;
  const char* name;
};

class KalmoSavingSignalTest : public testing::TestWithParam<SavingSignal> {};

TEST_P(KalmoSavingSignalTest, SavesAsTheQuitDoesAndReportsTheSignal) {
  TempDir dir;
  writeDemoContest(dir);
  PtyProcess kalmo = startKalmo(dir, {"DEMO"});
  enterLog(kalmo);
  kalmo.signal(GetParam().signo);
  EXPECT_EQ(kalmo.waitExit(), 128 + GetParam().signo);
  EXPECT_TRUE(kalmo.terminal().contains(std::string("Runtime error 255 at ") + GetParam().name))
      << kalmo.terminal().dump();
  EXPECT_TRUE(dir.exists("DEMO.LOG"));
}

INSTANTIATE_TEST_SUITE_P(Signals, KalmoSavingSignalTest,
                         testing::Values(SavingSignal{SIGHUP, "SIGHUP"},
                                         SavingSignal{SIGTERM, "SIGTERM"}),
                         [](const auto& info) { return std::string(info.param.name); });

// cabrillo.version reaches PRINTLOG: 3 gives a Cabrillo 3.0 entry; a
// version the writer does not have is refused before anything is written.
TEST(Kalmo, PrintLogWritesTheCabrilloVersionOfTheConfiguration) {
  TempDir dir;
  writeDemoContest(dir);
  {
    // The setting takes 3, not 3.0, although the file written for it says START-OF-LOG: 3.0.
    PtyProcess kalmo = startKalmo(dir, {"--set", "cabrillo.version=3.0", "DEMO"});
    EXPECT_TRUE(kalmo.waitForText("cabrillo.version = 3.0: not 2")) << kalmo.terminal().dump();
    EXPECT_EQ(kalmo.waitExit(), 2);
    EXPECT_FALSE(dir.exists("DEMO.LOG"));
  }
  PtyProcess kalmo = startKalmo(dir, {"--set", "cabrillo.version=3", "DEMO"});
  enterLog(kalmo);
  ASSERT_TRUE(e2e::answerPrintLog(kalmo)) << kalmo.terminal().dump();
  ASSERT_TRUE(kalmo.waitForText("CABRILLO FILE OK -> DEMO.CBR !")) << kalmo.terminal().dump();
  const std::string cbr = dir.read("DEMO.CBR");
  EXPECT_TRUE(cbr.starts_with("START-OF-LOG: 3.0\r\n")) << cbr;
  // The line ends on both sides make this match a whole line.
  EXPECT_NE(cbr.find("\r\nCATEGORY-POWER: LOW\r\n"), std::string::npos) << cbr;
  EXPECT_TRUE(cbr.ends_with("\r\nEND-OF-LOG:\r\n")) << cbr;
}

// A log that cannot be written is found at the start, which refuses the
// contest naming it, and gives the terminal back.
TEST(Kalmo, ALogThatCannotBeWrittenIsRefusedAtTheStart) {
  TempDir dir;
  writeDemoContest(dir);
  std::filesystem::create_directory(dir.path() + "/DEMO.LOG");  // cannot be read as a log
  PtyProcess kalmo = startKalmo(dir, {"DEMO"});
  EXPECT_EQ(kalmo.waitExit(), 1);
  EXPECT_TRUE(kalmo.waitForText("kalmo: DEMO CANNOT BE WRITTEN HERE: DEMO.LOG: IS A DIRECTORY"))
      << kalmo.terminal().dump();
  EXPECT_FALSE(kalmo.terminal().altScreen());
}

}  // namespace

namespace {

// Two kalmo on one contest, as after an SSH reconnect with the old one still
// running: the second is refused, naming the first, and writes nothing; the
// first logs on. Killed with -9, the first leaves no lock behind.
TEST(Kalmo, ASecondKalmoOnTheSameContestIsRefused) {
  TempDir dir;
  e2e::copyDemoContest(dir.path());
  std::unique_ptr<PtyProcess> first = e2e::startDemo(dir.path());
  ASSERT_TRUE(e2e::skipToEntryCycle(*first)) << first->terminal().dump();
  first->sendKeys("LA1BB 1\r");
  ASSERT_TRUE(e2e::waitUntil(*first, [&] { return e2e::cursorOnLine(*first, 2); }))
      << first->terminal().dump();
  const std::string log = dir.read("DEMO.LOG"), parameters = dir.read("DEMO.PAR");

  std::unique_ptr<PtyProcess> second = e2e::startDemo(dir.path());
  EXPECT_EQ(second->waitExit(), 1) << second->terminal().dump();
  EXPECT_TRUE(second->terminal().contains("kalmo: DEMO IS OPEN IN ANOTHER KALMO (PID " +
                                          std::to_string(first->pid()) + ")"))
      << second->terminal().dump();
  EXPECT_FALSE(second->terminal().altScreen());
  EXPECT_EQ(dir.read("DEMO.LOG"), log);
  EXPECT_EQ(dir.read("DEMO.PAR"), parameters);

  first->sendKeys("OH2CC 2\r");
  ASSERT_TRUE(e2e::waitUntil(*first, [&] { return e2e::cursorOnLine(*first, 3); }))
      << first->terminal().dump();
  const std::string both = dir.read("DEMO.LOG");
  ASSERT_EQ(both.size(), 2 * e2e::kRecordSize);
  EXPECT_EQ(e2e::fieldText(both, e2e::record_field::kCall), "LA1BB");
  EXPECT_EQ(e2e::fieldText(both.substr(e2e::kRecordSize), e2e::record_field::kCall), "OH2CC");

  first->signal(SIGKILL);
  EXPECT_EQ(first->waitExit(), 128 + SIGKILL);
  std::unique_ptr<PtyProcess> after = e2e::startDemo(dir.path());
  EXPECT_TRUE(e2e::skipToEntryCycle(*after)) << after->terminal().dump();
}

// Two starts of a contest not made yet: while the first fills in its
// new-contest screen, the second is refused instead of showing a screen of
// its own whose parameters would overwrite the first's. Esc on the first
// still leaves no file.
TEST(Kalmo, ASecondKalmoOnANewContestIsRefusedWhileTheFirstFillsItIn) {
  TempDir dir;
  PtyProcess first = startKalmo(dir, {"SAC99"});
  ASSERT_TRUE(first.waitForText("FILE NAME  :  SAC99.LOG  &  SAC99.PAR"))
      << first.terminal().dump();
  PtyProcess second = startKalmo(dir, {"SAC99"});
  EXPECT_EQ(second.waitExit(), 1) << second.terminal().dump();
  EXPECT_TRUE(second.terminal().contains("kalmo: SAC99 IS OPEN IN ANOTHER KALMO (PID " +
                                         std::to_string(first.pid()) + ")"))
      << second.terminal().dump();
  first.sendKeys("\e");
  EXPECT_EQ(first.waitExit(), 0) << first.terminal().dump();
  EXPECT_FALSE(dir.exists("SAC99.LOG"));
  EXPECT_FALSE(dir.exists("SAC99.PAR"));
}

}  // namespace
