// runoqsl end to end: the real binary on a pseudo-terminal, in a directory
// holding a log in the logger's record format.
#include <gtest/gtest.h>

#include <csignal>
#include <string>

#include "e2e/contest_files.h"
#include "e2e/harness.h"
#include "support/fake_platform.h"

namespace {

using e2e::PtyProcess;
using namespace std::chrono_literals;
using testing_support::TempDir;

// A short string field of the record: length byte, text, zero padding.
std::string field(std::string_view text, size_t capacity) {
  // The length byte counts the text alone, so field("OH2BH", 14) is a 5, the five letters and nine
  // zeros: 15 bytes. The text must fit the capacity, because resize() would cut a longer one while
  // the byte kept the full length.
  std::string f(1, static_cast<char>(text.size()));
  f += text;
  f.resize(capacity + 1, '\0');
  return f;
}

// One 58-byte QSO record as the logger writes it.
std::string qsoRecord(std::string_view number, std::string_view date, std::string_view time,
                      std::string_view band, std::string_view call, std::string_view rst,
                      std::string_view mode) {
  // With a length byte each, the fields take 5 + 7 + 5 + 4 + 15 + 4 + 4 + 5 + 4 + 4 bytes, and the
  // closing byte makes 58. Both report fields get the same rst, so a test can't tell from its
  // value which one was used.
  std::string r = field(number, 4) + field(date, 6) + field(time, 4) + field(band, 3) +
                  field(call, 14) + field(rst, 3) + field(rst, 3) + field("012", 4) +
                  field(mode, 3) + field("", 3) + std::string(1, '\x03');
  // An EXPECT, since gtest's fatal ASSERT macros can't be used in a function that returns a value.
  EXPECT_EQ(r.size(), 58u);
  return r;
}

PtyProcess startRunoqsl(const TempDir& dir, std::vector<std::string> args = {}) {
  return PtyProcess(e2e::binaryPath("runoqsl"), args, dir.path(), e2e::testEnvironment(dir.path()));
}

// With no .USR file in the directory, runoqsl asks for the operator's details instead of offering
// a menu. Each answer is sent only once its prompt is on the screen.
TEST(Runoqsl, NewOperatorFileAndALabelInTheLabelFile) {
  // Declared before the process that works in it, so the directory is destroyed after that
  // process.
  TempDir dir;
  dir.write("SAC26.LOG", qsoRecord("   1", "200926", "1203", "20 ", "OH2BH", "599", "CW ") +
                             qsoRecord("   2", "200926", "1219", "40 ", "LA1AB", "59 ", "SSB"));
  PtyProcess runoqsl = startRunoqsl(dir);
  ASSERT_TRUE(runoqsl.waitForText("Enter name of the OPERATOR file :"))
      << runoqsl.terminal().dump();
  runoqsl.sendKeys("myop\r");
  ASSERT_TRUE(runoqsl.waitForText("Enter your call-sign :"));
  runoqsl.sendKeys("sm5abc\r");
  ASSERT_TRUE(runoqsl.waitForText("TX/RX (max.14 char) :"));
  runoqsl.sendKeys("ic-7300\r");
  ASSERT_TRUE(runoqsl.waitForText("ANT   (max.14 char) :"));
  runoqsl.sendKeys("dipole\r");
  ASSERT_TRUE(runoqsl.waitForText("your NAME (max.8 char) :"));
  runoqsl.sendKeys("Olle\r");
  ASSERT_TRUE(runoqsl.waitForText("Do you wish to save ? (Y/N)"));
  runoqsl.sendKeys("y");
  ASSERT_TRUE(runoqsl.waitForText("Info saved in MYOP.USR file !  any key..."))
      << runoqsl.terminal().dump();
  runoqsl.sendKeys(" ");
  ASSERT_TRUE(runoqsl.waitForText(" LOG FILE ")) << runoqsl.terminal().dump();
  runoqsl.sendKeys("\r");
  ASSERT_TRUE(runoqsl.waitForText("LABEL : 1 \" x 3.5 \"")) << runoqsl.terminal().dump();
  EXPECT_TRUE(runoqsl.terminal().contains("TARGET: SAC26.QSL"));
  EXPECT_TRUE(runoqsl.terminal().contains("CALL :  SM5ABC"));
  // The last QSO is on row 3, and QSO 1 is on the row above it.
  EXPECT_NE(runoqsl.screenRow(3).find("LA1AB"), std::string::npos) << runoqsl.terminal().dump();

  runoqsl.sendKeys("\x1b[A");  // Up to QSO 1
  // The move to QSO 1 brings no prompt to wait for; the label's "To radio" line further down shows
  // that it took effect.
  runoqsl.settle();
  runoqsl.sendKeys("\r");
  ASSERT_TRUE(runoqsl.waitForText("Print this label ? (Y/N)")) << runoqsl.terminal().dump();
  EXPECT_TRUE(runoqsl.terminal().contains("   To radio :      OH2BH"));
  runoqsl.sendKeys("y");
  ASSERT_TRUE(runoqsl.waitForText("<--QSL")) << runoqsl.terminal().dump();
  EXPECT_NE(runoqsl.screenRow(2).find("<--QSL"), std::string::npos);

  runoqsl.sendKeys("\x1b");
  ASSERT_TRUE(runoqsl.waitForText("Do you really want to quit ?")) << runoqsl.terminal().dump();
  runoqsl.sendKeys("y");
  EXPECT_EQ(runoqsl.waitExit(), 0) << runoqsl.terminal().dump();

  // Read after the exit, when the files are complete. The file name, call, rig and antenna were
  // typed in lower case and are stored in capitals; the name stays as typed.
  EXPECT_EQ(dir.read("MYOP.USR"), "SM5ABC\r\nIC-7300\r\nDIPOLE\r\nOlle\r\n");
  // Only QSO 1 was confirmed, so LA1AB must not appear. ESC @ and 0x0F are printer control codes,
  // sent ahead of the text. The date 200926 is split into pairs in the order it is stored.
  EXPECT_EQ(dir.read("SAC26.QSL"),
            "\x1B@\x0F\r\n"
            "To radio :      OH2BH\r\n"
            "Confirming 2-way CW  contact\r\n"
            "20-09-26 at 1203Z on 20 m  RST 599\r\n"
            "RIG :  IC-7300\r\n"
            "ANT :  DIPOLE\r\n"
            "Vy 73 & GL de Olle - SM5ABC\r\n"
            "\r\n"
            "\r\n");
}

TEST(Runoqsl, NoLogFileEndsWithItsMessage) {
  TempDir dir;
  // An operator file that exists brings up the menu, so Enter is enough to get to the search for a
  // log.
  dir.write("OP.USR", "SM5ABC\r\nIC-7300\r\nDIPOLE\r\nOlle\r\n");
  PtyProcess runoqsl = startRunoqsl(dir);
  ASSERT_TRUE(runoqsl.waitForText(" OPERATOR FILE ")) << runoqsl.terminal().dump();
  runoqsl.sendKeys("\r");
  EXPECT_EQ(runoqsl.waitExit(), 0);
  EXPECT_TRUE(runoqsl.terminal().contains("No log file exists.")) << runoqsl.terminal().dump();
  EXPECT_TRUE(runoqsl.terminal().contains("RUNOQSL ver 1.0 by ZEBRO"));
}

// Two runoqsl on one log: the second is refused, naming the first, and
// writes nothing; the first prints on. Killed with -9, the first leaves no
// lock behind. A kalmo logging on the log's contest is in neither's way.
TEST(Runoqsl, ASecondRunoqslOnTheSameLogIsRefused) {
  TempDir dir;
  e2e::copyDemoContest(dir.path());
  // Written before kalmo starts, so that the log already holds both QSOs when kalmo and the
  // runoqsl processes come to it.
  dir.write("DEMO.LOG", qsoRecord("   1", "200926", "1203", "20 ", "OH2BH", "599", "CW ") +
                            qsoRecord("   2", "200926", "1219", "40 ", "LA1AB", "59 ", "SSB"));
  dir.write("OP.USR", "SM5ABC\r\nIC-7300\r\nDIPOLE\r\nOlle\r\n");
  std::unique_ptr<PtyProcess> kalmo = e2e::startDemo(dir.path());
  ASSERT_TRUE(e2e::skipToEntryCycle(*kalmo)) << kalmo->terminal().dump();

  PtyProcess first = startRunoqsl(dir);
  ASSERT_TRUE(e2e::printLastLabelToFile(first, "DEMO.QSL")) << first.terminal().dump();
  ASSERT_TRUE(first.waitForText("<--QSL")) << first.terminal().dump();
  // Kept for two checks: the second runoqsl must leave these bytes unchanged, and their length
  // marks where the first one's next label must begin.
  const std::string labels = dir.read("DEMO.QSL");
  ASSERT_EQ(dir.read("DEMO.QSM"), "2 LA1AB\r\n");

  PtyProcess second = startRunoqsl(dir);
  for (const char* menu : {" OPERATOR FILE ", " LOG FILE "}) {
    ASSERT_TRUE(second.waitForText(menu)) << second.terminal().dump();
    second.sendKeys("\r");
  }
  ASSERT_TRUE(second.waitForText("DEMO IS OPEN IN ANOTHER RUNOQSL (PID " +
                                 std::to_string(first.pid()) + ")  any key..."))
      << second.terminal().dump();
  second.sendKeys(" ");
  // The menu is checked only once the message has gone, so that the check sees the screen after
  // the key was taken.
  ASSERT_TRUE(e2e::waitUntil(second, [&] {
    return !second.terminal().contains("ANOTHER RUNOQSL");
  })) << second.terminal().dump();
  EXPECT_TRUE(second.terminal().contains(" LOG FILE ")) << second.terminal().dump();
  second.sendKeys("\x1b");
  EXPECT_EQ(second.waitExit(), 0) << second.terminal().dump();
  EXPECT_TRUE(second.terminal().contains("No log file selected.")) << second.terminal().dump();
  // Compared after the second process has ended, so a write on its way out would show too.
  EXPECT_EQ(dir.read("DEMO.QSL"), labels);
  EXPECT_EQ(dir.read("DEMO.QSM"), "2 LA1AB\r\n");

  first.sendKeys("\x1b[A");  // Up to QSO 1
  first.settle();
  first.sendKeys("\r");
  ASSERT_TRUE(first.waitForText("Print this label ? (Y/N)")) << first.terminal().dump();
  first.sendKeys("y");
  // The list is in order of QSO number, not of printing: QSO 2 was printed first, yet 1 OH2BH
  // comes before it.
  ASSERT_TRUE(e2e::waitUntil(first, [&] {
    return dir.read("DEMO.QSM") == "1 OH2BH\r\n2 LA1AB\r\n";
  })) << first.terminal().dump();
  // The search starts at the old length, so only a label added after the first one counts.
  EXPECT_NE(dir.read("DEMO.QSL").find("OH2BH", labels.size()), std::string::npos);

  first.signal(SIGKILL);
  // A death by signal is reported as 128 plus its number, here 128 + 9 = 137.
  EXPECT_EQ(first.waitExit(), 128 + SIGKILL);
  PtyProcess after = startRunoqsl(dir);
  for (const char* menu : {" OPERATOR FILE ", " LOG FILE "}) {
    ASSERT_TRUE(after.waitForText(menu)) << after.terminal().dump();
    after.sendKeys("\r");
  }
  EXPECT_TRUE(after.waitForText("TARGET: DEMO.QSL")) << after.terminal().dump();
  EXPECT_FALSE(after.terminal().contains("ANOTHER RUNOQSL")) << after.terminal().dump();
  // With no time to wait, -1 means that kalmo is still running.
  EXPECT_EQ(kalmo->waitExit(0ms), -1) << "kalmo ended\n" << kalmo->terminal().dump();
}

// The directory has neither an operator file nor a log, yet the run ends with status 2 and a
// message naming the setting, not with an operator prompt.
TEST(Runoqsl, BadPrinterBindingIsRefusedBeforeTheScreen) {
  TempDir dir;
  PtyProcess runoqsl = startRunoqsl(dir, {"--set", "printer.lpt1=lp0"});
  EXPECT_TRUE(runoqsl.waitForText("printer.lpt1")) << runoqsl.terminal().dump();
  EXPECT_EQ(runoqsl.waitExit(), 2);
}

}  // namespace
