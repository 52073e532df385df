// What a terminal may throw at the programs: a huge paste, bytes that are no
// UTF-8, broken and over-long escape sequences, a resize to a tiny window and
// back, the terminal closed under it. None of it crashes kalmo or runoqsl,
// puts garbage into their files or loses what was logged.
#include <gtest/gtest.h>
#include <signal.h>

#include <filesystem>

#include "e2e/contest_files.h"
#include "e2e/harness.h"
#include "platform/files.h"
#include "support/fake_platform.h"

namespace {

using e2e::PtyProcess;
using testing_support::TempDir;
using namespace std::chrono_literals;

constexpr size_t kCallColumn = 14;  // 0-based screen column of the CALL field
constexpr size_t kCallWidth = 14;

std::string callShownOnLine(const PtyProcess& kalmo, int number) {
  const int row = e2e::logWindowRow(kalmo, number);
  return row == 0 ? std::string() : kalmo.screenRow(row).substr(kCallColumn, kCallWidth);
}

class HostileInputTest : public testing::Test {
 protected:
  void SetUp() override {
    e2e::copyDemoContest(dir.path());
    kalmo = e2e::startDemo(dir.path());
    ASSERT_TRUE(e2e::skipToEntryCycle(*kalmo)) << kalmo->terminal().dump();
  }

  // Types a QSO's call and number and waits until the next line takes the cursor.
  void logQso(int number, const std::string& call) {
    kalmo->sendKeys(call + " " + std::to_string(number) + "\r");
    ASSERT_TRUE(e2e::waitUntil(*kalmo, [&] { return e2e::cursorOnLine(*kalmo, number + 1); }))
        << kalmo->terminal().dump();
  }

  // The QUIT box answers: the program still reads keys and draws.
  void expectResponsive() {
    kalmo->sendKeys("\ex");
    EXPECT_TRUE(kalmo->waitForText("Are you sure ?  (Y/N)")) << kalmo->terminal().dump();
    kalmo->sendKeys("n");
    EXPECT_TRUE(
        e2e::waitUntil(*kalmo, [&] { return !kalmo->terminal().contains("Are you sure"); }));
  }

  TempDir dir;
  std::unique_ptr<PtyProcess> kalmo;
};

TEST_F(HostileInputTest, APasteOfTenThousandCharactersKeepsTheCallToItsFourteen) {
  const std::string pattern = "SM5ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789/";
  std::string paste;
  while (paste.size() < 10000) paste += pattern;
  paste.resize(10000);
  // In pieces, reading the screen in between, as a terminal delivers a paste.
  for (size_t at = 0; at < paste.size(); at += 1000) {
    kalmo->sendKeys(std::string_view(paste).substr(at, 1000));
    kalmo->settle(20ms);
  }
  EXPECT_TRUE(e2e::waitUntil(*kalmo, [&] {
    return callShownOnLine(*kalmo, 1) == paste.substr(0, 14);
  })) << kalmo->terminal().dump();
  expectResponsive();
}

TEST_F(HostileInputTest, BytesThatAreNoUtf8AndBrokenEscapesLeaveNoGarbageInTheLog) {
  const std::string hostile =
      "\xFF\xFE\xC3\x28\xA0\xA1\xE2\x28\xA1\xF0\x28\x8C\x28\xC0\xAF\x80\xBF"     // no UTF-8
      "\e[\e[99;99;99;99;99;99;99;99;99~\e[1;\e[?\eO\e[[\e[\xFF\x9B\x9B\e[1;5";  // broken
  kalmo->sendKeys("SM5");
  kalmo->sendKeys(hostile);
  // A control sequence of thousands of parameter bytes, and one never ended.
  kalmo->sendKeys("\e[" + std::string(5000, '1') + "~\e[" + std::string(5000, ';'));
  kalmo->settle(300ms);  // the Esc of a broken sequence waits for its end
  kalmo->sendKeys("ABC");
  EXPECT_TRUE(e2e::waitUntil(*kalmo, [&] {
    return callShownOnLine(*kalmo, 1).substr(0, 3) == "SM5" &&
           callShownOnLine(*kalmo, 1).find("ABC") != std::string::npos;
  })) << kalmo->terminal().dump();
  kalmo->sendKeys(" 1\r");
  ASSERT_TRUE(e2e::waitUntil(*kalmo, [&] { return e2e::cursorOnLine(*kalmo, 2); }))
      << kalmo->terminal().dump();
  kalmo->sendKeys("\ex");
  ASSERT_TRUE(kalmo->waitForText("Are you sure ?  (Y/N)"));
  kalmo->sendKeys("y");
  EXPECT_EQ(kalmo->waitExit(), 0);
  const std::string log = dir.read("DEMO.LOG");
  EXPECT_EQ(e2e::logFault(log), "");
  ASSERT_EQ(log.size(), e2e::kRecordSize);
  EXPECT_EQ(e2e::fieldText(log, e2e::record_field::kCall), "SM5ABC");
}

// Every cell of the screen, its character and its colours.
std::vector<std::pair<std::string, std::vector<uint8_t>>> screenCells(const PtyProcess& kalmo) {
  std::vector<std::pair<std::string, std::vector<uint8_t>>> rows;
  for (int y = 1; y <= 25; ++y) {
    std::vector<uint8_t> attrs;
    for (int x = 1; x <= 80; ++x) attrs.push_back(kalmo.cellAttr(x, y));
    rows.emplace_back(kalmo.screenRow(y), attrs);
  }
  return rows;
}

struct TerminalSize {
  int rows, cols;
};

class ResizeTest : public HostileInputTest, public testing::WithParamInterface<TerminalSize> {};

TEST_P(ResizeTest, ShrinkingInAWindowAndGrowingBackGivesTheSameScreen) {
  kalmo->sendKeys("SM5ABC");
  kalmo->sendKeys("\ex");  // the QUIT box stays open over the log
  ASSERT_TRUE(kalmo->waitForText("Are you sure ?  (Y/N)"));
  kalmo->settle(200ms);
  auto before = screenCells(*kalmo);
  const int cursorX = kalmo->terminal().cursorX(), cursorY = kalmo->terminal().cursorY();
  kalmo->resize(GetParam().rows, GetParam().cols);
  ASSERT_TRUE(kalmo->waitForText("Please enlarge")) << kalmo->terminal().dump();
  kalmo->resize(25, 80);
  ASSERT_TRUE(e2e::waitUntil(*kalmo, [&] { return kalmo->terminal().contains("Are you sure"); }))
      << kalmo->terminal().dump();
  kalmo->settle(200ms);
  auto after = screenCells(*kalmo);
  EXPECT_EQ(kalmo->terminal().cursorX(), cursorX);
  EXPECT_EQ(kalmo->terminal().cursorY(), cursorY);
  // The clock in the top right corner goes on; every other cell is as it was.
  for (size_t y = 0; y < 25; ++y) {
    if (y == 0) {
      before[y].first.replace(70, 8, 8, ' ');
      after[y].first.replace(70, 8, 8, ' ');
    }
    EXPECT_EQ(after[y].first, before[y].first) << "row " << y + 1;
    EXPECT_EQ(after[y].second, before[y].second) << "colours of row " << y + 1;
  }
  kalmo->sendKeys("n");
  EXPECT_TRUE(e2e::waitUntil(*kalmo, [&] { return !kalmo->terminal().contains("Are you sure"); }));
  expectResponsive();
}

INSTANTIATE_TEST_SUITE_P(TooSmall, ResizeTest,
                         testing::Values(TerminalSize{10, 40}, TerminalSize{24, 80},
                                         TerminalSize{25, 79}, TerminalSize{3, 20}),
                         [](const auto& info) {
                           return std::to_string(info.param.rows) + "x" +
                                  std::to_string(info.param.cols);
                         });

TEST_F(HostileInputTest, ClosingTheTerminalSavesTheLogAndTheParameters) {
  logQso(1, "SM5ABC");
  logQso(2, "OH2XYZ");
  const std::string parBefore = dir.read("DEMO.PAR");
  std::filesystem::remove(dir.path() + "/DEMO.PAR");  // only the hang-up's save brings it back
  kalmo->sendKeys("LA1");                             // typed, not logged
  kalmo->settle(100ms);
  kalmo->hangUp();
  EXPECT_EQ(kalmo->waitExit(), 128 + SIGHUP);

  const std::string log = dir.read("DEMO.LOG");
  EXPECT_EQ(e2e::logFault(log), "");
  ASSERT_EQ(log.size(), 2 * e2e::kRecordSize);
  EXPECT_EQ(e2e::fieldText(log, e2e::record_field::kCall), "SM5ABC");
  EXPECT_EQ(e2e::fieldText(log.substr(e2e::kRecordSize), e2e::record_field::kCall), "OH2XYZ");
  ASSERT_TRUE(dir.exists("DEMO.PAR"));
  std::vector<std::string> before = platform::files::splitLines(parBefore);
  std::vector<std::string> after = platform::files::splitLines(dir.read("DEMO.PAR"));
  ASSERT_EQ(after.size(), 20u) << dir.read("DEMO.PAR");
  // The operating time (line 18) went on, and the keying port (line 7) is
  // 0 on a machine without its LPT1; the rest is as it was.
  for (size_t line : {18, 7}) {
    before.erase(before.begin() + static_cast<long>(line) - 1);
    after.erase(after.begin() + static_cast<long>(line) - 1);
  }
  EXPECT_EQ(after, before);
}

TEST(HostileInput, ClosingTheTerminalOnTheNewContestScreenWritesNothing) {
  TempDir dir;
  PtyProcess kalmo(e2e::binaryPath("kalmo"), {"NEWONE"}, dir.path(),
                   e2e::testEnvironment(dir.path()));
  ASSERT_TRUE(kalmo.waitForText("NEWONE.LOG  &  NEWONE.PAR")) << kalmo.terminal().dump();
  kalmo.sendKeys("SM5AB");  // half a station call
  kalmo.settle(100ms);
  kalmo.hangUp();
  EXPECT_EQ(kalmo.waitExit(), 128 + SIGHUP);
  EXPECT_FALSE(dir.exists("NEWONE.PAR"));
  EXPECT_FALSE(dir.exists("NEWONE.LOG"));
}

TEST(HostileInput, RunoqslTakesAPasteAndHostileBytesAtItsPrompts) {
  TempDir dir;
  PtyProcess runoqsl(e2e::binaryPath("runoqsl"), {}, dir.path(), e2e::testEnvironment(dir.path()));
  ASSERT_TRUE(runoqsl.waitForText("Enter name of the OPERATOR file :"))
      << runoqsl.terminal().dump();
  const std::string paste(10000, 'Q');
  for (size_t at = 0; at < paste.size(); at += 1000) {
    runoqsl.sendKeys(std::string_view(paste).substr(at, 1000));
    runoqsl.settle(20ms);
  }
  runoqsl.sendKeys("\r");
  ASSERT_TRUE(runoqsl.waitForText("Enter your call-sign :")) << runoqsl.terminal().dump();
  runoqsl.sendKeys("SM5\xFF\xFE\x80\xBF\e[1;\e[" + std::string(3000, '7') + "~ABC\r");
  for (const char* answer : {"RIG\r", "ANT\r", "OLLE\r", "y"}) runoqsl.sendKeys(answer);
  ASSERT_TRUE(runoqsl.waitForText("Info saved in QQQQQQQQ.USR file !"))
      << runoqsl.terminal().dump();
  EXPECT_EQ(dir.read("QQQQQQQQ.USR"), "SM5ABC\r\nRIG\r\nANT\r\nOLLE\r\n");
}

}  // namespace
