// The super check partial file on the real screen: kalmo started on the demo
// contest with a MASTER.SCP beside it (or none, or an empty one), two QSOs
// logged, and a part of a call typed on the entry line. The band panel's
// live list holds the log's matches first, then the file's in their colour.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "e2e/contest_files.h"
#include "e2e/harness.h"
#include "support/fake_platform.h"

namespace {

using e2e::PtyProcess;
using testing_support::TempDir;
using namespace std::chrono_literals;

constexpr uint8_t kLogMatchAttr = 0x1F;           // white on blue
constexpr uint8_t kSuperCheckPartialAttr = 0x1E;  // yellow on blue
constexpr uint8_t kMoreMatchesAttr = 0x1B;        // light cyan on blue
constexpr int kPanelRow = 20;                     // the band panel's first line
constexpr int kColumns[] = {3, 17, 31, 45};

using LiveList = std::vector<std::pair<std::string, uint8_t>>;

// The calls on the live list, column by column, with their colours.
LiveList liveList(const PtyProcess& kalmo) {
  LiveList shown;
  for (int column : kColumns)
    for (int row = kPanelRow; row < kPanelRow + 6; ++row) {
      std::string call = kalmo.screenRow(row).substr(column - 1, 14);
      call.erase(call.find_last_not_of(' ') + 1);
      if (!call.empty()) shown.emplace_back(call, kalmo.cellAttr(column, row));
    }
  return shown;
}

// kalmo on the demo contest in dir, in the entry cycle with SM5ABC and
// OZ5ABD logged, and "5AB" typed on the entry line.
class SuperCheckPartialScreen : public ::testing::Test {
 protected:
  void start(std::map<std::string, std::string> env = {}) {
    e2e::copyDemoContest(dir.path());
    kalmo = e2e::startDemo(dir.path(), std::move(env));
    ASSERT_TRUE(e2e::skipToEntryCycle(*kalmo)) << kalmo->terminal().dump();
  }
  void logTwoAndType() {
    for (const char* qso : {"SM5ABC 1\r", "OZ5ABD 2\r"}) {
      kalmo->sendKeys(qso);
      ASSERT_TRUE(e2e::waitUntil(*kalmo, [&] {
        return e2e::cursorOnLine(*kalmo, qso[7] - '0' + 1);
      })) << kalmo->terminal().dump();
    }
    kalmo->sendKeys("5AB");
    kalmo->settle(300ms);
  }

  TempDir dir;
  std::unique_ptr<PtyProcess> kalmo;
};

TEST_F(SuperCheckPartialScreen, TheFilesCallsFollowTheLogsInTheirColour) {
  dir.write("master.scp",
            "# MASTER.SCP\r\nOH2ABC\r\nSM5ABC\r\ndl5abx\r\n  LA5ABZ  \r\nOZ5ABD\r\nSM5ABQ\r\n");
  start();
  if (HasFatalFailure()) return;
  logTwoAndType();
  EXPECT_EQ(liveList(*kalmo), (LiveList{{"SM5ABC", kLogMatchAttr},
                                        {"OZ5ABD", kLogMatchAttr},
                                        {"DL5ABX", kSuperCheckPartialAttr},
                                        {"LA5ABZ", kSuperCheckPartialAttr},
                                        {"SM5ABQ", kSuperCheckPartialAttr}}))
      << kalmo->terminal().dump();
  // Typing on narrows the list.
  kalmo->sendKeys("Q");
  kalmo->settle(300ms);
  EXPECT_EQ(liveList(*kalmo), (LiveList{{"SM5ABQ", kSuperCheckPartialAttr}}))
      << kalmo->terminal().dump();
}

TEST_F(SuperCheckPartialScreen, WithAnEmptyLogTheFileAloneIsShown) {
  dir.write("MASTER.SCP", "SM5ABC\nOH2ABC\n");
  start();
  if (HasFatalFailure()) return;
  kalmo->sendKeys("ABC");
  kalmo->settle(300ms);
  EXPECT_EQ(liveList(*kalmo),
            (LiveList{{"OH2ABC", kSuperCheckPartialAttr}, {"SM5ABC", kSuperCheckPartialAttr}}))
      << kalmo->terminal().dump();
}

// Without a file, with an empty one and with one the setting turns off, the
// list holds the log's calls only.
struct WithoutCase {
  const char* name;
  const char* file;  // nullptr: none
  std::map<std::string, std::string> env;
};

class WithoutTheFile : public SuperCheckPartialScreen,
                       public ::testing::WithParamInterface<WithoutCase> {};

TEST_P(WithoutTheFile, TheListHoldsTheLogsCallsOnly) {
  if (GetParam().file != nullptr) dir.write("MASTER.SCP", GetParam().file);
  start(GetParam().env);
  if (HasFatalFailure()) return;
  logTwoAndType();
  EXPECT_EQ(liveList(*kalmo), (LiveList{{"SM5ABC", kLogMatchAttr}, {"OZ5ABD", kLogMatchAttr}}))
      << kalmo->terminal().dump();
  for (int row = kPanelRow; row < kPanelRow + 6; ++row)
    EXPECT_EQ(kalmo->screenRow(row).find("SKIPPED"), std::string::npos) << kalmo->terminal().dump();
}

INSTANTIATE_TEST_SUITE_P(
    Cases, WithoutTheFile,
    ::testing::Values(WithoutCase{"Missing", nullptr, {}}, WithoutCase{"Empty", "", {}},
                      WithoutCase{"OnlyComments", "# nothing yet\r\n\r\n", {}},
                      WithoutCase{"TurnedOff", "LA5ABZ\n", {{"KALMO_SCP_FILE", "none"}}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(SuperCheckPartialScreen, TheSettingNamesAFileElsewhere) {
  TempDir elsewhere;
  elsewhere.write("calls.txt", "LA5ABZ\n");
  dir.write("MASTER.SCP", "DL5ABX\n");
  start({{"KALMO_SCP_FILE", elsewhere.path() + "/calls.txt"}});
  if (HasFatalFailure()) return;
  logTwoAndType();
  EXPECT_EQ(liveList(*kalmo), (LiveList{{"SM5ABC", kLogMatchAttr},
                                        {"OZ5ABD", kLogMatchAttr},
                                        {"LA5ABZ", kSuperCheckPartialAttr}}))
      << kalmo->terminal().dump();
}

TEST_F(SuperCheckPartialScreen, AFileTheSettingNamesThatIsMissingStopsTheStart) {
  e2e::copyDemoContest(dir.path());
  kalmo = e2e::startDemo(dir.path(), {{"KALMO_SCP_FILE", dir.path() + "/NOSUCH.SCP"}});
  EXPECT_EQ(kalmo->waitExit(), 1);
  EXPECT_TRUE(kalmo->terminal().contains("Runtime error 2 at")) << kalmo->terminal().dump();
  EXPECT_TRUE(kalmo->terminal().contains("NOSUCH.SCP")) << kalmo->terminal().dump();
}

TEST_F(SuperCheckPartialScreen, LinesWithoutACallAreLeftOutAndCounted) {
  dir.write("MASTER.SCP", "SM5ABQ\nSM5 ABQ\n<html>\nLA5ABZ\n");
  start();
  if (HasFatalFailure()) return;
  EXPECT_TRUE(kalmo->terminal().contains("MASTER.SCP: 2 BAD LINES SKIPPED"))
      << kalmo->terminal().dump();
  logTwoAndType();
  EXPECT_EQ(liveList(*kalmo), (LiveList{{"SM5ABC", kLogMatchAttr},
                                        {"OZ5ABD", kLogMatchAttr},
                                        {"LA5ABZ", kSuperCheckPartialAttr},
                                        {"SM5ABQ", kSuperCheckPartialAttr}}))
      << kalmo->terminal().dump();
}

// 200,000 calls (676 different ones): the list fills its places, the log's
// two first, then the file's in alphabetical order, and the last place
// tells how many more match.
TEST_F(SuperCheckPartialScreen, TwoHundredThousandLines) {
  std::string file;
  for (int i = 0; i < 200000; ++i)
    file += "K" + std::to_string(i % 10) + "AB" + static_cast<char>('A' + i / 10 % 26) +
            static_cast<char>('A' + i / 260 % 26) + "\r\n";
  dir.write("MASTER.SCP", file);
  start();
  if (HasFatalFailure()) return;
  logTwoAndType();
  const LiveList shown = liveList(*kalmo);
  ASSERT_EQ(shown.size(), 24u) << kalmo->terminal().dump();
  EXPECT_EQ(shown[0], std::make_pair(std::string("SM5ABC"), kLogMatchAttr));
  EXPECT_EQ(shown[1], std::make_pair(std::string("OZ5ABD"), kLogMatchAttr));
  EXPECT_EQ(shown[2], std::make_pair(std::string("K5ABAA"), kSuperCheckPartialAttr));
  EXPECT_EQ(shown[22], std::make_pair(std::string("K5ABAU"), kSuperCheckPartialAttr));
  EXPECT_EQ(shown[23], std::make_pair(std::string("+655 MORE"), kMoreMatchesAttr));
}

}  // namespace
