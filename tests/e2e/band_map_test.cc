// kalmo in a pseudo-terminal with a spot source of the tests' own on a free
// loopback port and hamlib's rigctld with its dummy radio: the login and the
// commands, the band map window's rows and colours, the classes changing as
// a QSO is logged, Ctrl-Down tuning the radio and filling CALL, and the
// source going and coming back; on a wide terminal the map in the column
// beside the 80x25 screen, through resizes and a burst of spots.
#include <gtest/gtest.h>

#include <cctype>
#include <chrono>
#include <cstdlib>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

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

// The column beside the screen: its rows after the edge (column 82 on),
// without the blanks at their ends.
std::string columnRow(const PtyProcess& kalmo, int row) {
  std::string text = kalmo.screenRow(row);
  text = text.size() > 81 ? text.substr(81) : std::string();
  text.erase(text.find_last_not_of(' ') + 1);
  return text;
}

// The column's row that begins with text, or 0.
int columnRowOf(const PtyProcess& kalmo, const std::string& text) {
  for (int row = 1; row <= kalmo.terminal().rows(); ++row)
    if (columnRow(kalmo, row).rfind(text, 0) == 0) return row;
  return 0;
}

// The characters and colours of the 80x25 screen at the top left, the
// clock's place blanked.
using ScreenCells = std::vector<std::pair<std::string, std::vector<uint8_t>>>;
ScreenCells screenCells(const PtyProcess& kalmo) {
  ScreenCells rows;
  for (int y = 1; y <= 25; ++y) {
    std::vector<uint8_t> attrs;
    for (int x = 1; x <= 80; ++x) attrs.push_back(kalmo.cellAttr(x, y));
    std::string text = kalmo.screenRow(y).substr(0, 80);
    if (y == 1) text.replace(70, 8, 8, ' ');
    rows.emplace_back(text, attrs);
  }
  return rows;
}

testing_support::SpotStream threeSpots() {
  return {.lines = {"DX de SM5XYZ-#: 14025.0 SM5ABC CW 24 dB 28 WPM CQ 1234Z\r\n",
                    "DX de OH1AA:     14010.0  DL1ABC       tnx qso     1235Z\r\n",
                    "DX de K1TTT-#: 14030.0 OH2BH CW 12 dB 30 WPM CQ 1236Z JO89\r\n"}};
}

TEST(BandMapColumnEndToEnd, BesideTheScreenAtEverySizeTheResizesAndTheLog) {
  if (std::string why = Rigctld::unavailableReason(); !why.empty()) GTEST_SKIP() << why;
  Rigctld rigctld;
  SpotLineServer node(threeSpots());
  TempDir dir;
  e2e::copyDemoContest(dir.path());
  std::map<std::string, std::string> env = e2e::rigctldSettings(rigctld.address());
  env["KALMO_SPOTS_CLUSTER"] = "127.0.0.1:" + std::to_string(node.port());
  rigctld.rigctl("F 14020000 M CW 0");
  auto kalmo = e2e::startDemo(dir.path(), env, 25, 120);
  ASSERT_TRUE(e2e::skipToEntryCycle(*kalmo)) << kalmo->terminal().dump();

  // 120x25: the band's spots by frequency, the radio among them, in the
  // colours of their classes, the legend at the foot.
  ASSERT_TRUE(e2e::waitUntil(
      *kalmo, [&] { return columnRowOf(*kalmo, ">14020.0 RADIO") != 0; }, 10s))
      << kalmo->terminal().dump();
  ASSERT_TRUE(e2e::waitUntil(
      *kalmo, [&] { return columnRowOf(*kalmo, "14030.0 OH2BH") != 0; }, 10s))
      << kalmo->terminal().dump();
  EXPECT_EQ(columnRow(*kalmo, 1), "BAND MAP 20 M");
  EXPECT_EQ(columnRow(*kalmo, 2), "14010.0 DL1ABC          0'");
  EXPECT_EQ(columnRow(*kalmo, 3), ">14020.0 RADIO");
  EXPECT_EQ(columnRow(*kalmo, 4), "14025.0 SM5ABC          0'");
  EXPECT_EQ(columnRow(*kalmo, 5), "14030.0 OH2BH           0'");
  EXPECT_EQ(columnRow(*kalmo, 25), "MULT POINTS DUPE NO COUNT");
  EXPECT_EQ(kalmo->cellAttr(82, 2), kNoCountAttr);
  EXPECT_EQ(kalmo->cellAttr(82, 3), kRadioAttr);
  EXPECT_EQ(kalmo->cellAttr(82, 4), kMultiplierAttr);
  EXPECT_EQ(kalmo->cellAttr(82, 5), kMultiplierAttr);
  EXPECT_EQ(static_cast<uint8_t>(kalmo->screenRow(10)[80]), 0xB3);  // the column's edge
  const ScreenCells wide = screenCells(*kalmo);

  // 100x30: the call in fewer places, the column down every row, the
  // legend on two lines.
  kalmo->resize(30, 100);
  ASSERT_TRUE(e2e::waitUntil(*kalmo, [&] { return columnRow(*kalmo, 30) == "NO COUNT"; }))
      << kalmo->terminal().dump();
  EXPECT_EQ(columnRow(*kalmo, 29), "MULT POINTS DUPE");
  EXPECT_EQ(columnRow(*kalmo, 2), "14010.0 DL1ABC   0'");
  EXPECT_EQ(columnRow(*kalmo, 4), "14025.0 SM5ABC   0'");
  EXPECT_EQ(kalmo->cellAttr(82, 4), kMultiplierAttr);
  EXPECT_EQ(static_cast<uint8_t>(kalmo->screenRow(28)[80]), 0xB3);
  EXPECT_EQ(kalmo->screenRow(28).substr(0, 80), std::string(80, ' '));  // below the screen

  // 80x25: no column, the screen as it was.
  kalmo->resize(25, 80);
  ASSERT_TRUE(e2e::waitUntil(*kalmo, [&] { return !kalmo->terminal().contains("BAND MAP"); }))
      << kalmo->terminal().dump();
  kalmo->settle(200ms);
  EXPECT_EQ(screenCells(*kalmo), wide);

  // Wide again; SM5ABC logged is a dupe on the column at once.
  kalmo->resize(25, 120);
  ASSERT_TRUE(e2e::waitUntil(*kalmo, [&] {
    return columnRow(*kalmo, 4) == "14025.0 SM5ABC          0'";
  })) << kalmo->terminal().dump();
  kalmo->sendKeys("SM5ABC\r\r\r007\r");
  ASSERT_TRUE(e2e::waitUntil(*kalmo, [&] { return e2e::logWindowRow(*kalmo, 2) != 0; }))
      << kalmo->terminal().dump();
  EXPECT_TRUE(e2e::waitUntil(*kalmo, [&] { return kalmo->cellAttr(82, 4) == kDupeAttr; }))
      << kalmo->terminal().dump();
  kalmo->sendKeys("\x1bx");
  ASSERT_TRUE(kalmo->waitForText("Are you sure ?  (Y/N)")) << kalmo->terminal().dump();
  kalmo->sendKeys("y");
  EXPECT_EQ(kalmo->waitExit(), 0);
}

TEST(BandMapColumnEndToEnd, TheScreenAtTheTopLeftIsTheEightyByTwentyFiveScreen) {
  TempDir narrowDir, wideDir;
  e2e::copyDemoContest(narrowDir.path());
  e2e::copyDemoContest(wideDir.path());
  auto narrow = e2e::startDemo(narrowDir.path());
  auto wide = e2e::startDemo(wideDir.path(), {}, 25, 120);
  for (PtyProcess* kalmo : {narrow.get(), wide.get()}) {
    ASSERT_TRUE(e2e::skipToEntryCycle(*kalmo)) << kalmo->terminal().dump();
    kalmo->sendKeys("SM5AB");
    ASSERT_TRUE(kalmo->waitForText("SM5AB")) << kalmo->terminal().dump();
  }
  ASSERT_TRUE(wide->waitForText("NO SPOTS")) << wide->terminal().dump();
  narrow->settle(200ms);
  wide->settle(200ms);
  EXPECT_EQ(screenCells(*wide), screenCells(*narrow));
  EXPECT_EQ(wide->terminal().cursorX(), narrow->terminal().cursorX());
  EXPECT_EQ(wide->terminal().cursorY(), narrow->terminal().cursorY());
}

// The frequency (in tenths of a kHz) of a spot's row of the column, or -1
// for a row that is not a whole spot's line.
long rowTenths(const std::string& row) {
  const size_t dot = row.find('.');
  if (dot == std::string::npos || dot == 0 || row.size() < dot + 2) return -1;
  char* end = nullptr;
  const long khz = std::strtol(row.c_str(), &end, 10);
  if (end != row.c_str() + dot || !std::isdigit(static_cast<unsigned char>(row[dot + 1])))
    return -1;
  return khz * 10 + (row[dot + 1] - '0');
}

TEST(BandMapColumnEndToEnd, ABurstWhileTheTerminalIsResizedAndTypedOn) {
  // 1000 spots on 20 m, each a call of its own.
  testing_support::SpotStream burst;
  for (int i = 0; i < 1000; ++i)
    burst.lines.push_back(
        "DX de SM5XYZ-#: " + std::to_string(14000 + i % 350) + "." + std::to_string(i / 350) +
        " SM" + std::to_string(i % 8) + "A" + std::string(1, static_cast<char>('A' + i / 26 % 26)) +
        std::string(1, static_cast<char>('A' + i % 26)) + " CW 20 dB 25 WPM CQ 1200Z\r\n");
  SpotLineServer node(burst);
  TempDir dir;
  e2e::copyDemoContest(dir.path());
  auto kalmo = e2e::startDemo(
      dir.path(), {{"KALMO_SPOTS_CLUSTER", "127.0.0.1:" + std::to_string(node.port())}}, 25, 120);
  ASSERT_TRUE(e2e::skipToEntryCycle(*kalmo)) << kalmo->terminal().dump();
  // Sizes changing while the lines come, a call typed through it all.
  const std::pair<int, int> sizes[] = {{30, 100}, {25, 300}, {40, 81}, {25, 79}, {60, 200}};
  const std::string call = "OH2BH";
  for (size_t i = 0; i < call.size(); ++i) {
    kalmo->sendKeys(call.substr(i, 1));
    const auto [rows, cols] = sizes[i];
    kalmo->resize(rows, cols);
    kalmo->settle(20ms);
  }
  ASSERT_TRUE(node.waitForStreamSent(20s));
  const int entry = e2e::logWindowRow(*kalmo, 1);
  ASSERT_NE(entry, 0) << kalmo->terminal().dump();
  EXPECT_TRUE(e2e::waitUntil(*kalmo, [&] {
    return kalmo->screenRow(entry).find(call) != std::string::npos;
  })) << kalmo->terminal().dump();
  // 60x200: every row of the column between the title and the legend is a
  // whole spot's line, in frequency order, the lowest first.
  ASSERT_TRUE(e2e::waitUntil(
      *kalmo, [&] { return columnRow(*kalmo, 59).rfind("14019.0 ", 0) == 0; }, 10s))
      << kalmo->terminal().dump();
  EXPECT_EQ(columnRow(*kalmo, 1), "BAND MAP 20 M");
  EXPECT_EQ(columnRow(*kalmo, 60), "MULT POINTS DUPE NO COUNT");
  long last = -1;
  for (int row = 2; row <= 59; ++row) {
    const long tenths = rowTenths(columnRow(*kalmo, row));
    EXPECT_GT(tenths, last) << "row " << row << ": " << columnRow(*kalmo, row);
    last = tenths;
  }
  EXPECT_EQ(columnRow(*kalmo, 2).substr(0, 14), "14000.0 SM0AAA");
  for (int row = 1; row <= 60; ++row)
    EXPECT_EQ(kalmo->screenRow(row).substr(110), std::string(90, ' ')) << "row " << row;
  kalmo->sendKeys("\x1bx");
  ASSERT_TRUE(kalmo->waitForText("Are you sure ?  (Y/N)")) << kalmo->terminal().dump();
  kalmo->sendKeys("y");
  EXPECT_EQ(kalmo->waitExit(), 0);
}

}  // namespace
