// A position of a station of several: its QSOs go out on the link, the
// others' come in, are kept in their files and count for the dupes, the
// worked-before panel and the statistics; the link's state in the header.
#include "desk/station_sync.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <tuple>
#include <vector>

#include "contest/frequency_file.h"
#include "contest/log_journal.h"
#include "desk/commands.h"
#include "desk/header_panel.h"
#include "desk/multi_one.h"
#include "desk/partial_matches.h"
#include "desk/station_entry.h"
#include "entry_fixture.h"
#include "support/fake_station_link.h"

namespace kalmo {
namespace {

using testing_support::FakeStationLink;
using testing_support::qsoRecord;

platform::QsoVersion fromMult(uint32_t index, uint64_t version, const QsoRecord& r) {
  platform::QsoVersion q{"MULT", index, version, 0, {}};
  const std::string bytes = r.toBytes();
  std::copy(bytes.begin(), bytes.end(), q.record.begin());
  return q;
}

std::string bytesOf(const platform::LinkRecord& r) {
  return std::string(r.begin(), r.end());
}

class StationSyncTest : public EntryTest {
 protected:
  StationSyncTest() {
    logger.params.stationCall = "SM5XX";
    logger.station.openLink = [this](std::string_view call, std::string_view contest) {
      opened = std::string(call) + " " + std::string(contest);
      auto link = std::make_unique<FakeStationLink>("RUN");
      this->link = link.get();
      return link;
    };
  }
  void start() {
    startStation(logger);
    pollStation(logger);
  }
  // The others' QSO arrives while the desk waits.
  void receive(const platform::QsoVersion& q) {
    link->incoming.push_back(q);
    pollStation(logger);
  }
  std::string header(int line) const { return screenText(kHeaderPanel.x1, line, 59); }
  std::string bandPanelLine(int line) const { return screenText(1, 19 + line, 61); }

  FakeStationLink* link = nullptr;
  std::string opened;
};

TEST_F(StationSyncTest, ThisPositionsQsosGoOutAtTheStartAndOnEveryCommitAndWipe) {
  logQso("SM5ABC", "20 ");
  logQso("OH1AA", "40 ");
  start();
  EXPECT_EQ(opened, "SM5XX TEST");
  EXPECT_EQ(link->ownLogAt, 2u);  // the whole log, then the word that it was all
  ASSERT_EQ(link->published.size(), 2u);
  EXPECT_EQ(link->published[1].index, 2u);
  EXPECT_EQ(bytesOf(link->published[1].record), record(2).toBytes());

  run({"LA1A", kSpace, "7", kEnter});
  ASSERT_EQ(link->published.size(), 3u);
  EXPECT_EQ(link->published[2].index, 3u);
  EXPECT_EQ(bytesOf(link->published[2].record), record(3).toBytes());
  EXPECT_EQ(bytesOf(link->published[2].record), dir.read("TEST.LOG").substr(2 * 58, 58));
}

TEST_F(StationSyncTest, TheOthersQsosAreKeptInTheirFileAndCountForDupesAndStatistics) {
  start();
  const QsoRecord theirs = qsoRecord(1, "SM5ABC", {.date = "221226", .time = "1203"});
  receive(fromMult(1, 5, theirs));
  EXPECT_EQ(dir.read("TEST-MULT.QSO"), theirs.toBytes());
  EXPECT_EQ(screenText(62, 16, 19), " #QSO           1  ");

  // An older version changes nothing; a newer one replaces the QSO in place.
  receive(fromMult(1, 4, qsoRecord(1, "OH9ZZ")));
  EXPECT_EQ(dir.read("TEST-MULT.QSO"), theirs.toBytes());
  const QsoRecord edited = qsoRecord(1, "SM5ABD", {.date = "221226", .time = "1203"});
  receive(fromMult(1, 6, edited));
  EXPECT_EQ(dir.read("TEST-MULT.QSO"), edited.toBytes());

  // The same station on the same band at this position is a dupe, and the
  // worked-before panel names the position that worked it.
  run({"SM5ABD", kSpace, "1", kEnter});
  EXPECT_EQ(bandPanelLine(4).substr(5, 36), "MULT   22-12-26  1203 SM5ABD 599 001");
  EXPECT_EQ(attrAt(6, 23), 0x1C);  // light red: a dupe
  EXPECT_EQ(record(1).call.str(), "SM5ABD");
  EXPECT_EQ(record(1).points, 0);
  EXPECT_EQ(screenText(62, 16, 19), " #QSO           2  ");
}

// #QSO/hour of a station: the station's QSOs over the station's time, here
// two hours of the other position's QSOs while this one has just started.
TEST_F(StationSyncTest, TheRateIsTheStationsOverTheStationsTime) {
  start();
  const char* times[] = {"1200", "1230", "1300", "1400"};
  for (uint32_t i = 1; i <= 4; ++i)
    receive(fromMult(i, 1,
                     qsoRecord(static_cast<int>(i), "SM5AB" + std::string(1, 'A' + i),
                               {.date = "221226", .time = times[i - 1]})));
  EXPECT_EQ(screenText(62, 16, 19), " #QSO           4  ");
  EXPECT_EQ(screenText(62, 17, 19), " #QSO/hour    2.0  ");
}

// The live partial list names the position of another position's QSO
// where the column has room for it.
TEST_F(StationSyncTest, ThePartialListNamesTheOtherPositions) {
  start();
  logQso("SM5ABC", "20 ");
  receive(fromMult(1, 1, qsoRecord(1, "SM5ABD", {.date = "221226", .time = "1203"})));
  receive(fromMult(2, 1, qsoRecord(2, "SM5ABCDEFGH", {.date = "221226", .time = "1204"})));
  showPartialMatches(logger, "SM5AB");
  EXPECT_EQ(bandPanelLine(1).substr(2, 13), "SM5ABC       ");
  EXPECT_EQ(bandPanelLine(2).substr(2, 13), "SM5ABD MULT  ");
  EXPECT_EQ(bandPanelLine(3).substr(2, 13), "SM5ABCDEFGH M");
}

TEST_F(StationSyncTest, AQsoTheLinkBringsIsTakenAtTheKeyWaitWithoutAKey) {
  fake.keyboard.idle = [this] { pollStation(logger); };
  start();
  const QsoRecord theirs = qsoRecord(1, "SM5ABC", {.date = "221226", .time = "1203"});
  // Put in without telling: the key wait has no reason to look before its
  // next turn, which never comes here.
  link->incoming.push_back(fromMult(1, 1, theirs));
  run({});
  EXPECT_FALSE(dir.exists("TEST-MULT.QSO"));
  EXPECT_EQ(screenText(62, 16, 19), " #QSO           0  ");

  // Told by the link: the wait takes it at once, no key pressed.
  const QsoRecord second = qsoRecord(2, "OH2XX", {.date = "221226", .time = "1204"});
  link->deliver(fromMult(2, 1, second));
  run({});
  EXPECT_EQ(dir.read("TEST-MULT.QSO"), theirs.toBytes() + second.toBytes());
  EXPECT_EQ(screenText(62, 16, 19), " #QSO           2  ");
  EXPECT_EQ(logger.station.others.knownCount(), 2);
}

TEST_F(StationSyncTest, ThePartialCallListsTakeTheOthersQsosAndTheListingNamesThePosition) {
  logQso("SM5ABC", "20 ");  // at 1200
  start();
  receive(fromMult(1, 1, qsoRecord(1, "SM5ABD", {.date = "221226", .time = "1130"})));
  receive(fromMult(2, 1, qsoRecord(2, "OH2XX", {.date = "221226", .time = "1131"})));
  showPartialMatches(logger, "SM5");
  EXPECT_EQ(screenText(3, 20, 6), "SM5ABC");
  EXPECT_EQ(screenText(3, 21, 6), "SM5ABD");
  EXPECT_EQ(screenText(3, 22, 6), "      ");

  fake.keyboard.pushKey(kEsc);
  listPartialMatches(logger, "SM5");
  // In time order: the other position's first.
  EXPECT_EQ(screenText(1, 20, 27), "MULT   1130 SM5ABD         ");
  EXPECT_EQ(screenText(1, 21, 27), "   1 1200 SM5ABC         20");
}

TEST_F(StationSyncTest, ARestartedPositionReadsTheOthersFilesFirst) {
  dir.write("TEST-MULT.QSO", qsoRecord(1, "SM5ABC").toBytes() + std::string(58, '\0') +
                                 qsoRecord(3, "SM6ABC").toBytes());
  dir.write("TEST-RUN.QSO", qsoRecord(1, "SM7ABC").toBytes());  // its own: not another's
  dir.write("OTHER-M2.QSO", qsoRecord(1, "SM7ABC").toBytes());  // another contest's
  start();
  EXPECT_EQ(logger.station.others.knownCount(), 2);
  EXPECT_EQ(logger.scoring.qsoCountByBand[bandNumber(Band::k20)], 2);
}

// A position's file as a power cut may leave it: a journal of an old record
// rewritten in place, or an append cut short.
TEST_F(StationSyncTest, APositionFileIsMadeWholeBeforeItIsRead) {
  const std::string first = qsoRecord(1, "SM5ABC").toBytes();
  const std::string edited = qsoRecord(1, "SM5ABD").toBytes();
  const std::string second = qsoRecord(2, "OH2XX").toBytes();
  dir.write("TEST-MULT.QSO", first + second + qsoRecord(3, "LA9CUT").toBytes().substr(0, 20));
  dir.write("TEST-MULT.QJN", journalBytes({{0, edited}}));
  std::string badJournal = journalBytes({{0, edited}});
  badJournal[7] ^= 0x01;  // its checksum no longer holds
  dir.write("TEST-M2.QSO", first);
  dir.write("TEST-M2.QJN", badJournal);
  start();
  EXPECT_EQ(dir.read("TEST-MULT.QSO"), edited + second);
  EXPECT_EQ(dir.read("TEST-MULT.QJN"), "");
  EXPECT_EQ(dir.read("TEST-M2.QSO"), first);
  EXPECT_EQ(dir.read("TEST-M2.QJN"), "");
  EXPECT_EQ(logger.station.others.positions().at("MULT")[1].record.call.str(), "SM5ABD");
  EXPECT_EQ(logger.station.others.knownCount(), 3);
}

// Several versions at once: those of records in the file through the
// journal, the others after its end, a place not heard of as zero bytes.
TEST_F(StationSyncTest, OldRecordsAreRewrittenThroughTheJournalNewOnesAppended) {
  dir.write("TEST-MULT.QSO", qsoRecord(1, "SM5ABC").toBytes() + qsoRecord(2, "OH2XX").toBytes());
  start();
  const QsoRecord edited = qsoRecord(2, "OH2XY"), fourth = qsoRecord(4, "LA9ZZ");
  link->incoming = {fromMult(2, 1, edited), fromMult(4, 1, fourth)};
  pollStation(logger);
  EXPECT_EQ(dir.read("TEST-MULT.QSO"), qsoRecord(1, "SM5ABC").toBytes() + edited.toBytes() +
                                           std::string(58, '\0') + fourth.toBytes());
  ASSERT_TRUE(dir.exists("TEST-MULT.QJN"));  // used, and emptied after
  EXPECT_EQ(dir.read("TEST-MULT.QJN"), "");
  const QsoRecord third = qsoRecord(3, "SM6AA");
  receive(fromMult(3, 1, third));
  EXPECT_EQ(dir.read("TEST-MULT.QSO").substr(2 * 58), third.toBytes() + fourth.toBytes());
  // A new position's first QSO makes its file; no journal is needed there.
  const QsoRecord theirSecond = qsoRecord(2, "SM6AA");
  receive({"M2", 2, 1, 0, fromMult(2, 1, theirSecond).record});
  EXPECT_EQ(dir.read("TEST-M2.QSO"), std::string(58, '\0') + theirSecond.toBytes());
  EXPECT_FALSE(dir.exists("TEST-M2.QJN"));
}

TEST_F(StationSyncTest, TheOthersFrequenciesAreKeptBesideTheirFileAcrossARestart) {
  start();
  const QsoRecord first = qsoRecord(1, "SM5ABC"), second = qsoRecord(2, "OH2XX");
  platform::QsoVersion withFrequency = fromMult(1, 1, first);
  withFrequency.frequencyHz = 14'012'300;
  receive(withFrequency);
  receive(fromMult(2, 1, second));  // worked without a radio: no entry
  EXPECT_EQ(dir.read("TEST-MULT.QFR"), frequencyEntry(14'012'300, first));
  // An entry for QSO 2 of another record, and a piece of one beyond.
  dir.write("TEST-MULT.QFR", dir.read("TEST-MULT.QFR") + frequencyEntry(7'001'000, first) +
                                 frequencyEntry(7'002'000, first));

  // Started again: QSO 1 has its frequency, QSO 2 none, the entry beyond the
  // file's records is cut off.
  StationState::LinkOpener opener = logger.station.openLink;
  logger.station = StationState{};
  logger.station.openLink = opener;
  start();
  const StationUnion::PositionQsos& mult = logger.station.others.positions().at("MULT");
  EXPECT_EQ(mult[1].frequencyHz, 14'012'300u);
  EXPECT_EQ(mult[2].frequencyHz, 0u);
  EXPECT_EQ(dir.read("TEST-MULT.QFR").size(), 16u);
  // A newer version on another frequency replaces its entry.
  withFrequency = fromMult(1, 2, first);
  withFrequency.frequencyHz = 14'013'000;
  receive(withFrequency);
  EXPECT_EQ(dir.read("TEST-MULT.QFR").substr(0, 8), frequencyEntry(14'013'000, first));
}

TEST_F(StationSyncTest, BadRecordsAreDroppedCountedAndNeverReachAFile) {
  start();
  std::string bytes = qsoRecord(1, "SM5ABC").toBytes();
  bytes[21] = 40;  // a call longer than its field
  receive(fromMult(1, 1, QsoRecord::fromBytes(bytes)));
  link->linkStatus.dropped = 2;  // what the link itself refused
  pollStation(logger);
  EXPECT_FALSE(dir.exists("TEST-MULT.QSO"));
  EXPECT_NE(screenText(1, 20, 60).find("NET: 3 BAD MESSAGES DROPPED"), std::string::npos)
      << screenText(1, 20, 60);
}

TEST_F(StationSyncTest, TheHeaderShowsThePositionAndTheLinkState) {
  start();
  EXPECT_EQ(header(2).substr(29, 24), "RUN    NET OK           ");
  link->linkStatus = {.connected = false, .waiting = 12};
  pollStation(logger);
  EXPECT_EQ(header(2).substr(29, 24), "RUN    NET DOWN 12 WAIT ");
  link->linkStatus = {.connected = true, .waiting = 0};
  pollStation(logger);
  EXPECT_EQ(header(2).substr(29, 24), "RUN    NET OK           ");
}

platform::StationLinkStatus::Position described(std::string name, bool onAir, int64_t seconds = 0,
                                                StationRole role = StationRole::kNone) {
  return {{std::move(name), role, "kalmo 4.02", 7, 0, onAir}, seconds};
}

// The header counts the positions on the air; the status line says what is
// wrong now, over its whole width, and clears when it no longer holds.
TEST_F(StationSyncTest, TheStatusLineSaysWhatIsWrongWithTheLinkWhileItIs) {
  start();
  using S = platform::StationLinkStatus;
  const S allThree{
      .connected = true,
      .everConnected = true,
      .positions = {described("M2", true), described("MULT", true), described("RUN", true)}};
  S multGone = allThree;
  multGone.positions[1] = described("MULT", false, 12 * 60 + 59);
  S twoRuns = allThree;
  twoRuns.positions[0].description.role = StationRole::kRunning;
  twoRuns.positions[2].description.role = StationRole::kRunning;
  S unreached{.problem = "cannot reach the broker 127.0.0.1:1883"};
  S twin{.connected = true, .everConnected = true, .twin = true};
  S twinLog = twin;
  twinLog.twinLog = true;
  S multClockOff = allThree, multClockNear = allThree, clocksOff = allThree;
  multClockOff.positions[1].clockOffsetUs = 2 * 60'000'000 + 50'000'000;
  multClockNear.positions[1].clockOffsetUs = -10'000'000;
  clocksOff.positions[0].clockOffsetUs = -41'600'000;
  clocksOff.positions[1].clockOffsetUs = 3 * 60'000'000;
  const struct {
    const char* what;
    S status;
    std::string header, line;  // line: the status line, empty when blank
  } steps[] = {
      {"never reached", unreached, "RUN    NET DOWN         ",
       "NET: CANNOT REACH THE BROKER 127.0.0.1:1883"},
      {"on the air", allThree, "RUN    NET OK 3/3       ", ""},
      {"a position gone", multGone, "RUN    NET OK 2/3       ", "NET: MULT GONE 12 MIN"},
      {"lost",
       {.everConnected = true, .problem = "lost the broker"},
       "RUN    NET DOWN         ",
       "NET: LOST THE BROKER"},
      {"back", allThree, "RUN    NET OK 3/3       ", ""},
      {"two running positions", twoRuns, "RUN    NET OK 3/3       ",
       "NET: M2 AND RUN ARE BOTH THE RUN POSITION"},
      {"one again", allThree, "RUN    NET OK 3/3       ", ""},
      {"a clock off", multClockOff, "RUN    NET OK 3/3       ", "NET: MULT CLOCK OFF 3 MIN"},
      {"the clock within the bound", multClockNear, "RUN    NET OK 3/3       ", ""},
      {"two clocks off", clocksOff, "RUN    NET OK 3/3       ",
       "NET: M2 CLOCK OFF 42 S, MULT CLOCK OFF 3 MIN"},
      {"the clocks right", allThree, "RUN    NET OK 3/3       ", ""},
      {"a twin", twin, "RUN    NET OFF          ", "NET: POSITION RUN IS ALREADY ON THE BROKER"},
      {"a twin's log", twinLog, "RUN    NET OFF          ",
       "NET: RUN'S TOPICS HOLD ANOTHER KALMO'S LOG"},
  };
  for (const auto& step : steps) {
    link->linkStatus = step.status;
    pollStation(logger);
    EXPECT_EQ(header(2).substr(29, 24), step.header) << step.what;
    // Nothing of a longer message stays beside a shorter one.
    const std::string line = step.line.empty() ? "" : " " + step.line;
    EXPECT_EQ(screenText(14, 20, 48), line + std::string(48 - line.size(), ' ')) << step.what;
    EXPECT_EQ(attrAt(14, 20), step.line.empty() ? kBandPanelAttr : kMessageAttr) << step.what;
  }
}

TEST_F(StationSyncTest, ForeignMessagesOnThisPositionsTopicsAreCounted) {
  start();
  link->linkStatus.foreign = 1;
  pollStation(logger);
  EXPECT_EQ(screenText(15, 20, 38), "NET: 1 FOREIGN MESSAGE ON RUN'S TOPICS");
  link->linkStatus.foreign = 3;
  pollStation(logger);
  EXPECT_EQ(screenText(15, 20, 40), "NET: 3 FOREIGN MESSAGES ON RUN'S TOPICS ");
}

// A message of the link's that something else has been written over is not
// cleared when it stops holding: the other message stays.
TEST_F(StationSyncTest, AMessageWrittenOverIsLeftAlone) {
  start();
  link->linkStatus = {.everConnected = true, .problem = "lost the broker"};
  pollStation(logger);
  showStatusLine(logger, kStatusRow, "RIG OK");
  link->linkStatus = {.connected = true};
  pollStation(logger);
  EXPECT_EQ(screenText(14, 20, 7), " RIG OK");
}

TEST_F(StationSyncTest, TheRunningPositionIsWarnedOfABandChangeWithinTenMinutes) {
  logger.params.category = "MULTI-SINGLE";
  logger.station.role = StationRole::kRunning;
  start();
  run({"SM5ABC", kSpace, "1", kEnter});  // 1405 on 20 m
  fake.clock.advanceMs(3 * 60 * 1000);
  run({"OH2AA", kSpace, "2", kEnter});
  run({ext(scan::kAltF1)});
  EXPECT_NE(screenText(1, 20, 60).find("MULTI-ONE: 7 MIN MORE ON 20 M !"), std::string::npos)
      << screenText(1, 20, 60);
  // Ten minutes after its first QSO there it may go.
  fake.screen.fillAt(1, 20, 60, ' ', 0x07);
  run({ext(scan::kAltF1 + 1), "LA1A", kSpace, "3", kEnter});  // back on 20 m at 1408
  fake.clock.advanceMs(8 * 60 * 1000);
  run({ext(scan::kAltF1)});
  EXPECT_EQ(screenText(1, 20, 60).find("MULTI-ONE"), std::string::npos) << screenText(1, 20, 60);
}

// The warning says what holds now: the minutes left count down while it
// shows, and it goes when they are over or a later band change has none.
TEST_F(StationSyncTest, TheBandChangeWarningGoesWhenItNoLongerHolds) {
  logger.params.category = "MULTI-SINGLE";
  logger.station.role = StationRole::kRunning;
  start();
  const std::string blank(47, ' ');
  run({"SM5ABC", kSpace, "1", kEnter});  // on 20 m
  fake.clock.advanceMs(8 * 60 * 1000);
  run({ext(scan::kAltF1)});  // up to 15 m
  EXPECT_EQ(screenText(15, 20, 31), "MULTI-ONE: 2 MIN MORE ON 20 M !");
  fake.clock.advanceMs(60 * 1000);
  pollStation(logger);  // the key wait's idle turn
  EXPECT_EQ(screenText(15, 20, 31), "MULTI-ONE: 1 MIN MORE ON 20 M !");
  fake.clock.advanceMs(60 * 1000);
  pollStation(logger);
  EXPECT_EQ(screenText(15, 20, 47), blank);

  run({"LA1A", kSpace, "2", kEnter});  // on 15 m
  fake.clock.advanceMs(8 * 60 * 1000);
  run({ext(scan::kAltF1 + 1)});  // down to 20 m
  EXPECT_EQ(screenText(15, 20, 31), "MULTI-ONE: 2 MIN MORE ON 15 M !");
  run({ext(scan::kAltF1 + 1)});  // on from 20 m, where the latest QSOs are not
  EXPECT_EQ(screenText(15, 20, 47), blank);
}

TEST_F(StationSyncTest, TheMultiplierPositionIsWarnedOfACallThatIsNoNewMultiplier) {
  for (const auto& [category, role, warned] :
       {std::tuple{"MULTI-SINGLE", StationRole::kMultiplier, true},
        std::tuple{"SINGLE-SINGLE", StationRole::kMultiplier, false},
        std::tuple{"MULTI-SINGLE", StationRole::kRunning, false}}) {
    SCOPED_TRACE(category);
    logger.params.category = category;
    logger.station.role = role;
    if (!logger.station.active()) start();
    fake.screen.fillAt(1, 20, 60, ' ', 0x07);
    run({"OH2ABC", kSpace});  // a new multiplier
    EXPECT_EQ(screenText(1, 20, 60).find("MULTI-ONE"), std::string::npos);
    run({"SM5ABC", kSpace, "1", kEnter});
    // A longer message before: nothing of it stays beside the warning.
    showStatusLine(logger, kStatusRow, std::string(35, '#'));
    run({"SM5XYZ", kSpace});
    EXPECT_EQ(screenText(1, 20, 60).find("MULTI-ONE: NOT NEW ON 20 M !") != std::string::npos,
              warned)
        << screenText(1, 20, 60);
    if (warned) EXPECT_EQ(screenText(1, 20, 60).find('#'), std::string::npos);
  }
}

TEST(MultiOne, MinutesBetweenRecordTimes) {
  EXPECT_EQ(minutesBetween("221226", "1405", "221226", "1412"), 7);
  EXPECT_EQ(minutesBetween("311226", "2355", "010127", "0004"), 9);
  EXPECT_EQ(minutesBetween("221226", "14x5", "221226", "1412"), std::nullopt);
  EXPECT_EQ(minutesBetween("321226", "1405", "221226", "1412"), std::nullopt);
  EXPECT_TRUE(isMultiOne("MULTI-SINGLE"));
  EXPECT_FALSE(isMultiOne("SINGLE-SINGLE"));
}

// The entry for the organisers numbers the transmitters: the running
// position 0 and the multiplier position 1 under the MULTI-ONE rule, by
// name otherwise; every QSO of the station is in it once.
TEST_F(StationSyncTest, TheStationEntryNumbersThePositionsTransmitters) {
  logQso("SM5ABC", "20 ");
  start();
  receive(fromMult(1, 1, qsoRecord(1, "OH1AA", {.date = "221226", .time = "1203"})));
  platform::QsoVersion m2 =
      fromMult(1, 1, qsoRecord(1, "LA1X", {.date = "221226", .time = "1204"}));
  m2.position = "M2";
  receive(m2);
  using R = StationRole;
  using Names = std::vector<std::string_view>;
  // This position's part, and those the others described themselves with
  // (none: not heard of).
  const struct {
    R own;
    std::optional<R> mult, m2;
    Names expected;
  } cases[] = {
      {R::kRunning, R::kMultiplier, R::kNone, {"RUN", "MULT", "M2"}},
      {R::kNone, R::kMultiplier, R::kRunning, {"M2", "MULT", "RUN"}},
      {R::kMultiplier, R::kNone, R::kRunning, {"M2", "RUN", "MULT"}},
      {R::kNone, R::kNone, R::kNone, {"M2", "MULT", "RUN"}},
      {R::kRunning, std::nullopt, R::kMultiplier, {"RUN", "M2", "MULT"}},
  };
  for (const auto& [own, mult, m2, expected] : cases) {
    logger.station.role = own;
    logger.station.roles.clear();
    link->linkStatus.positions.clear();
    for (const auto& [name, role] : {std::pair{"M2", m2}, std::pair{"MULT", mult}})
      if (role) link->linkStatus.positions.push_back({{name, *role, "", 1, 0, true}, 0});
    pollStation(logger);
    const std::optional<StationEntry> entry = stationEntry(logger);
    ASSERT_TRUE(entry.has_value());
    EXPECT_EQ(entry->positions, expected);
    std::vector<std::string> calls;
    for (const EntryQso& q : entry->qsos) {
      calls.push_back(q.record->call.str());
      EXPECT_EQ(entry->positions.at(static_cast<size_t>(q.transmitter)), q.position);
    }
    std::sort(calls.begin(), calls.end());
    EXPECT_EQ(calls, (std::vector<std::string>{"LA1X", "OH1AA", "SM5ABC"}));
  }
}

TEST_F(StationSyncTest, WithoutALinkNothingOfThisRuns) {
  logger.station.openLink = nullptr;
  logQso("SM5ABC", "20 ");
  start();
  EXPECT_FALSE(logger.station.active());
  EXPECT_FALSE(stationEntry(logger).has_value());
  EXPECT_EQ(header(2), std::string(59, ' '));
  run({"SM5ABC", kSpace});
  EXPECT_EQ(bandPanelLine(4).substr(5, 4), "   1");
}

}  // namespace
}  // namespace kalmo
