/*
 * Drives the kalmo binary on a pseudo-terminal through two runs in one temporary directory. The
 * first run answers the set-up screens for a contest that has no files yet and is checked against
 * the exact bytes of the parameter file. The second must find that file, go straight to the help
 * page and, at its quit, leave the same parameters. Keys are sent blind in a few places, with a
 * settle or nothing between them; elsewhere the test waits for the text that shows kalmo is ready.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "e2e/harness.h"
#include "platform/files.h"
#include "support/fake_platform.h"

namespace {

using e2e::PtyProcess;
using testing_support::TempDir;

// kalmo on a machine without serial or parallel ports.
PtyProcess startKalmo(const TempDir& dir, const std::string& contest) {
  auto env = e2e::testEnvironment(dir.path());
  for (const char* port : {"COM1", "COM2", "COM3", "COM4", "LPT1", "LPT2"})
    env[std::string("KALMO_") + port] = "none";
  // The directory is the caller's, so a second start with the same one finds the files the first
  // left behind.
  return PtyProcess(e2e::binaryPath("kalmo"), {contest}, dir.path(), env);
}

// Past the help pages and the clock check, then Alt-X and Y.
void leaveHelpAndQuit(PtyProcess& kalmo) {
  // A failed ASSERT leaves this helper but not the test that called it.
  ASSERT_TRUE(kalmo.waitForText("H E L P")) << kalmo.terminal().dump();
  kalmo.sendKeys("\e");
  ASSERT_TRUE(kalmo.waitForText("GMT OK?")) << kalmo.terminal().dump();
  kalmo.sendKeys("\r");
  kalmo.settle();
  kalmo.sendKeys("\r");
  kalmo.settle();
  ASSERT_FALSE(kalmo.terminal().contains("GMT OK?")) << kalmo.terminal().dump();
  // Alt-X reaches the program as Esc followed at once by x, so both bytes go in one send.
  kalmo.sendKeys("\ex");
  ASSERT_TRUE(kalmo.waitForText("Are you sure ?  (Y/N)")) << kalmo.terminal().dump();
  kalmo.sendKeys("y");
  EXPECT_EQ(kalmo.waitExit(), 0) << kalmo.terminal().dump();
}

std::vector<std::string> parameterLines(const TempDir& dir) {
  return platform::files::splitLines(dir.read("SAC99.PAR"));
}

TEST(NewContest, SetUpOnItsScreenAcceptedWithCtrlJAndReadBackAtTheNextStart) {
  TempDir dir;
  {
    PtyProcess kalmo = startKalmo(dir, "sac99");
    ASSERT_TRUE(kalmo.waitForText("FILE NAME  :  SAC99.LOG  &  SAC99.PAR"))
        << kalmo.terminal().dump();
    EXPECT_NE(kalmo.screenRow(2).find("TARVO (WW users)  ver. 4.02"), std::string::npos);
    kalmo.sendKeys("sm5abc\r");
    ASSERT_TRUE(kalmo.waitForText(" M O D E ")) << kalmo.terminal().dump();
    kalmo.sendKeys("2\r");  // SSB
    ASSERT_TRUE(kalmo.waitForText(" LOCATION ")) << kalmo.terminal().dump();
    kalmo.sendKeys("2\r");  // DX
    kalmo.settle();
    kalmo.sendKeys("John\r");
    kalmo.sendKeys("Storgatan 1\r");
    kalmo.sendKeys("\r");
    ASSERT_TRUE(kalmo.waitForText(" CATEGORY ")) << kalmo.terminal().dump();
    kalmo.sendKeys("3\r");  // SWL
    ASSERT_TRUE(kalmo.waitForText("1. NONE")) << kalmo.terminal().dump();
    kalmo.sendKeys("\r");
    ASSERT_TRUE(kalmo.waitForText("SWL          Ctrl/Enter to accept..."))
        << kalmo.terminal().dump();
    kalmo.sendKeys("\n");  // Ctrl-J
    ASSERT_TRUE(kalmo.waitForText("H E L P")) << kalmo.terminal().dump();
    // Compared while kalmo still runs, so the file must be written on acceptance and not only at
    // the quit. Typed text comes back in capitals (sm5abc as SM5ABC), and the empty third address
    // answer keeps its own blank line.
    EXPECT_EQ(dir.read("SAC99.PAR"),
              "SM5ABC\r\nSSB\r\nJOHN\r\nSTORGATAN 1\r\n\r\nSWL\r\n0\r\n"
              "CQ TEST  SM5ABC  SM5ABC\r\n%2 %3\r\nTU  SM5ABC\r\nSM5ABC\r\n%1\r\n"
              "QRZ ? SM5ABC\r\nRST?\r\n?\r\nSRI QSO B4 \r\n%1#### %2 %3\r\n0\r\n0\r\n2\r\n");
    leaveHelpAndQuit(kalmo);
  }
  // Taken after the first quit, since that quit may already have changed the operating time.
  const std::vector<std::string> written = parameterLines(dir);
  {
    PtyProcess kalmo = startKalmo(dir, "sac99");
    ASSERT_TRUE(kalmo.waitForText("H E L P")) << kalmo.terminal().dump();
    EXPECT_FALSE(kalmo.terminal().contains("Ctrl/Enter to accept"));
    kalmo.sendKeys("\e");
    ASSERT_TRUE(kalmo.waitForText("GMT OK?")) << kalmo.terminal().dump();
    EXPECT_NE(kalmo.screenRow(5).find("C A L L   :   SM5ABC (DX)"), std::string::npos)
        << kalmo.terminal().dump();
    EXPECT_NE(kalmo.screenRow(4).find("CATEGORY  :  SWL"), std::string::npos)
        << kalmo.terminal().dump();
    kalmo.sendKeys("\r");
    kalmo.settle();
    kalmo.sendKeys("\r");
    kalmo.settle();
    kalmo.sendKeys("\ex");
    ASSERT_TRUE(kalmo.waitForText("Are you sure ?  (Y/N)")) << kalmo.terminal().dump();
    kalmo.sendKeys("y");
    EXPECT_EQ(kalmo.waitExit(), 0) << kalmo.terminal().dump();
  }
  // The quit wrote the same parameters back; only the operating time grew.
  std::vector<std::string> again = parameterLines(dir);
  // Checked first, because the index 17 used next needs at least eighteen lines.
  ASSERT_EQ(again.size(), 20u);
  EXPECT_GE(std::stol(again[17]), std::stol(written[17]));
  // With the one line that may differ levelled out, the comparison below covers the other
  // nineteen.
  again[17] = written[17];
  EXPECT_EQ(again, written);
  // Neither run logged a QSO, so the log exists but holds no bytes.
  EXPECT_EQ(dir.read("SAC99.LOG"), "");
}

}  // namespace
