// Scoring on the screen: dupes and the worked-before panel, the "unvalid
// QSO" message, the rescoring and the multiplier hand-over after a wipe with
// the mark of the line under the cursor, and logs whose records hold texts
// of no table.
#include <gtest/gtest.h>

#include "contest/totals.h"
#include "desk/entry_cycle.h"
#include "desk/scoring.h"
#include "scoring_fixture.h"

namespace kalmo {
namespace {

// The panel rows follow the band numbers of the counters: band b stands on row kPanelRow + b - 1,
// so 80 m (2) is on row 21 and 20 m (4) on row 23.
constexpr int kPanelRow = 20;  // screen row of the band panel's first line

// logQso() numbers the records from 1 and leaves the current line just after the last one. Tests
// that need the cursor on an earlier record move currentIndex back and set logRow, where row r of
// the log is screen row 9 + r.
class ScoringLogTest : public DeskTest {
 protected:
  // Besides answering, the call paints the panel, so a test may use it for the screen alone and
  // ignore the result.
  bool dupe(std::string_view call, std::string_view band) {
    return showWorkedBefore(logger, call, band);
  }
};

struct DupeCase {
  const char* earlierCall;
  const char* earlierBand;
  const char* earlierMode;
  bool wiped;
  const char* call;
  const char* band;
  bool isDupe;
};

// WithParamInterface adds only the parameter; TestWithParam would bring in a second testing::Test
// beside the one under DeskTest.
class DupeTest : public ScoringLogTest, public ::testing::WithParamInterface<DupeCase> {};

TEST_P(DupeTest, SameStationSameBandAnyMode) {
  const DupeCase& c = GetParam();
  int index = logQso(c.earlierCall, c.earlierBand, c.earlierMode);
  if (c.wiped) logger.log[index].wipe();
  EXPECT_EQ(dupe(c.call, c.band), c.isDupe);
}

// Both calls are normalised before they are compared: SM/5ABC becomes SM5ABC and matches,
// OH/SM5ABC becomes OHSM5ABC and does not.
INSTANTIATE_TEST_SUITE_P(
    Rules, DupeTest,
    ::testing::Values(DupeCase{"SM5ABC", "20 ", "SSB", false, "SM5ABC", "20 ", true},
                      DupeCase{"SM5ABC", "20 ", "SSB", false, "SM5ABC", "40 ", false},
                      DupeCase{"SM5ABC", "20 ", "CW ", false, "SM5ABC", "20 ", true},
                      DupeCase{"SM5ABC", "20 ", "SSB", false, "SM5ABC/P", "20 ", true},
                      DupeCase{"SM5ABC/P", "20 ", "SSB", false, "SM5ABC", "20 ", true},
                      DupeCase{"SM/5ABC", "20 ", "SSB", false, "SM5ABC", "20 ", true},
                      DupeCase{"OH/SM5ABC", "20 ", "SSB", false, "SM5ABC", "20 ", false},
                      DupeCase{"SM5ABD", "20 ", "SSB", false, "SM5ABC", "20 ", false},
                      // A wiped QSO still makes the dupe.
                      DupeCase{"SM5ABC", "20 ", "SSB", true, "SM5ABC", "20 ", true},
                      // Unlisted stations are dupes the same way.
                      DupeCase{"DL1ABC", "80 ", "CW ", false, "DL1ABC", "80 ", true}));

// Record 1 holds the same call and band, but with the current line at 1 nothing lies before it; at
// 2, record 1 does.
TEST_F(ScoringLogTest, OnlyQsosBeforeTheCurrentLineAreCompared) {
  logQso("SM5ABC", "20 ");
  logQso("SM5ABC", "20 ");
  logger.log.currentIndex = 1;
  EXPECT_FALSE(dupe("SM5ABC", "20 "));
  logger.log.currentIndex = 2;
  EXPECT_TRUE(dupe("SM5ABC", "20 "));
}

TEST_F(ScoringLogTest, WorkedBeforePanelShowsTheLatestQsoPerBand) {
  logQso("SM5ABC", "40 ", "CW ");
  logQso("SM5ABC", "20 ");
  logQso("OH1AA", "20 ");
  logQso("SM5ABC/P", "20 ", "CW ");
  logger.desk.logRow = 5;
  // The panel prints the points stored in the record: 0 here, and 1 for the QSO on 40 m as the
  // scoring left it.
  logger.log[4].points = 0;
  EXPECT_TRUE(dupe("SM5ABC", "20 "));

  // Labels of the bands from 80 m, no mark without a looked-up multiplier.
  EXPECT_EQ(screenText(1, kPanelRow, 5), "     ");
  EXPECT_EQ(screenText(1, kPanelRow + 1, 5), " 80  ");
  EXPECT_EQ(screenText(1, kPanelRow + 2, 5), " 40  ");
  EXPECT_EQ(screenText(1, kPanelRow + 3, 5), " 20  ");
  EXPECT_EQ(screenText(1, kPanelRow + 5, 5), " 10  ");
  // 40 m: the earlier QSO, white; 20 m: the most recent one, light red.
  EXPECT_EQ(screenText(6, kPanelRow + 2, 45), "   1 22-12-26  1200 SM5ABC 599 001 CW  1 SM5 ");
  EXPECT_EQ(attrAt(6, kPanelRow + 2), 0x1F);
  EXPECT_EQ(screenText(6, kPanelRow + 3, 43), "   4 22-12-26  1200 SM5ABC/P 599 001 CW  0 ");
  EXPECT_EQ(attrAt(6, kPanelRow + 3), 0x1C);
  // The dupe call is written again in light red on its line.
  EXPECT_EQ(screenText(15, 10 + 4, 6), "SM5ABC");
  EXPECT_EQ(attrAt(15, 10 + 4), 0x2C);
  // The log window has to be current again after the drawing, since cursor positions count from
  // the window's corner.
  EXPECT_EQ(fake.screen.window(), kLogWindow);
}

TEST_F(ScoringLogTest, AShorterLaterQsoLeavesNothingOfTheEarlierOneOnTheBandLine) {
  logQso("SM5ABC/MM", "20 ");
  logQso("SM5ABC", "20 ");
  logger.log[2].points = 0;
  EXPECT_TRUE(dupe("SM5ABC", "20 "));
  std::string expected = "   2 22-12-26  1200 SM5ABC 59  001 SSB 0 ";
  // The text has 41 characters. The blanks take it to 56, columns 6 to 61, where the longer call
  // and the multiplier mark of record 1 could otherwise show through.
  expected.resize(56, ' ');
  EXPECT_EQ(screenText(6, kPanelRow + 3, 56), expected);
  EXPECT_EQ(attrAt(61, kPanelRow + 3), 0x1F);
}

TEST_F(ScoringLogTest, NeededBandsAreMarkedAndUnlistedCallsMarkNone) {
  logQso("SM5ABC", "20 ");
  logQso("SM5XYZ", "80 ");
  // Has to come before dupe(), which draws the marks. SM5 is worked on 20 m and 80 m, so 40 m and
  // 15 m are marked as needed.
  markNeededBands(logger.scoring, "SM5");
  dupe("SM5QQ", "20 ");
  EXPECT_EQ(screenText(1, kPanelRow + 1, 5), " 80  ");
  EXPECT_EQ(screenText(1, kPanelRow + 2, 5), " 40 \x01");
  EXPECT_EQ(screenText(1, kPanelRow + 3, 5), " 20  ");
  EXPECT_EQ(screenText(1, kPanelRow + 4, 5), " 15 \x01");

  // With no multiplier to look for, the marks of bands 2 to 6, 80 m to 10 m, are cleared.
  markNeededBands(logger.scoring, "");
  for (int b = 2; b <= 6; ++b) EXPECT_FALSE(logger.scoring.multNeededOnBand[b]) << b;
}

TEST_F(ScoringLogTest, AnUnlistedCallIsReportedWhenAsked) {
  classifyCall(logger, "DL1ABC", Band::k20, true);
  EXPECT_EQ(screenText(20, 20, 28), "  DL1ABC -  unvalid QSO !   ");
  EXPECT_EQ(attrAt(20, 20), 0x5F);
  // The message is 28 columns wide, 20 to 47, so column 48 must be untouched.
  EXPECT_EQ(attrAt(47, 20), 0x5F);
  EXPECT_NE(attrAt(48, 20), 0x5F);
  EXPECT_EQ(fake.clock.delays(), std::vector<uint32_t>{700});
  EXPECT_EQ(fake.screen.window(), kLogWindow);
  EXPECT_EQ(fake.screen.attr(), kLogWindowAttr);
}

// SM5 passes from record 1 to record 2, the next one that has it. The unlisted call remains a QSO,
// so the band counts three QSOs but only two points.
TEST_F(ScoringLogTest, RescoringRebuildsCountersAndMarksFromTheLog) {
  logQso("SM5ABC", "20 ");
  logQso("SM5XYZ", "20 ");
  logQso("OH1AA", "20 ");
  // The first QSO's call is corrected to an unlisted one and committed again.
  QsoRecord& edited = logger.log[1];
  edited.call = "DL1ABC";
  edited.points = 0;
  logger.log.currentIndex = 1;
  logger.desk.logRow = 1;
  rescoreLog(logger, 1);

  EXPECT_EQ(logger.log[1].newMultiplier.str(), "");
  EXPECT_EQ(logger.log[2].newMultiplier.str(), "SM5");
  EXPECT_EQ(logger.log[3].newMultiplier.str(), "OH1");
  EXPECT_EQ(logger.scoring.qsoCountByBand[4], 3);
  EXPECT_EQ(logger.scoring.pointsByBand[4], 2);
  EXPECT_EQ(scoreTotals(logger.scoring).totalMults, 2);
  // The line under the cursor lost its mark (three blanks written blinking,
  // as the mark would be); the window is gone again.
  EXPECT_EQ(screenText(55, 10, 3), "   ");
  // 0xAF is white on green, 0x2F, with the blink bit 0x80 added.
  EXPECT_EQ(attrAt(55, 10), 0xAF);
  EXPECT_EQ(attrAt(57, 10), 0xAF);
  EXPECT_EQ(logger.ui.openWindowCount(), 0u);
  EXPECT_EQ(fake.screen.window(), kLogWindow);
}

// Multipliers count per band: SM5 is already worked on 20 m and is still new on 40 m.
TEST_F(ScoringLogTest, RescoringBlinksTheNewMarkOfTheLineUnderTheCursor) {
  logQso("SM5ABC", "20 ");
  logQso("SM5XYZ", "40 ");
  logger.log.currentIndex = 2;
  logger.desk.logRow = 2;
  rescoreLog(logger, 2);
  EXPECT_EQ(screenText(55, 11, 3), "SM5");
  EXPECT_EQ(attrAt(55, 11), 0xAF);
}

TEST_F(ScoringLogTest, RescoringGivesADupeOnTheCommittedLineNoPoints) {
  logQso("SM5ABC", "20 ");
  logQso("SM5ABC", "20 ");
  // The flag acts on the record handed to rescoreLog(): record 2 goes to 0 points, while record 1
  // keeps its point and makes the band's total 1.
  logger.desk.isDupe = true;
  logger.log.currentIndex = 2;
  rescoreLog(logger, 2);
  EXPECT_EQ(logger.log[2].points, 0);
  EXPECT_EQ(logger.scoring.pointsByBand[4], 1);
}

// Record 1 held SM5 on 20 m. Once wiped it leaves the count and the points, record 3 is the first
// SM5 remaining and takes the mark, and record 4 gets none. The dupe check, by contrast, still
// sees a wiped QSO.
TEST_F(ScoringLogTest, AfterAWipeTheNextQsoHoldsTheMultiplier) {
  logQso("SM5ABC", "20 ");
  logQso("OH1AA", "20 ");
  logQso("SM5XYZ", "20 ");
  logQso("SM5QQ", "20 ");
  logger.log.currentIndex = 1;
  logger.desk.logRow = 1;
  wipeQso(logger, 1);

  EXPECT_TRUE(logger.log[1].isWiped());
  EXPECT_EQ(logger.log[1].newMultiplier.str(), "");
  EXPECT_EQ(screenText(55, 10, 3), "   ");
  EXPECT_EQ(attrAt(55, 10), 0xAF);
  EXPECT_EQ(logger.log[3].newMultiplier.str(), "SM5");
  EXPECT_EQ(logger.log[4].newMultiplier.str(), "");
  EXPECT_EQ(logger.scoring.qsoCountByBand[4], 3);
  EXPECT_EQ(logger.scoring.pointsByBand[4], 3);
  EXPECT_EQ(scoreTotals(logger.scoring).totalMults, 2);
  EXPECT_EQ(logger.ui.openWindowCount(), 0u);
}

TEST_F(ScoringLogTest, RecordsWithUnknownBandOrModeTextsStayInsideTheTables) {
  int foreign = logQso("SM5ABC", "2  ");
  logQso("SM5ABC", "20 ", "FM ");
  // Matches no band text, so the rescoring meets a record it can count on no band. SM5 therefore
  // goes to record 2, whose unknown mode does not keep it from counting.
  logger.log[foreign].band.bytes = {3, 0xFF, 0xFF, 0xFF};
  EXPECT_EQ(logger.scoring.qsoCountByBand[4], 1);
  EXPECT_FALSE(dupe("SM5ABC", "2  "));
  logger.log.currentIndex = foreign;
  rescoreLog(logger, foreign);
  EXPECT_EQ(logger.scoring.qsoCountByBand[4], 1);
  EXPECT_EQ(logger.log[2].newMultiplier.str(), "SM5");
  classifyCall(logger, "SM5ABC", std::nullopt, false);
  EXPECT_FALSE(isNewMult(logger.scoring, logger.log[foreign], true));
}

}  // namespace
}  // namespace kalmo
