// A contest logged end to end: a new contest is set up, ten QSOs are typed
// into the entry line as an operator types them (a dupe, a multiplier worked
// on two bands, an unlisted call), one is wiped, and the quit writes the log.
// The log file is checked byte for byte and the desk's part of the screen
// (the log frame and window, the band panel) cell by cell; a restart reads
// the log back to the same score.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "e2e/contest_files.h"
#include "e2e/harness.h"
#include "support/fake_platform.h"

namespace {

using namespace std::chrono_literals;
using e2e::PtyProcess;
using testing_support::TempDir;

constexpr const char* kAltF2 = "\e[1;3Q";
constexpr const char* kAltF8 = "\e[19;3~";
constexpr const char* kUp = "\e[A";

// A short string field of a record: length byte, text, then the bytes that
// were there before (zeros for a field never longer than now).
std::string field(std::string_view text, size_t n, std::string_view behind = {}) {
  std::string s(1, static_cast<char>(text.size()));
  s += text;
  s += behind;
  s.resize(n + 1, '\0');
  return s;
}

struct Qso {
  const char* call;
  const char* band;
  const char* mult;  // the newMultiplier mark in the file
  int points;
};

// The log as typed below, after the wipe of QSO 7 and the quit.
const std::vector<Qso> kLog = {{"SM5ABC", "20 ", "SM5", 1}, {"OH2BH", "20 ", "OH2", 1},
                               {"SM5XYZ", "20 ", "", 1},    {"SM5ABC", "40 ", "SM5", 3},
                               {"LA9X", "40 ", "LA9", 3},   {"SM5ABC", "40 ", "", 0},
                               {"OZ1A", "40 ", "", 0},      {"DL1ABC", "40 ", "", 0},
                               {"TF3CW", "40 ", "TF3", 3},  {"OY1CT", "40 ", "OY1", 3}};
constexpr int kWiped = 7;

std::string expectedLogFile() {
  std::string bytes;
  for (size_t i = 0; i < kLog.size(); ++i) {
    const Qso& q = kLog[i];
    const int number = static_cast<int>(i) + 1;
    std::string nr = std::to_string(number);
    nr.insert(0, 4 - nr.size(), ' ');
    bytes += number == kWiped ? field("\xFE\xFE\xFE\xFE", 4) : field(nr, 4);
    bytes += field("010125", 6) + field("1200", 4) + field(q.band, 3) + field(q.call, 14);
    bytes += field("59 ", 3) + field("59 ", 3);
    std::string nrr = std::to_string(number);
    nrr.insert(0, 3 - nrr.size(), '0');
    bytes += field(nrr, 4) + field("SSB", 3);
    // The wiped QSO held OZ1 when it was logged: only the length went.
    bytes += number == kWiped ? field("", 3, "OZ1") : field(q.mult, 3);
    bytes += static_cast<char>(q.points);
  }
  return bytes;
}

// A line of the log window (window columns 1..59) as the desk draws it.
std::string logLine(int number, const Qso& q, std::string_view mult, int points) {
  std::string line(59, ' ');
  auto put = [&](int column, std::string_view text) {
    line.replace(column - 1, text.size(), text);
  };
  std::string nr = std::to_string(number);
  nr.insert(0, 4 - nr.size(), ' ');
  std::string nrr = std::to_string(number);
  nrr.insert(0, 3 - nrr.size(), '0');
  put(4, number == kWiped ? "\xFE\xFE\xFE\xFE" : nr);
  put(9, "1200");
  put(14, q.call);
  put(29, q.band);
  put(33, "59 ");
  put(37, "59 ");
  put(41, nrr);
  put(46, "SSB");
  put(51, std::to_string(points));
  put(54, mult);
  return line;
}

// The statistics panel from its band lines to the score (screen rows 7..19,
// columns 62..80).
std::vector<std::string> statisticsPanel(const PtyProcess& kalmo) {
  std::vector<std::string> rows;
  for (int row = 7; row <= 19; ++row) rows.push_back(kalmo.screenRow(row).substr(61, 19));
  return rows;
}

void quit(PtyProcess& kalmo) {
  kalmo.sendKeys("\ex");
  ASSERT_TRUE(kalmo.waitForText("Are you sure ?  (Y/N)")) << kalmo.terminal().dump();
  kalmo.sendKeys("y");
  ASSERT_EQ(kalmo.waitExit(), 0) << kalmo.terminal().dump();
}

void setUpNewContest(PtyProcess& kalmo) {
  ASSERT_TRUE(kalmo.waitForText("C  A  L  L")) << kalmo.terminal().dump();
  kalmo.sendKeys("DL1ABC\r");
  ASSERT_TRUE(kalmo.waitForText(" M O D E ")) << kalmo.terminal().dump();
  kalmo.sendKeys("2\r");  // SSB
  ASSERT_TRUE(kalmo.waitForText(" LOCATION ")) << kalmo.terminal().dump();
  kalmo.sendKeys("2\r");  // DX: three points on 40 m
  kalmo.settle(200ms);
  kalmo.sendKeys("JOHN\r");
  kalmo.settle(200ms);
  kalmo.sendKeys("BERLIN\r");
  kalmo.settle(200ms);
  kalmo.sendKeys("\r");
  ASSERT_TRUE(kalmo.waitForText(" CATEGORY ")) << kalmo.terminal().dump();
  kalmo.sendKeys("\r");
  ASSERT_TRUE(kalmo.waitForText(" CW PORT ")) << kalmo.terminal().dump();
  kalmo.sendKeys("\r");
  ASSERT_TRUE(kalmo.waitForText("Ctrl/Enter to accept")) << kalmo.terminal().dump();
  kalmo.sendKeys("\n");
  ASSERT_TRUE(kalmo.waitForText("H E L P")) << kalmo.terminal().dump();
  kalmo.sendKeys("\e");
  ASSERT_TRUE(kalmo.waitForText("GMT OK?")) << kalmo.terminal().dump();
  kalmo.sendKeys("1200\r");
  kalmo.settle(200ms);
  kalmo.sendKeys("010125\r");
  kalmo.settle(300ms);
  ASSERT_FALSE(kalmo.terminal().contains("GMT OK?")) << kalmo.terminal().dump();
}

void typeQso(PtyProcess& kalmo, int number, const Qso& q) {
  // The call, Space to the number field, the number, Enter.
  kalmo.sendKeys(std::string(q.call) + " " + std::to_string(number) + "\r");
  kalmo.settle(q.points == 0 ? 1000ms : 250ms);
}

TEST(DeskEndToEnd, TenQsosADupeAWipeTheQuitAndARestart) {
  TempDir dir;
  PtyProcess kalmo(e2e::binaryPath("kalmo"), {"sac26"}, dir.path(),
                   e2e::testEnvironment(dir.path()));
  setUpNewContest(kalmo);
  if (HasFatalFailure()) return;

  for (size_t i = 0; i < kLog.size(); ++i) {
    if (i == 3) {
      kalmo.sendKeys(kAltF2);  // down to 40 m
      kalmo.settle(250ms);
    }
    typeQso(kalmo, static_cast<int>(i) + 1, kLog[i]);
  }
  for (int i = 0; i < 4; ++i) kalmo.sendKeys(kUp);
  kalmo.settle(250ms);
  kalmo.sendKeys(kAltF8);
  kalmo.settle(500ms);

  // The log frame with its column titles.
  EXPECT_EQ(kalmo.screenRow(9).substr(0, 61),
            "\xC9\xCD\xCD\xCD\xCD\xCD#\xCD\xCDUTC\xCD\xCD\xCD\xCD"
            "CALL\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD"
            "BAND\xCDRS\xCD\xCDRR\xCD\xCDNRR\xCD\xCDMOD\xCD\xCDP\xCD\xCDMULT\xCD\xCD\xBB")
      << kalmo.terminal().dump();
  EXPECT_EQ(kalmo.screenRow(19).substr(0, 61), "\xC8" + std::string(59, '\xCD') + "\xBC");
  EXPECT_EQ(kalmo.cellAttr(1, 9), 0x07);
  EXPECT_EQ(kalmo.cellAttr(7, 9), 0x0B);
  EXPECT_EQ(kalmo.cellAttr(8, 9), 0x07);

  // QSOs 3..10 on lines 1..8 (the window scrolled twice), the entry line
  // on line 9; the wiped QSO 7 on line 5 with its mark gone.
  std::vector<std::string> lines;
  for (int number = 3; number <= 10; ++number) {
    const Qso& q = kLog[static_cast<size_t>(number - 1)];
    std::string shownMult = number == kWiped ? "" : q.mult;
    lines.push_back(logLine(number, q, shownMult, q.points));
  }
  // QSO 4 is SM5 on 40 m, a new multiplier there although SM5 is worked on 20 m.
  std::string entry(59, ' ');
  entry.replace(3, 4, "  11");
  entry.replace(28, 3, "40 ");
  entry.replace(32, 3, "59 ");
  entry.replace(36, 3, "59 ");
  entry.replace(45, 3, "SSB");
  lines.push_back(entry);
  for (int line = 1; line <= 9; ++line) {
    const int row = 9 + line;
    EXPECT_EQ(kalmo.screenRow(row).substr(0, 1), "\xBA") << row;
    EXPECT_EQ(kalmo.screenRow(row).substr(1, 59), lines[static_cast<size_t>(line - 1)])
        << "line " << line << "\n"
        << kalmo.terminal().dump();
    EXPECT_EQ(kalmo.screenRow(row).substr(60, 1), "\xBA") << row;
    for (int column = 1; column <= 59; ++column) {
      // The dupe's call stays light red; the wiped QSO's MULT column was
      // blanked by the rescoring in the blinking white of a mark.
      const bool dupeCall = line == 4 && column >= 14 && column < 20;
      const bool wipedMult = line == kWiped - 2 && column >= 54 && column <= 56;
      const int attr = dupeCall ? 0x2C : wipedMult ? 0xAF : 0x2F;
      ASSERT_EQ(kalmo.cellAttr(column + 1, row), attr) << "line " << line << " column " << column;
    }
  }

  // The band panel shows the worked-before check of the last call: OY1
  // needed on every band from 80 m, no earlier QSO with OY1CT.
  const std::string labels[] = {"", " 80 \x01", " 40 \x01", " 20 \x01", " 15 \x01", " 10 \x01"};
  for (int line = 1; line <= 6; ++line) {
    std::string expected = labels[line - 1];
    expected.resize(61, ' ');
    EXPECT_EQ(kalmo.screenRow(19 + line).substr(0, 61), expected) << "panel line " << line;
    for (int column = 1; column <= 61; ++column)
      ASSERT_EQ(kalmo.cellAttr(column, 19 + line), 0x1F) << "panel " << line << ", " << column;
  }

  // 15 points (the dupe and the wiped QSO score none) times 6 multipliers.
  const std::vector<std::string> panel = statisticsPanel(kalmo);
  EXPECT_EQ(panel.back(), " SCORE         90  ") << kalmo.terminal().dump();

  quit(kalmo);
  if (HasFatalFailure()) return;
  const std::string log = dir.read("SAC26.LOG");
  EXPECT_EQ(log.size(), kLog.size() * 58);
  for (size_t i = 0; i < kLog.size(); ++i)
    EXPECT_EQ(log.substr(i * 58, 58), expectedLogFile().substr(i * 58, 58)) << "QSO " << i + 1;

  // The log read back counts what the desk counted: the same band lines,
  // totals and score, and the quit writes the same log again.
  PtyProcess again(e2e::binaryPath("kalmo"), {"sac26"}, dir.path(),
                   e2e::testEnvironment(dir.path()));
  ASSERT_TRUE(e2e::skipToEntryCycle(again)) << again.terminal().dump();
  again.settle(300ms);
  EXPECT_EQ(statisticsPanel(again), panel) << again.terminal().dump();
  quit(again);
  if (HasFatalFailure()) return;
  EXPECT_EQ(dir.read("SAC26.LOG"), log);
}

}  // namespace
