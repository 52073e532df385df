/*
 * Checks the statistics panel and the chart of QSOs per hour by the cells they leave on a fake
 * screen. Tests write the log, the scoring state and the operating time straight into the logger,
 * call showStatistics or showHourChart, and read the text and attributes back through helpers that
 * turn panel or chart positions into screen positions. The panel stays on the screen and can be
 * read after the call, but the chart closes its window before returning, so it is copied while it
 * waits for a key. The counting and scaling behind the chart are also tested on their own, without
 * drawing.
 */
#include "desk/statistics.h"

#include <gtest/gtest.h>

#include <string>

#include "desk/entry_screen.h"
#include "desk/logger.h"
#include "support/fake_platform.h"

namespace kalmo {
namespace {

using testing_support::FakePlatform;

constexpr uint8_t kPanelAttr = 0x3F;
constexpr uint8_t kHighlightAttr = 0x6F;

class StatisticsTest : public ::testing::Test {
 protected:
  // QSOs are numbered from 1, so a capacity of 200 takes 201 records and index 0 stays unused.
  void SetUp() override {
    logger.log.logCapacity = 200;
    logger.log.records.assign(201, QsoRecord{});
  }
  // Moves only the index of the next free record. The records stay blank and the scoring state is
  // untouched, so a test sets the band figures itself.
  void logQsos(int n) { logger.log.nextFreeIndex = n + 1; }
  // Text of a panel line from a panel column.
  std::string panel(int line, int column = 1, int width = 19) const {
    // Lines and columns count from 1 and the last column is included: panel(9, 10, 3) reads screen
    // row 10, columns 71 to 73.
    return fake.screen.rowText(1 + line, 61 + column, 60 + column + width);
  }
  uint8_t panelAttr(int line, int column) const {
    // cell() takes the column first, the reverse of rowText().
    return fake.screen.cell(61 + column, 1 + line).attr;
  }

  // Must stay above logger, which is built from fake.platform; members are initialised in the
  // order they are declared.
  FakePlatform fake;
  Logger logger{fake.platform};
};

TEST_F(StatisticsTest, EmptyLogShowsZeroEverywhere) {
  showStatistics(logger, 0);
  const std::string rule(17, '\xCD');
  const std::string expected[] = {
      " " + rule + " ",      "     STATISTICS    ", " " + rule + " ",      " BAN QSO MULT  POI ",
      " ----------------- ", " 160   0   0     0 ", " 80    0   0     0 ", " 40    0   0     0 ",
      " 20    0   0     0 ", " 15    0   0     0 ", " 10    0   0     0 ", " ----------------- ",
      " TOTAL     0     0 ", " " + rule + " ",      " #QSO           0  ", " #QSO/hour      0  ",
      " " + rule + " ",      " SCORE          0  ", " " + rule + " ",      "  EFECT. WKD  TIME ",
      "   0 HOUR  0 MIN   ", " " + rule + " ",
  };
  for (int line = 1; line <= 22; ++line) EXPECT_EQ(panel(line), expected[line - 1]) << line;
  EXPECT_EQ(logger.stats.totalPoints, 0);
  EXPECT_EQ(logger.stats.totalMults, 0);
  EXPECT_EQ(panelAttr(2, 1), kPanelAttr);
  // Drawing the panel must leave the log window and its attribute selected, since later output
  // goes there.
  EXPECT_EQ(fake.screen.window(), kLogWindow);
  EXPECT_EQ(fake.screen.attr(), kLogWindowAttr);
}

TEST_F(StatisticsTest, TwoBandsGiveTheTotalsAndTheScore) {
  ScoringState& s = logger.scoring;
  s.qsoCountByBand[2] = 1;
  s.pointsByBand[2] = 1;
  s.workedMults[2][0] = "SM5";
  s.qsoCountByBand[5] = 1;
  s.pointsByBand[5] = 1;
  s.workedMults[5][0] = "OH2";
  s.multCountByBand[1] = 9;  // stale: recounted
  logQsos(2);
  showStatistics(logger, 2);
  EXPECT_EQ(panel(7), " 80    1   1     1 ");
  EXPECT_EQ(panel(10), " 15    1   1     1 ");
  EXPECT_EQ(panel(13), " TOTAL     2     2 ");
  EXPECT_EQ(panel(18), " SCORE          4  ");
  EXPECT_EQ(panel(15), " #QSO           2  ");
  EXPECT_EQ(logger.stats.totalPoints, 2);
  EXPECT_EQ(logger.stats.totalMults, 2);
  EXPECT_EQ(logger.stats.claimedScore(), 4);
  // showStatistics writes the recounted multipliers back into the scoring state, so the 9 planted
  // at index 1 is now 0.
  EXPECT_EQ((std::array<uint8_t, 7>{0, 0, 1, 0, 0, 1, 0}), s.multCountByBand);
}

TEST_F(StatisticsTest, MultipliersCountUpToTheFirstEmptySlot) {
  logger.scoring.workedMults[4][0] = "SM5";
  logger.scoring.workedMults[4][1] = "SM6";
  // Slot 2 is left empty, so SM7 in slot 3 is not reached and the panel shows 2. A band's list
  // must therefore be filled without gaps.
  logger.scoring.workedMults[4][3] = "SM7";
  showStatistics(logger, 0);
  EXPECT_EQ(panel(9, 10, 3), "  2");
}

// One operating time and QSO count, with the rate and time texts expected for them, padding
// included.
struct RateCase {
  int32_t ticks;
  int logged;
  const char* rate;
  const char* time;
};

class RateTest : public StatisticsTest, public ::testing::WithParamInterface<RateCase> {};

TEST_P(RateTest, ShowsTheCountUntilAnHourIsOperated) {
  logger.params.operatingTicks = GetParam().ticks;
  logQsos(GetParam().logged);
  showStatistics(logger, GetParam().logged);
  EXPECT_EQ(panel(16, 13, 5), GetParam().rate);
  EXPECT_EQ(panel(21, 3, 15), GetParam().time);
}

// The switch from count to rate lies between 65535 and 65536 ticks: the first still shows the
// plain count, although its time already reads 1 HOUR, and the second shows 100.0. Twice 65535
// ticks is two hours, so 100 QSOs give 50.0.
INSTANTIATE_TEST_SUITE_P(Ticks, RateTest,
                         ::testing::Values(RateCase{0, 0, "    0", " 0 HOUR  0 MIN "},
                                           RateCase{65535, 100, "  100", " 1 HOUR  0 MIN "},
                                           RateCase{65536, 100, "100.0", " 1 HOUR  0 MIN "},
                                           RateCase{131070, 100, " 50.0", " 2 HOUR  0 MIN "},
                                           RateCase{32767 + 1094 * 3, 7, "    7",
                                                    " 0 HOUR 32 MIN "}));

// A commit redraws the panel while the entry line is still the committed
// QSO's: nextFreeIndex - 1 is one short of the QSOs logged.
TEST_F(StatisticsTest, TheRateCountsTheQsoJustCommitted) {
  logQsos(2);
  showStatistics(logger, 3);
  EXPECT_EQ(panel(15, 14, 4), "   3");
  EXPECT_EQ(panel(16, 13, 5), "    3");
  logger.params.operatingTicks = 131070;
  logQsos(99);
  // The count passed in must win over the log's index: 100 QSOs in two hours are 50.0, whereas the
  // 99 the index gives would show 49.5.
  showStatistics(logger, 100);
  EXPECT_EQ(panel(16, 13, 5), " 50.0");
}

TEST_F(StatisticsTest, TheCurrentBandIsHighlighted) {
  showStatistics(logger, 0);
  for (int column = 2; column <= 18; ++column) EXPECT_EQ(panelAttr(9, column), kHighlightAttr);
  EXPECT_EQ(panelAttr(9, 1), kPanelAttr);
  EXPECT_EQ(panelAttr(9, 19), kPanelAttr);
  logger.desk.currentBand = Band::k15;
  showStatistics(logger, 0);
  EXPECT_EQ(panelAttr(9, 2), kPanelAttr);
  EXPECT_EQ(panelAttr(10, 2), kHighlightAttr);
  EXPECT_EQ(panelAttr(10, 18), kHighlightAttr);
}

class HourChartTest : public StatisticsTest {
 protected:
  // Appends records that carry only a time, which is what the hour count goes by.
  void logAt(const std::string& time, int count) {
    for (int i = 0; i < count; ++i) {
      logger.log[logger.log.nextFreeIndex++].qsoTime = time;
    }
  }
  // The chart as the key wait finds it: screen rows 2..24 are its lines. The
  // second key is flushed after the window is closed.
  void showChart() {
    // Both keys are still queued at the first read, so the copy is taken once, with the chart
    // open, and a later read cannot overwrite it.
    fake.keyboard.beforeRead = [&] {
      if (fake.keyboard.remaining() == 2) chart = fake.screen.cells();
    };
    fake.keyboard.type("xy");
    showHourChart(logger);
  }
  char chartChar(int column, int line) const {
    return static_cast<char>(chart[line * 80 + column].ch);
  }
  std::string chartText(int column, int line, int width) const {
    std::string s;
    for (int i = 0; i < width; ++i) s += chartChar(column + i, line);
    return s;
  }
  // Blocks over an hour's column, from the bottom line up.
  int blocks(int hour) const {
    int n = 0;
    while (n < 21 && chartChar(3 * hour + 4, 21 - n) == '\xDB') ++n;
    return n;
  }
  std::array<platform::Cell, 80 * 25> chart;
};

struct ScaleCase {
  int busiest;
  int bar;
};

class HourScaleTest : public ::testing::TestWithParam<ScaleCase> {};

TEST_P(HourScaleTest, BarsScaleToTheBusiestHour) {
  std::array<int, kChartHours> counts{};
  counts[7] = GetParam().busiest;
  // A single QSO must still show a block when one block stands for several QSOs, while an hour
  // without any stays at 0.
  counts[8] = 1;
  const auto bars = hourBars(counts);
  EXPECT_EQ(bars[7], GetParam().bar);
  EXPECT_EQ(bars[8], 1);
  EXPECT_EQ(bars[9], 0);
}

// The cases fit whole division by the smallest number that keeps the bar within 21: 43 / 2 is 21,
// but 44 / 2 would be 22, so 44 is divided by 3 and gives 14.
INSTANTIATE_TEST_SUITE_P(Busiest, HourScaleTest,
                         ::testing::Values(ScaleCase{1, 1}, ScaleCase{21, 21}, ScaleCase{22, 11},
                                           ScaleCase{43, 21}, ScaleCase{44, 14},
                                           ScaleCase{100, 20}));

TEST(HourScale, TwoQsosMakeOneBlockFrom22) {
  std::array<int, kChartHours> counts{};
  // With 30 in the busiest hour a block is two QSOs and the rest is dropped: 3 gives one block, 4
  // gives two.
  counts[0] = 30;
  counts[1] = 3;
  EXPECT_EQ(hourBars(counts)[1], 1);
  counts[1] = 4;
  EXPECT_EQ(hourBars(counts)[1], 2);
}

TEST_F(HourChartTest, CountsHoursOfAllDaysAndLeavesOutImpossibleHours) {
  logAt("0001", 2);
  logAt("2359", 3);
  logAt("2400", 4);
  logAt("9999", 1);
  // A time that is not a number counts for hour 0, which makes its total 2 + 1 = 3.
  logAt("ABCD", 1);
  logAt("1230", 1);
  // A wiped QSO keeps its place in the count, so hour 12 still has 1. The total of 7 leaves out
  // the five records at 2400 and 9999.
  logger.log[logger.log.nextFreeIndex - 1].wipe();
  const auto counts = countQsosByHour(logger);
  EXPECT_EQ(counts[0], 3);
  EXPECT_EQ(counts[23], 3);
  EXPECT_EQ(counts[12], 1);
  int total = 0;
  for (int c : counts) total += c;
  EXPECT_EQ(total, 7);
}

TEST_F(HourChartTest, DrawsBarsWithTheirCountsAbove) {
  logAt("0510", 3);
  logAt("2301", 1);
  showChart();
  EXPECT_EQ(chartText(3 * 5 + 3, 23, 3), " 5 ");
  EXPECT_EQ(chartText(3 * 23 + 4, 23, 2), "23");
  EXPECT_EQ(blocks(5), 3);
  EXPECT_EQ(chartText(3 * 5 + 3, 21 - 3, 2), " 3");
  EXPECT_EQ(blocks(23), 1);
  EXPECT_EQ(chartText(3 * 23 + 3, 20, 2), " 1");
  EXPECT_EQ(blocks(6), 0);
  EXPECT_EQ(chartText(3 * 6 + 3, 20, 2), "  ");
  // The chart's title and the key dropped afterwards.
  EXPECT_NE(chartText(0, 0, 80).find(" QSOs in HOUR "), std::string::npos);
  EXPECT_EQ(fake.keyboard.remaining(), 0u);
  EXPECT_EQ(logger.ui.openWindowCount(), 0u);
  EXPECT_EQ(fake.screen.window(), kLogWindow);
}

TEST_F(HourChartTest, AFullBarHasItsCountOnTheTopLine) {
  logAt("0215", 21);
  logAt("0300", 1);
  showChart();
  EXPECT_EQ(blocks(2), 20);  // the count replaces the top block
  EXPECT_EQ(chartText(3 * 2 + 3, 1, 2), "21");
  EXPECT_EQ(chartText(3 * 3 + 3, 20, 2), " 1");
  // The frame line above stays whole.
  EXPECT_EQ(chartChar(3 * 2 + 3, 0), '\xCD');
  EXPECT_EQ(chartChar(3 * 2 + 4, 0), '\xCD');
}

TEST_F(HourChartTest, OneQsoStillShowsABlockBesideTheBusiestHour) {
  logAt("0800", 100);
  logAt("0900", 1);
  showChart();
  EXPECT_EQ(blocks(8), 20);
  EXPECT_EQ(chartText(3 * 8 + 3, 1, 3), "100");
  EXPECT_EQ(blocks(9), 1);
}

}  // namespace
}  // namespace kalmo
