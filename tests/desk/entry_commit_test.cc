// Committing QSOs from the entry cycle: the stamps, the scoring marks on
// the line, the record written to the log file, wipes, the '+' key, and a
// full log.
#include <gtest/gtest.h>

#include "contest/totals.h"
#include "desk/log_file.h"
#include "entry_fixture.h"
#include "text/strings.h"

namespace kalmo {
namespace {

using log_column::kCall, log_column::kMult, log_column::kNrr, log_column::kPoints;

// Keys are played through the entry cycle, and the outcome is compared in four places: the record
// in memory, the log window, the score counters and the bytes of the log file. Records count from
// 1, and nextFreeIndex is the record of the entry line, so it moves on when a new QSO is committed
// and stays put when an old one is changed. The later fixtures reuse the same approach with wipes
// in other fields and with logs that are already full.
class CommitTest : public EntryTest {
 protected:
  // Logs a QSO from the CALL field of the entry line.
  void logByKeys(std::string_view call, std::string_view number) {
    // Space jumps from CALL to the received number, where Enter commits.
    run({call, kSpace, number, kEnter});
  }
  std::string logFile() const { return dir.read("TEST.LOG"); }
};

TEST_F(CommitTest, ANewQsoIsStampedScoredAndAppended) {
  logByKeys("SM5ABC", "12");
  const QsoRecord& r = record(1);
  EXPECT_EQ(r.qsoNumber.str(), "   1");
  EXPECT_EQ(r.qsoTime.str(), "1405");
  EXPECT_EQ(r.qsoDate.str(), "221226");
  EXPECT_EQ(r.band.str(), "20 ");
  EXPECT_EQ(r.mode.str(), "SSB");
  EXPECT_EQ(r.rstSent.str(), "59 ");
  EXPECT_EQ(r.points, 1);
  EXPECT_EQ(r.newMultiplier.str(), "SM5");
  EXPECT_EQ(logText(log_column::kTime, 1, 4), "1405");
  EXPECT_EQ(logText(kMult, 1, 3), "SM5");
  EXPECT_EQ(logAttr(kMult, 1), kLogWindowAttr);
  // Index 4 is the 20 m band, matching the "20 " stamped on the record.
  EXPECT_EQ(logger.scoring.qsoCountByBand[4], 1);
  EXPECT_EQ(logger.scoring.pointsByBand[4], 1);
  EXPECT_EQ(logger.log.nextFreeIndex, 2);
  EXPECT_EQ(logger.log.currentIndex, 2);
  EXPECT_EQ(logger.desk.logRow, 2);
  EXPECT_EQ(logger.desk.qsoNumberText, "   2");
  EXPECT_EQ(logFile(), r.toBytes());

  logByKeys("OH1AA", "7");
  EXPECT_EQ(logFile(), record(1).toBytes() + record(2).toBytes());
  EXPECT_EQ(logger.stats.totalPoints, 2);
  EXPECT_EQ(logger.stats.totalMults, 2);
}

// Enter in the CALL field scores the line for display without committing it, so the marks can
// still change with the call. 0xAF has the top bit set, the blink bit of a text-mode attribute;
// after a commit the cell has the plain window attribute.
TEST_F(CommitTest, TheMultColumnBlinksForANewMultiplierAndIsBlankOtherwise) {
  run({"SM5ABC", kEnter});
  EXPECT_EQ(logText(kMult, 1, 3), "SM5");
  EXPECT_EQ(logAttr(kMult, 1), 0xAF);
  EXPECT_EQ(logText(kPoints, 1, 1), "1");
  // Another call on the same line, which is no multiplier (the cycle starts
  // again in the CALL field).
  run({kBackspace, kBackspace, kBackspace, kBackspace, kBackspace, kBackspace, "DL1ABC", kEnter});
  EXPECT_EQ(logText(kMult, 1, 3), "   ");
  EXPECT_EQ(logText(kPoints, 1, 1), "0");
}

// The first QSO is on SSB and the second on CW, yet it is a dupe: on the same band a change of
// mode does not make a call new.
TEST_F(CommitTest, ADupeScoresNothingAndItsCallTurnsRed) {
  logByKeys("SM5ABC", "1");
  run({ext(scan::kAltF1 + 3), "SM5ABC", kEnter});
  EXPECT_TRUE(logger.desk.isDupe);
  EXPECT_EQ(record(2).points, 0);
  EXPECT_EQ(logText(kPoints, 2, 1), "0");
  EXPECT_EQ(logText(kMult, 2, 3), "   ");
  EXPECT_EQ(logAttr(kCall, 2), 0x2C);
  // Committing the dupe leaves the band at the 1 point of the first QSO, and the flag is cleared
  // for the next line.
  run({kSpace, "2", kEnter});
  EXPECT_EQ(logger.scoring.pointsByBand[4], 1);
  EXPECT_FALSE(logger.desk.isDupe);
}

// A command typed into a logged QSO's CALL field runs, and the QSO keeps its
// call: on the screen, in memory, in the files the command writes, and in
// the log the quit writes.
TEST_F(CommitTest, ACommandTypedOverALoggedCallRunsAndTheLineKeepsItsCall) {
  logByKeys("SM5ABC", "1");
  logByKeys("OH1AA", "2");
  logByKeys("LA9X", "3");
  const std::string logged = logFile();
  const uint16_t kUp = ext(scan::kUp);

  // The entry line is record 4, so two Ups reach record 2, and five backspaces remove OH1AA before
  // the command is typed.
  run({kUp, kUp, kBackspace, kBackspace, kBackspace, kBackspace, kBackspace, "MEM", kEnter});
  EXPECT_NE(fake.screen.rowText(25).find("Memory available for 57 QSO`s"), std::string::npos)
      << fake.screen.rowText(25);
  EXPECT_EQ(record(2).call.str(), "OH1AA");
  EXPECT_EQ(logText(kCall, 2, 14), "OH1AA         ");
  EXPECT_EQ(logger.log.currentIndex, 2);

  // The call is back in the field after MEM, so it has to be deleted again before the next
  // command.
  run({kBackspace, kBackspace, kBackspace, kBackspace, kBackspace, "ADIF", kEnter});
  const std::string adif = dir.read("TEST.ADI");
  EXPECT_NE(adif.find("<call:5>OH1AA "), std::string::npos) << adif;
  // The command word must not be exported as the call of the QSO.
  EXPECT_EQ(adif.find("<call:4>ADIF "), std::string::npos) << adif;
  EXPECT_EQ(record(2).call.str(), "OH1AA");

  logger.contestLoaded = true;  // the quit writes the parameters and the log
  logger.parameterFileName = "TEST.PAR";
  EXPECT_TRUE(
      run({kBackspace, kBackspace, kBackspace, kBackspace, kBackspace, "QUIT", kEnter, "Y"}));
  EXPECT_EQ(logFile(), logged);
}

TEST_F(CommitTest, ACommittedOldLineIsStoredInPlace) {
  logByKeys("SM5ABC", "1");
  logByKeys("OH1AA", "2");
  logByKeys("LA9X", "3");
  const std::string before = logFile();
  // Three backspaces turn OH1AA into OH, and "2A" makes it OH2A. In the number field 002 loses its
  // last digit and becomes 009.
  run({ext(scan::kUp), ext(scan::kUp), kBackspace, kBackspace, kBackspace, "2A", kSpace, kBackspace,
       "9", kEnter});
  const std::string after = logFile();
  ASSERT_EQ(after.size(), 3 * QsoRecord::kSize);
  // A record takes 58 bytes, so record 2 fills offsets 58 to 115 and the bytes on both sides must
  // stay as they were.
  EXPECT_EQ(after.substr(0, 58), before.substr(0, 58));
  EXPECT_EQ(after.substr(116), before.substr(116));
  EXPECT_EQ(after.substr(58, 58), record(2).toBytes());
  EXPECT_EQ(record(2).call.str(), "OH2A");
  EXPECT_EQ(record(2).numberReceived.str(), "009");
  EXPECT_EQ(record(2).qsoTime.str(), "1405");
  EXPECT_EQ(record(2).newMultiplier.str(), "OH2");
  // The cursor goes to the line below; nothing new was logged.
  EXPECT_EQ(logger.log.currentIndex, 3);
  EXPECT_EQ(logger.log.nextFreeIndex, 4);
  // The changed QSO replaces its old share of the score: still three QSOs, with OH2 counted in
  // place of OH1.
  EXPECT_EQ(logger.scoring.qsoCountByBand[4], 3);
  EXPECT_EQ(scoreTotals(logger.scoring).totalMults, 3);
}

TEST_F(CommitTest, TheBottomLineScrollsTheWindow) {
  // The calls run from SM5AB to SM5AK. The entry line, record 11, stays on row 9, so record 10 is
  // on row 8 and record 9 on row 7.
  for (int i = 1; i <= 10; ++i) logByKeys("SM5A" + std::string(1, static_cast<char>('A' + i)), "1");
  EXPECT_EQ(logger.desk.logRow, 9);
  EXPECT_EQ(logger.log.currentIndex, 11);
  EXPECT_EQ(logText(kCall, 8, 6), "SM5AK ");
  EXPECT_EQ(logText(kCall, 7, 6), "SM5AJ ");
  EXPECT_EQ(logText(kCall, 9, 6), "      ");
}

TEST_F(CommitTest, AltF8InTheCallFieldWipesALoggedQso) {
  logByKeys("SM5ABC", "1");
  logByKeys("SM5XYZ", "2");
  logByKeys("OH1AA", "3");
  const std::string stored = logFile();
  run({ext(scan::kUp), ext(scan::kUp), ext(scan::kUp), kAltF8});
  EXPECT_TRUE(record(1).isWiped());
  EXPECT_EQ(record(1).points, 0);
  EXPECT_EQ(logText(log_column::kNumber, 1, 4), std::string(kWipeMarker));
  EXPECT_EQ(logText(kPoints, 1, 1), "0");
  // The wiped QSO held the SM5 multiplier, so the mark passes to the next SM5 call and the total
  // stays at two.
  EXPECT_EQ(record(2).newMultiplier.str(), "SM5");
  EXPECT_EQ(logger.scoring.qsoCountByBand[4], 2);
  EXPECT_EQ(logger.stats.totalPoints, 2);
  EXPECT_EQ(logger.stats.totalMults, 2);
  // A wiped record keeps its place in the log, so later records are not renumbered.
  EXPECT_EQ(logger.log.nextFreeIndex, 4);
  // The wipe reaches the file at once, with the multiplier mark it handed on;
  // the journal is empty again.
  EXPECT_NE(logFile(), stored);
  EXPECT_EQ(logFile(), record(1).toBytes() + record(2).toBytes() + record(3).toBytes());
  EXPECT_EQ(dir.read("TEST.JNL"), "");
}

// Committing the wiped line puts its number back where the wipe marker stood and counts the QSO
// again.
TEST_F(CommitTest, AWipedQsoCommittedAgainGetsItsNumberBack) {
  logByKeys("SM5ABC", "1");
  run({ext(scan::kUp), kAltF8, kSpace, kEnter});
  EXPECT_EQ(record(1).qsoNumber.str(), "   1");
  EXPECT_EQ(logger.scoring.qsoCountByBand[4], 1);
}

// The name becomes the suffix of the test name, so it must be unique and made of letters, digits
// or underscores.
struct WipeFieldCase {
  const char* name;
  std::vector<uint16_t> toField;  // keys from CALL to the field
};

class WipeInFieldTest : public CommitTest, public ::testing::WithParamInterface<WipeFieldCase> {};

// The field keys come from the parameter, so the keyboard is filled by hand and run({}) plays what
// is queued. The wipe clears the whole line from whichever field it is pressed in, and returns to
// CALL.
TEST_P(WipeInFieldTest, OnTheEntryLineItEmptiesTheLine) {
  fake.keyboard.type("SM5ABC");
  for (uint16_t k : GetParam().toField) fake.keyboard.pushKey(k);
  fake.keyboard.type("12");
  fake.keyboard.pushKey(kAltF8);
  run({});
  EXPECT_EQ(record(1).call.str(), "");
  EXPECT_EQ(record(1).numberReceived.str(), "");
  EXPECT_EQ(record(1).points, 0);
  EXPECT_EQ(cursorColumn(), kCall);
  EXPECT_EQ(logger.log.nextFreeIndex, 1);
}

TEST_P(WipeInFieldTest, OnALoggedLineItDoesNothing) {
  logByKeys("SM5ABC", "1");
  fake.keyboard.pushKey(ext(scan::kUp));
  for (uint16_t k : GetParam().toField) fake.keyboard.pushKey(k);
  fake.keyboard.pushKey(kAltF8);
  run({});
  EXPECT_FALSE(record(1).isWiped());
  EXPECT_EQ(record(1).call.str(), "SM5ABC");
  // Shows that the cursor had really left CALL, where the same key would have wiped the QSO.
  EXPECT_NE(cursorColumn(), kCall);
}

INSTANTIATE_TEST_SUITE_P(Fields, WipeInFieldTest,
                         ::testing::Values(WipeFieldCase{"Rs", {kEnter}},
                                           WipeFieldCase{"Rr", {kTab}},
                                           WipeFieldCase{"Nrr", {kSpace}}),
                         [](const auto& info) { return std::string(info.param.name); });

// The number entered in another field is emptied together with the call.
TEST_F(CommitTest, AltF8InTheCallFieldOfTheEntryLineEmptiesIt) {
  run({"SM5ABC", kSpace, "5", kTab, kTab, kTab, kAltF8});
  EXPECT_EQ(record(1).call.str(), "");
  EXPECT_EQ(record(1).numberReceived.str(), "");
  EXPECT_EQ(logText(kNrr, 1, 3), "   ");
}

// The '+' key does the work of Enter and then sends message 3. The single digit is stored padded
// as 005, and plusPressed is down again afterwards.
TEST_F(CommitTest, PlusOnCwCommitsAndSendsF3) {
  logger.desk.currentMode = Mode::kCw;
  run({"SM5ABC", kSpace, "5", "+"});
  EXPECT_EQ(logger.log.nextFreeIndex, 2);
  EXPECT_EQ(record(1).numberReceived.str(), "005");
  EXPECT_EQ(sendBuffer(), "TU");
  EXPECT_FALSE(logger.desk.plusPressed);
}

TEST_F(CommitTest, PlusOnSsbCommitsWithoutSending) {
  run({"SM5ABC", kSpace, "5", "+"});
  EXPECT_EQ(logger.log.nextFreeIndex, 2);
  EXPECT_EQ(sendBuffer(), "");
}

// Ins sends SM5AB, then the call is corrected to SM5AD. The '+' therefore puts the new call in
// front of TU.
TEST_F(CommitTest, PlusAfterACorrectedCallSendsTheCallFirst) {
  logger.desk.currentMode = Mode::kCw;
  run({"SM5AB", ext(scan::kIns), kBackspace, "D", kSpace, "5", "+"});
  EXPECT_EQ(sendBuffer(), "SM5ADTU");
}

class FullLogTest : public EntryTest {
 protected:
  FullLogTest() : EntryTest(2) {}
};

// With a capacity of 2, record 3 can still be typed into but not committed. The refused QSO stays
// on the entry line with the cursor in the number field, and the file keeps its two records.
TEST_F(FullLogTest, TheCommitIsRefusedAndNothingIsLost) {
  run({"SM5ABC", kSpace, "1", kEnter, "OH1AA", kSpace, "2", kEnter});
  ASSERT_EQ(logger.log.nextFreeIndex, 3);
  run({"LA9X", kSpace, "3", kEnter});
  EXPECT_EQ(logger.log.nextFreeIndex, 3);
  EXPECT_EQ(record(3).call.str(), "LA9X");
  EXPECT_EQ(record(3).numberReceived.str(), "003");
  EXPECT_EQ(dir.read("TEST.LOG").size(), 2 * QsoRecord::kSize);
  EXPECT_EQ(screenText(14, 20, 33), " LOG FULL (2 QSO) - NOT LOGGED   ");
  EXPECT_EQ(attrAt(15, 20), 0x5F);
  EXPECT_EQ(cursorColumn(), kNrr);
}

class FullLogFileTest : public EntryTest {
 protected:
  FullLogFileTest() : EntryTest(LogTable::kMaxCapacity) {}
};

// The file is built from raw records with differing calls and read by loadLog, which is quicker
// than keying them. The entry line then lies one past the capacity, so the table needs room for
// that extra record.
TEST_F(FullLogFileTest, ALogOf5000QsosLoadsAndRefusesTheNext) {
  std::string bytes;
  for (int i = 1; i <= LogTable::kMaxCapacity; ++i) {
    QsoRecord r;
    r.qsoNumber = text::rightJustified(i, 4);
    r.band = "20 ";
    r.mode = "CW ";
    r.call = "SM5A" + std::to_string(i);
    bytes += r.toBytes();
  }
  dir.write("TEST.LOG", bytes);
  loadLog(logger);
  ASSERT_EQ(logger.log.nextFreeIndex, LogTable::kMaxCapacity + 1);
  run({"OH1AA", kSpace, "1", kEnter});
  EXPECT_EQ(logger.log.nextFreeIndex, LogTable::kMaxCapacity + 1);
  EXPECT_EQ(dir.read("TEST.LOG"), bytes);
  EXPECT_EQ(record(LogTable::kMaxCapacity + 1).call.str(), "OH1AA");
}

}  // namespace
}  // namespace kalmo
