// The logger's log file: the records read at start and listed in the log
// window, each commit written at its place, the whole log at quit.
#include "desk/log_file.h"

#include <gtest/gtest.h>

#include <functional>

#include "contest/log_journal.h"
#include "contest/totals.h"
#include "desk/logger_fixture.h"
#include "desk/scoring.h"
#include "desk/statistics.h"
#include "platform/runtime_error.h"
#include "text/strings.h"

namespace kalmo {
namespace {

using LogFileTest = LoggerTest;

TEST_F(LogFileTest, FiveQsosAreListedAboveTheEntryLine) {
  dir.write("TEST.LOG", logBytes(5));
  allocate();
  loadLog(logger);
  EXPECT_EQ(logger.log.nextFreeIndex, 6);
  EXPECT_EQ(logger.log.currentIndex, 6);
  EXPECT_EQ(logger.desk.logRow, 6);
  for (int line = 1; line <= 5; ++line)
    EXPECT_EQ(logLine(line).substr(3, 4), text::rightJustified(line, 4)) << line;
  EXPECT_EQ(logLine(1).substr(13, 6), "SM1ABC");
  EXPECT_EQ(logLine(6).substr(3, 4), "   6");
  EXPECT_EQ(logLine(7), std::string(59, ' '));
  EXPECT_EQ(fake.screen.whereY(), 6);
  // The entry line takes the band, mode and default report of the last QSO.
  EXPECT_EQ(logger.desk.currentBand, Band::k20);
  EXPECT_EQ(logger.desk.currentMode, Mode::kCw);
  EXPECT_EQ(logger.log[6].rstSent.str(), "599");
  EXPECT_EQ(logger.log[6].rstReceived.str(), "599");
}

TEST_F(LogFileTest, TwentyQsosListTheLastSevenAndTheEntryLineOnLineEight) {
  dir.write("TEST.LOG", logBytes(20));
  allocate();
  loadLog(logger);
  EXPECT_EQ(logger.log.nextFreeIndex, 21);
  for (int line = 1; line <= 7; ++line)
    EXPECT_EQ(logLine(line).substr(3, 4), text::rightJustified(13 + line, 4)) << line;
  EXPECT_EQ(logLine(8).substr(3, 4), "  21");
  EXPECT_EQ(logLine(9), std::string(59, ' '));
  EXPECT_EQ(logger.desk.logRow, 8);
  // Every listed cell keeps the log window's colours.
  EXPECT_EQ(fake.screen.cell(kLogWindow.x1, kLogWindow.y1 + 8).attr, kLogWindowAttr);
}

TEST_F(LogFileTest, EmptyLogKeepsBandAndModeAndGivesTheModesReport) {
  dir.write("TEST.LOG", "");
  allocate();
  logger.desk.currentBand = Band::k80;
  logger.desk.currentMode = Mode::kSsb;
  loadLog(logger);
  EXPECT_EQ(logger.log.nextFreeIndex, 1);
  EXPECT_EQ(logger.desk.currentBand, Band::k80);
  EXPECT_EQ(logger.desk.currentMode, Mode::kSsb);
  EXPECT_EQ(logger.log[1].rstSent.str(), "59 ");
  EXPECT_EQ(logger.desk.logRow, 1);
}

TEST_F(LogFileTest, WipedLastRecordStillDecidesBandAndModeButIsNotCounted) {
  QsoRecord first = qso(1, "SM5ABC", "20 ", "CW ");
  QsoRecord last = qso(2, "OH2XYZ", "80 ", "SSB");
  last.wipe();
  dir.write("TEST.LOG", first.toBytes() + last.toBytes());
  allocate();
  loadLog(logger);
  EXPECT_EQ(logger.desk.currentBand, Band::k80);
  EXPECT_EQ(logger.desk.currentMode, Mode::kSsb);
  EXPECT_EQ(logger.scoring.qsoCountByBand[4], 1);
  EXPECT_EQ(logger.scoring.qsoCountByBand[2], 0);
  EXPECT_TRUE(logger.log[2].isWiped());
}

// The dupe rule of the commit holds when the log is read: a dupe keeps its
// 0 points, so the score is the one the operator saw before the restart.
TEST_F(LogFileTest, ADupeKeepsItsZeroPointsWhenTheLogIsRead) {
  struct Logged {
    const char* call;
    const char* band;
    bool wiped;
    // As the commit left them, and as the reader must count them.
    int points;
    const char* mult;
  };
  const Logged logged[] = {
      {"SM5ABC", "20 ", false, 1, "SM5"},
      {"SM5ABC", "40 ", false, 1, "SM5"},     // another band: no dupe
      {"SM5ABC/P", "20 ", false, 0, ""},      // the same station on 20 m, in any mode
      {"OH2BH", "20 ", true, 0, ""},          // wiped
      {"OH2BH", "20 ", false, 0, "OH2"},      // a wiped QSO still makes the dupe
      {"OH/SM5ABC", "20 ", false, 1, "OH0"},  // another station
  };
  std::string bytes;
  for (int i = 0; i < static_cast<int>(std::size(logged)); ++i) {
    QsoRecord r = qso(i + 1, logged[i].call, logged[i].band, i % 2 ? "SSB" : "CW ");
    r.points = static_cast<uint8_t>(logged[i].points);
    r.newMultiplier = logged[i].mult;
    if (logged[i].wiped) r.wipe();
    bytes += r.toBytes();
  }
  dir.write("TEST.LOG", bytes);
  allocate();
  loadLog(logger);
  for (int i = 0; i < static_cast<int>(std::size(logged)); ++i)
    EXPECT_EQ(logger.log[i + 1].points, logged[i].points) << "QSO " << i + 1;
  EXPECT_EQ(logger.scoring.qsoCountByBand[4], 4);
  EXPECT_EQ(logger.scoring.pointsByBand[4], 2);
  EXPECT_EQ(logger.scoring.pointsByBand[3], 1);
  // SM5, OH2 (held by the dupe, as at its commit) and OH0 on 20 m, SM5 on 40 m.
  EXPECT_EQ(scoreTotals(logger.scoring).claimedScore(), 4 * 3);
  // The quit writes the log back as it was read.
  rewriteLog(logger);
  EXPECT_EQ(dir.read("TEST.LOG"), bytes);
}

// A record whose band text is none of the six (a damaged or foreign log)
// is counted on its own band, that is on none: no band line, no points, and
// not in #QSO either, so that the band lines and the wiped QSOs add up to
// #QSO, also after a rescoring.
TEST_F(LogFileTest, AQsoOfNoBandIsCountedNowhere) {
  QsoRecord wiped = qso(4, "OZ1A", "20 ");
  wiped.wipe();
  dir.write("TEST.LOG", qso(1, "SM5ABC", "20 ").toBytes() + qso(2, "OH2BH", "2m ").toBytes() +
                            qso(3, "LA9X", "40 ").toBytes() + wiped.toBytes());
  allocate();
  loadLog(logger);
  const ScoringState& scoring = logger.scoring;
  EXPECT_EQ(logger.log[2].points, 0);
  EXPECT_EQ(scoring.qsosOfNoBand, 1);
  // The panel as the start-up draws it: rows 7..12 are the band lines, the
  // QSO column at screen columns 67-69; #QSO on row 16, columns 75-78.
  auto bandLineQsos = [&] {
    int sum = 0;
    for (int row = 7; row <= 12; ++row) sum += std::stoi(fake.screen.rowText(row, 67, 69));
    return sum;
  };
  auto shownQsoCount = [&] { return std::stoi(fake.screen.rowText(16, 75, 78)); };
  showStatistics(logger, logger.log.loggedCount());
  EXPECT_EQ(bandLineQsos(), 2);
  EXPECT_EQ(shownQsoCount(), 3);  // two on their bands and the wiped one
  EXPECT_EQ(logger.stats.totalPoints, 2);

  logger.log[1].wipe();
  rescoreLog(logger, 1);
  EXPECT_EQ(scoring.qsosOfNoBand, 1);
  showStatistics(logger, logger.log.loggedCount());
  EXPECT_EQ(bandLineQsos(), 1);
  EXPECT_EQ(shownQsoCount(), 3);
  EXPECT_EQ(logger.stats.totalPoints, 1);
}

// (Of a record before the last: the last one must pass the record checks.)
TEST_F(LogFileTest, LengthBytesBeyondTheFieldAreReadAsItsMaximum) {
  QsoRecord damaged = qso(1, "SM5ABCDEFGHIJK");
  std::string bytes = damaged.toBytes();
  bytes[21] = '\xFF';  // call: string[14]
  bytes[0] = '\x09';   // number: string[4]
  bytes[49] = '\x7F';  // mode: string[3]
  dir.write("TEST.LOG", bytes + qso(2, "OH2BH").toBytes());
  allocate();
  loadLog(logger);
  const QsoRecord& r = logger.log[1];
  EXPECT_EQ(r.call.str(), "SM5ABCDEFGHIJK");
  EXPECT_EQ(r.qsoNumber.str(), "   1");
  EXPECT_EQ(r.mode.str(), "CW ");
  EXPECT_EQ(logger.desk.currentMode, Mode::kCw);
  // The listing shows the 14 characters and nothing of the bytes behind them.
  EXPECT_EQ(logLine(1).substr(13, 15), "SM5ABCDEFGHIJK ");
}

TEST_F(LogFileTest, LogOfMoreThanTheCapacityLoadsTheFirst5000AndKeepsTheRest) {
  std::string bytes;
  for (int i = 1; i <= 5003; ++i) bytes += qso(i % 10000, "SM5ABC").toBytes();
  dir.write("TEST.LOG", bytes);
  allocate();
  loadLog(logger);
  EXPECT_EQ(logger.log.nextFreeIndex, 5001);
  EXPECT_TRUE(logger.log.full());
  EXPECT_EQ(logger.log.freeSlots(), 0);
  EXPECT_EQ(logger.log[5000].qsoNumber.str(), "5000");
  // The entry line behind a full log exists. The quit writes the table's
  // 5000 records and the three it could not hold, as they were.
  EXPECT_EQ(logger.log[5001].qsoNumber.str(), "5001");
  logger.log[5000].call = "OH1EDIT";
  rewriteLog(logger);
  const std::string after = dir.read("TEST.LOG");
  ASSERT_EQ(after.size(), 5003u * 58);
  EXPECT_EQ(after.substr(4999 * 58, 58), logger.log[5000].toBytes());
  EXPECT_EQ(after.substr(5000 * 58), bytes.substr(5000 * 58));
}

TEST_F(LogFileTest, CommittingQso3Of10RewritesOnlyItsBytes) {
  const std::string before = logBytes(10);
  dir.write("TEST.LOG", before);
  allocate();
  loadLog(logger);
  logger.log[3].call = "OH1EDIT";
  logger.log[5].call = "NOTSTORED";  // changed in memory only
  storeQso(logger, 3);
  const std::string after = dir.read("TEST.LOG");
  ASSERT_EQ(after.size(), 580u);
  EXPECT_EQ(after.substr(0, 116), before.substr(0, 116));
  EXPECT_EQ(after.substr(116, 58), logger.log[3].toBytes());
  EXPECT_EQ(after.substr(174), before.substr(174));
}

TEST_F(LogFileTest, CommittingQso11GrowsTheFileTo638Bytes) {
  const std::string before = logBytes(10);
  dir.write("TEST.LOG", before);
  allocate();
  loadLog(logger);
  logger.log[11] = qso(11, "LA9ZZ");
  storeQso(logger, 11);
  const std::string after = dir.read("TEST.LOG");
  ASSERT_EQ(after.size(), 638u);
  EXPECT_EQ(after.substr(0, 580), before);
  EXPECT_EQ(after.substr(580), logger.log[11].toBytes());
}

TEST_F(LogFileTest, FirstQsoCreatesTheLogFile) {
  allocate();
  logger.log[1] = qso(1, "SM5ABC");
  storeQso(logger, 1);
  EXPECT_EQ(dir.read("TEST.LOG"), logger.log[1].toBytes());
}

TEST_F(LogFileTest, RewriteWritesEveryLoggedRecordWipedOnesIncluded) {
  dir.write("TEST.LOG", logBytes(6));
  allocate();
  loadLog(logger);
  logger.log[4].wipe();
  rewriteLog(logger);
  const std::string after = dir.read("TEST.LOG");
  ASSERT_EQ(after.size(), 6u * 58);
  EXPECT_EQ(after.substr(3 * 58, 5), "\x04\xFE\xFE\xFE\xFE");
  EXPECT_EQ(after[3 * 58 + 57], '\0');
  EXPECT_EQ(after.substr(4 * 58, 5), std::string("\x04   5"));
}

TEST_F(LogFileTest, UnreadableLogIsARuntimeError) {
  allocate();
  EXPECT_THROW(loadLog(logger), platform::RuntimeError);
}

}  // namespace
}  // namespace kalmo

namespace kalmo {
namespace {

// What the start-up makes of a journal and a cut tail beside a log of ten
// QSOs: a good journal is written into the log, any other ignored; the
// journal is emptied and nothing else is touched.
struct JournalCase {
  const char* name;
  std::function<std::string(const std::string& entry)> journal;
  bool applied;
};

class RecoveryTest : public LoggerTest, public ::testing::WithParamInterface<JournalCase> {};

TEST_P(RecoveryTest, AGoodJournalIsAppliedAnyOtherIgnored) {
  const std::string before = logBytes(10);
  const std::string edited = qso(3, "OH1EDIT").toBytes();
  dir.write("TEST.LOG", before);
  dir.write("TEST.NOT", "notebook");
  dir.write("TEST.JNL", GetParam().journal(edited));
  EXPECT_EQ(recoverLogFile(logger), 0u);
  std::string expected = before;
  if (GetParam().applied) expected.replace(116, 58, edited);
  EXPECT_EQ(dir.read("TEST.LOG"), expected);
  EXPECT_EQ(dir.read("TEST.JNL"), "");
  EXPECT_EQ(dir.read("TEST.NOT"), "notebook");
}

INSTANTIATE_TEST_SUITE_P(
    Journals, RecoveryTest,
    ::testing::Values(JournalCase{"Good",
                                  [](const std::string& r) {
                                    return journalBytes({{116, r}});
                                  },
                                  true},
                      JournalCase{"BadChecksum",
                                  [](const std::string& r) {
                                    std::string bytes = journalBytes({{116, r}});
                                    bytes[10] ^= 0x20;
                                    return bytes;
                                  },
                                  false},
                      JournalCase{"CutShort",
                                  [](const std::string& r) {
                                    return journalBytes({{116, r}}).substr(0, 40);
                                  },
                                  false},
                      JournalCase{"BeyondTheLog",
                                  [](const std::string& r) {
                                    return journalBytes({{580, r}});
                                  },
                                  false},
                      JournalCase{"OneEntryOfTwoBeyondTheLog",
                                  [](const std::string& r) {
                                    return journalBytes({{116, r}, {638, r}});
                                  },
                                  false},
                      JournalCase{"Empty", [](const std::string&) { return std::string(); },
                                  false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(LogFileTest, ACutTailIsRemovedAndCounted) {
  const std::string before = logBytes(4);
  dir.write("TEST.LOG", before + qso(5, "SM5CUT").toBytes().substr(0, 23));
  EXPECT_EQ(recoverLogFile(logger), 23u);
  EXPECT_EQ(dir.read("TEST.LOG"), before);
  EXPECT_FALSE(dir.exists("TEST.JNL"));
  EXPECT_EQ(cutRecordText(logger, 23), "TEST.LOG: 23 bytes cut off");
  EXPECT_EQ(cutRecordText(logger, 1), "TEST.LOG: 1 byte cut off");
  EXPECT_EQ(recoverLogFile(logger), 0u);
}

// A last record of the whole length that is no record the entry wrote (an
// append torn at a power cut, whose first bytes never reached the disk) is
// cut like a partial one, with the same count; a sound one stays.
TEST_F(LogFileTest, ATornLastRecordIsCutLikeAPartialOne) {
  struct Case {
    const char* name;
    std::function<void(std::string& record)> damage;
    bool cut;
  };
  const Case cases[] = {
      {"first 29 bytes never written", [](std::string& r) { r.replace(0, 29, 29, '\0'); }, true},
      {"all zero", [](std::string& r) { r.assign(58, '\0'); }, true},
      {"number length beyond its field", [](std::string& r) { r[0] = 5; }, true},
      {"call length beyond its field", [](std::string& r) { r[21] = 15; }, true},
      {"multiplier length beyond its field", [](std::string& r) { r[53] = 4; }, true},
      {"a letter in the date", [](std::string& r) { r[8] = 'X'; }, true},
      {"a short date", [](std::string& r) { r[5] = 5; }, true},
      {"a blank in the time", [](std::string& r) { r[14] = ' '; }, true},
      {"band of none of the six", [](std::string& r) { r.replace(18, 3, "2m "); }, true},
      {"no call", [](std::string& r) { r[21] = 0; }, true},
      {"sound", [](std::string&) {}, false},
      {"at hour 24", [](std::string& r) { r.replace(13, 4, "2400"); }, false},
      {"wiped", [](std::string& r) { r.replace(1, 4, kWipeMarker); }, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string before = logBytes(5);
    std::string last = qso(6, "DL1ABC").toBytes();
    c.damage(last);
    dir.write("TEST.LOG", before + last);
    EXPECT_EQ(recoverLogFile(logger), c.cut ? 58u : 0u);
    EXPECT_EQ(dir.read("TEST.LOG"), c.cut ? before : before + last);
    // With a partial record behind it, both go.
    dir.write("TEST.LOG", before + last + last.substr(0, 23));
    EXPECT_EQ(recoverLogFile(logger), c.cut ? 81u : 23u);
    EXPECT_EQ(dir.read("TEST.LOG"), c.cut ? before : before + last);
  }
}

// The start-up with the log of the torn append: five QSOs listed, the
// entry line on QSO 6, and the notice of the bytes cut.
TEST_F(LogFileTest, ATornLastRecordNeverReachesTheTable) {
  std::string torn = qso(6, "DL1ABC").toBytes();
  torn.replace(0, 29, 29, '\0');
  dir.write("TEST.LOG", logBytes(5) + torn);
  allocate();
  EXPECT_EQ(recoverLogFile(logger), 58u);
  loadLog(logger);
  EXPECT_EQ(logger.log.loggedCount(), 5);
  EXPECT_EQ(logger.log.nextFreeIndex, 6);
}

TEST_F(LogFileTest, AnOldRecordGoesThroughTheJournalANewOneIsAppended) {
  dir.write("TEST.LOG", logBytes(10));
  allocate();
  loadLog(logger);
  logger.log[3].call = "OH1EDIT";
  storeQso(logger, 3);
  EXPECT_EQ(dir.read("TEST.JNL"), "");
  logger.log[11] = qso(11, "LA9ZZ");
  storeQso(logger, 11);
  EXPECT_EQ(dir.read("TEST.LOG").substr(116, 58), logger.log[3].toBytes());
  EXPECT_EQ(dir.read("TEST.LOG").size(), 638u);
  // The quit's rewrite leaves no journal behind.
  rewriteLog(logger);
  EXPECT_FALSE(dir.exists("TEST.JNL"));
}

}  // namespace
}  // namespace kalmo
