// kalmo in a pseudo-terminal with a spot source of the tests' own on a free
// loopback port and hamlib's rigctld with its dummy radio: the login and the
// commands, the band map window's rows and colours, the classes changing as
// a QSO is logged, Ctrl-Down tuning the radio and filling CALL, and the
// source going and coming back.
#include <gtest/gtest.h>

#include <chrono>
#include <map>
#include <memory>
#include <string>

#include "e2e/contest_files.h"
#include "e2e/harness.h"
#include "support/fake_platform.h"
#include "support/rigctld.h"
#include "support/spot_line_server.h"

namespace {

using e2e::PtyProcess;
using testing_support::Rigctld;
using testing_support::SpotLineServer;
using testing_support::TempDir;
using namespace std::chrono_literals;

constexpr uint8_t kMultiplierAttr = 0x0C, kDupeAttr = 0x08, kNoCountAttr = 0x03;
constexpr uint8_t kRadioAttr = 0x0E;

// The row of the band map window that shows text, or 0.
int mapRow(const PtyProcess& kalmo, const std::string& text) {
  for (int row = 3; row <= 23; ++row)
    if (kalmo.screenRow(row).substr(0, 44).find(text) != std::string::npos) return row;
  return 0;
}

// The attribute of the map row showing text (its frequency's first digit).
int mapAttr(const PtyProcess& kalmo, const std::string& text) {
  const int row = mapRow(kalmo, text);
  return row == 0 ? -1 : kalmo.cellAttr(4, row);
}

TEST(BandMapEndToEnd, SpotsOnTheMapTheJumpTunesTheRadioAndTheClassesFollowTheLog) {
  if (std::string why = Rigctld::unavailableReason(); !why.empty()) GTEST_SKIP() << why;
  Rigctld rigctld;
  auto node = std::make_unique<SpotLineServer>(testing_support::SpotStream{
      .lines = {"DX de SM5XYZ-#: 14025.0 SM5ABC CW 24 dB 28 WPM CQ 1234Z\r\n",
                "To ALL de SM5XYZ: good luck in the contest\r\n",
                "DX de OH1AA:     14010.0  DL1ABC       tnx qso     1235Z\r\n",
                "DX de K1TTT-#: 14030.0 OH2BH CW 12 dB 30 WPM CQ 1236Z JO89\r\n",
                "DX de garbage\r\n"},
      .commandsBefore = 1});
  TempDir dir;
  e2e::copyDemoContest(dir.path());
  std::map<std::string, std::string> env = e2e::rigctldSettings(rigctld.address());
  env["KALMO_SPOTS_CLUSTER"] = "127.0.0.1:" + std::to_string(node->port());
  env["KALMO_SPOTS_COMMANDS"] = "set/skimmer";
  auto kalmo = e2e::startDemo(dir.path(), env);
  ASSERT_TRUE(e2e::skipToEntryCycle(*kalmo)) << kalmo->terminal().dump();
  ASSERT_TRUE(node->waitForReceived(2, 10s));
  EXPECT_EQ(node->received(), (std::vector<std::string>{"G0DEMO", "set/skimmer"}));
  rigctld.rigctl("F 14020000 M CW 0");

  // Alt-G: the 20 m spots by frequency, the radio between them.
  kalmo->sendKeys("\x1bg");
  ASSERT_TRUE(e2e::waitUntil(
      *kalmo, [&] { return mapRow(*kalmo, "OH2BH") != 0; }, 10s))
      << kalmo->terminal().dump();
  EXPECT_TRUE(kalmo->terminal().contains("BAND MAP 20 M")) << kalmo->terminal().dump();
  EXPECT_TRUE(e2e::waitUntil(
      *kalmo, [&] { return mapRow(*kalmo, ">14020.0 RADIO") != 0; }, 10s))
      << kalmo->terminal().dump();
  EXPECT_LT(mapRow(*kalmo, "DL1ABC"), mapRow(*kalmo, ">14020.0 RADIO"));
  EXPECT_LT(mapRow(*kalmo, ">14020.0 RADIO"), mapRow(*kalmo, "SM5ABC"));
  EXPECT_LT(mapRow(*kalmo, "SM5ABC"), mapRow(*kalmo, "OH2BH"));
  EXPECT_EQ(mapAttr(*kalmo, "DL1ABC"), kNoCountAttr);
  EXPECT_EQ(mapAttr(*kalmo, "SM5ABC"), kMultiplierAttr);
  EXPECT_EQ(mapAttr(*kalmo, "OH2BH"), kMultiplierAttr);
  EXPECT_EQ(mapAttr(*kalmo, ">14020.0"), kRadioAttr);
  kalmo->sendKeys("\x1b");  // Esc
  ASSERT_TRUE(e2e::waitUntil(*kalmo, [&] { return mapRow(*kalmo, "OH2BH") == 0; }))
      << kalmo->terminal().dump();

  // Ctrl-Down: the next multiplier above the radio, the call in CALL.
  kalmo->sendKeys("\x1b[1;5B");
  EXPECT_TRUE(e2e::waitUntil(
      *kalmo, [&] { return rigctld.rigctl("f") == "14025000"; }, 10s));
  const int entry = e2e::logWindowRow(*kalmo, 1);
  ASSERT_NE(entry, 0) << kalmo->terminal().dump();
  EXPECT_TRUE(e2e::waitUntil(*kalmo, [&] {
    return kalmo->screenRow(entry).find("SM5ABC") != std::string::npos;
  })) << kalmo->terminal().dump();
  // Logged: the spot is a dupe now.
  kalmo->sendKeys("\r\r\r007\r");
  ASSERT_TRUE(e2e::waitUntil(*kalmo, [&] { return e2e::logWindowRow(*kalmo, 2) != 0; }))
      << kalmo->terminal().dump();
  kalmo->sendKeys("\x1bg");
  ASSERT_TRUE(e2e::waitUntil(
      *kalmo, [&] { return mapRow(*kalmo, "OH2BH") != 0; }, 10s))
      << kalmo->terminal().dump();
  EXPECT_EQ(mapAttr(*kalmo, "SM5ABC"), kDupeAttr) << kalmo->terminal().dump();
  kalmo->sendKeys("\x1b");

  // The node restarts: logged in to again. Then it is gone for good: said on
  // the status line, and logging goes on.
  node->dropClient();
  EXPECT_TRUE(node->waitForConnections(2, 15s));
  EXPECT_TRUE(kalmo->waitForText("SPOTS: CLUSTER 1 UP", 15s)) << kalmo->terminal().dump();
  EXPECT_TRUE(node->waitForReceived(4, 10s));
  node.reset();
  EXPECT_TRUE(kalmo->waitForText("SPOTS: CLUSTER 1 DOWN", 10s)) << kalmo->terminal().dump();
  kalmo->sendKeys("SM6XYZ\r\r\r008\r");
  EXPECT_TRUE(e2e::waitUntil(*kalmo, [&] { return e2e::logWindowRow(*kalmo, 3) != 0; }))
      << kalmo->terminal().dump();
  kalmo->sendKeys("\x1bx");
  ASSERT_TRUE(kalmo->waitForText("Are you sure ?  (Y/N)")) << kalmo->terminal().dump();
  kalmo->sendKeys("y");
  EXPECT_EQ(kalmo->waitExit(), 0);
}

}  // namespace
