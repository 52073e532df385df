// The frequency of each QSO: taken from the radio at the commit, kept or
// lost by the edits of a logged line, written beside the log just after
// the record, read back at start and written whole at quit.
#include "desk/frequency_file.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <optional>

#include "contest/frequency_file.h"
#include "contest/log_file.h"
#include "desk/log_file.h"
#include "desk/station_sync.h"
#include "entry_fixture.h"
#include "support/fake_rig.h"
#include "support/fake_station_link.h"
#include "support/qso_builder.h"

namespace kalmo {
namespace {

constexpr uint16_t kUp = ext(scan::kUp);
constexpr uint16_t kAltF1 = ext(scan::kAltF1), kAltF = ext(scan::kAltF);

class FrequencyTest : public EntryTest {
 protected:
  explicit FrequencyTest(int capacity = 60) : EntryTest(capacity) {}
  // The radio's last reading; heard says whether it still answers and
  // whether that reading is recent.
  enum class Heard { kNow, kLongAgo, kSilent };
  void tuneRadio(std::optional<int64_t> hz, Heard heard = Heard::kNow) {
    fake.platform.rig = &rig;
    rig.current.answering = heard != Heard::kSilent;
    rig.current.frequencyHz = hz;
    rig.current.currentUntil = heard == Heard::kLongAgo
                                   ? std::chrono::steady_clock::now() - std::chrono::seconds(1)
                                   : std::chrono::steady_clock::time_point::max();
    ++rig.current.version;
  }
  void logByKeys(std::string_view call) { run({call, kSpace, "12", kEnter}); }
  // What the file beside the log gives QSO index, as a start would read it.
  uint64_t fileFrequency(int index, const std::string& name = "TEST.FRQ") const {
    if (!dir.exists(name)) return 0;
    return frequencyOf(
        dir.read(name), index,
        QsoRecord::fromBytes(dir.read("TEST.LOG").substr(recordOffset(index), QsoRecord::kSize)));
  }

  testing_support::FakeRig rig;
};

TEST_F(FrequencyTest, ANewQsoTakesTheRadiosFrequencyWhenItLiesInTheQsosBand) {
  struct Case {
    const char* what;
    bool radio;
    std::optional<int64_t> hz;
    uint64_t expected;
    Heard heard = Heard::kNow;
  };
  // The entry line is on 20 m.
  for (const Case& c :
       {Case{"no radio", false, std::nullopt, 0}, Case{"on 20 m", true, 14'025'300, 14'025'300},
        Case{"on 40 m", true, 7'012'300, 0}, Case{"outside every band", true, 10'120'000, 0},
        Case{"no frequency reported", true, std::nullopt, 0},
        // The radio may have been turned since its last answer.
        Case{"silent since", true, 14'025'300, 0, Heard::kSilent},
        Case{"last read too long ago", true, 14'025'300, 0, Heard::kLongAgo}}) {
    SCOPED_TRACE(c.what);
    const int index = logger.log.nextFreeIndex;
    fake.platform.rig = nullptr;
    if (c.radio) tuneRadio(c.hz, c.heard);
    logByKeys("SM5AB" + std::string(1, static_cast<char>('A' + index)));
    EXPECT_EQ(qsoFrequency(logger, index), c.expected);
    EXPECT_EQ(fileFrequency(index), c.expected);
  }
  // Only the QSO on 20 m wrote an entry: the file ends with it.
  EXPECT_EQ(dir.read("TEST.FRQ").size(), 2 * kFrequencyEntrySize);
  EXPECT_EQ(entryQsos(contestView(logger))[1].frequencyHz, 14'025'300u);
}

// Worked split: the QSO's frequency is what the radio transmitted on, and
// the receive frequency is kept beside it; a reading that missed the split
// gives none at all. The entry line is on 20 m.
TEST_F(FrequencyTest, ASplitQsoKeepsTheTransmitAndTheReceiveFrequency) {
  struct Case {
    const char* what;
    std::optional<int64_t> splitHz;
    bool splitKnown;
    QsoFrequencies expected;
  };
  for (const Case& c : {Case{"not split", std::nullopt, true, {14'012'000, 0}},
                        Case{"split", 14'025'000, true, {14'025'000, 14'012'000}},
                        Case{"split out of the band", 14'400'000, true, {0, 0}},
                        Case{"split not read", std::nullopt, false, {0, 0}}}) {
    SCOPED_TRACE(c.what);
    const int index = logger.log.nextFreeIndex;
    tuneRadio(14'012'000);
    rig.current.splitHz = c.splitHz;
    rig.current.splitKnown = c.splitKnown;
    logByKeys("SM5AB" + std::string(1, static_cast<char>('A' + index)));
    EXPECT_EQ((QsoFrequencies{qsoFrequency(logger, index), qsoReceiveFrequency(logger, index)}),
              c.expected);
    EXPECT_EQ(fileFrequency(index), c.expected.hz);
    EXPECT_EQ(fileFrequency(index, "TEST.FRX"), c.expected.receiveHz);
    const EntryQso q = entryQsos(contestView(logger))[index - 1];
    EXPECT_EQ((QsoFrequencies{q.frequencyHz, q.receiveHz}), c.expected);
  }
  // Read back at a start, and written whole at the quit.
  rewriteLog(logger);
  const std::string frx = dir.read("TEST.FRX");
  logger.receiveFrequencies.clear();
  loadLog(logger);
  EXPECT_EQ(qsoReceiveFrequency(logger, 2), 14'012'000u);
  EXPECT_EQ(qsoReceiveFrequency(logger, 1), 0u);
  EXPECT_EQ(frx, frequencyFileBytes(logger.log, std::vector<uint64_t>{0, 0, 14'012'000}));
}

// A log kept before the receive file existed, or one without a split QSO,
// reads as worked without split and writes no receive file.
TEST_F(FrequencyTest, WithoutAReceiveFileNoQsoWasSplit) {
  tuneRadio(14'012'000);
  logByKeys("SM5ABC");
  EXPECT_FALSE(dir.exists("TEST.FRX"));
  rewriteLog(logger);
  EXPECT_FALSE(dir.exists("TEST.FRX"));
  loadLog(logger);
  EXPECT_EQ(qsoFrequency(logger, 1), 14'012'000u);
  EXPECT_EQ(qsoReceiveFrequency(logger, 1), 0u);
  // A receive entry left where the QSO's own frequency went is no split.
  dir.write("TEST.FRX", frequencyEntry(14'020'000, logger.log[1]));
  std::filesystem::remove(dir.path() + "/TEST.FRQ");
  loadLog(logger);
  EXPECT_EQ(qsoReceiveFrequency(logger, 1), 0u);
}

TEST_F(FrequencyTest, AContestWithoutARadioHasNoFrequencyFile) {
  logByKeys("SM5ABC");
  logByKeys("OH2XYZ");
  rewriteLog(logger);
  EXPECT_TRUE(dir.exists("TEST.LOG"));
  EXPECT_FALSE(dir.exists("TEST.FRQ"));
}

TEST_F(FrequencyTest, AnEditOnTheSameBandKeepsTheFrequencyAnotherBandLosesIt) {
  tuneRadio(14'025'300);
  logByKeys("SM5ABC");
  tuneRadio(14'031'000);
  logByKeys("OH2XYZ");
  const std::string beforeEdits = dir.read("TEST.FRQ");
  fake.platform.rig = nullptr;  // the edits do not ask the radio

  // A new number received: the entry stays as it was.
  run({kUp, kSpace, "77", kEnter});
  EXPECT_EQ(record(2).numberReceived.str(), "772");
  EXPECT_EQ(dir.read("TEST.FRQ"), beforeEdits);
  EXPECT_EQ(fileFrequency(2), 14'031'000u);

  // Another call on the same band: the entry is written for the new call.
  run({kUp, kUp, kBackspace, "D", kSpace, kEnter});
  EXPECT_EQ(record(1).call.str(), "SM5ABD");
  EXPECT_EQ(qsoFrequency(logger, 1), 14'025'300u);
  EXPECT_EQ(fileFrequency(1), 14'025'300u);

  // Another band: the QSO was not worked on that frequency.
  run({kAltF1, kSpace, kEnter});
  EXPECT_EQ(record(2).band.str(), "15 ");
  EXPECT_EQ(qsoFrequency(logger, 2), 0u);
  EXPECT_EQ(fileFrequency(2), 0u);
  // Back on its first band it stays unknown, in memory and in the file.
  run({kUp, ext(scan::kAltF1 + 1), kSpace, kEnter});
  EXPECT_EQ(record(2).band.str(), "20 ");
  EXPECT_EQ(qsoFrequency(logger, 2), 0u);
  EXPECT_EQ(fileFrequency(2), 0u);
  EXPECT_EQ(fileFrequency(1), 14'025'300u);
}

TEST_F(FrequencyTest, DateAndTimeWipeAndRescoringLeaveTheEntryValid) {
  tuneRadio(14'025'300);
  logByKeys("SM5ABC");  // a new multiplier ...
  logByKeys("SM5XYZ");  // ... which moves here when the first is wiped
  logByKeys("OH2XYZ");
  const std::string entries = dir.read("TEST.FRQ");
  fake.platform.rig = nullptr;

  run({kUp, kAltF, "2359\r", "010127\r", kSpace, kEnter});
  EXPECT_EQ(record(3).qsoTime.str(), "2359");
  run({kUp, kUp, kUp, kAltF8});
  EXPECT_TRUE(record(1).isWiped());
  EXPECT_EQ(record(2).newMultiplier.str(), "SM5");
  const std::string log = dir.read("TEST.LOG");
  EXPECT_EQ(QsoRecord::fromBytes(log.substr(recordOffset(2), 58)).newMultiplier.str(), "SM5");
  EXPECT_EQ(dir.read("TEST.FRQ"), entries);
  for (int index : {1, 2, 3}) {
    EXPECT_EQ(qsoFrequency(logger, index), 14'025'300u) << index;
    EXPECT_EQ(fileFrequency(index), 14'025'300u) << index;
  }
}

TEST_F(FrequencyTest, TheQuitWritesTheFileWholeAfterTheLog) {
  tuneRadio(14'025'300);
  logByKeys("SM5ABC");
  logByKeys("OH2XYZ");
  // Moved to another band without a commit: the quit writes the new band,
  // and no frequency for it.
  run({kUp, kAltF1});
  rewriteLog(logger);
  EXPECT_EQ(dir.read("TEST.FRQ"),
            frequencyFileBytes(logger.log, std::vector<uint64_t>{0, 14'025'300, 0}));
  EXPECT_EQ(fileFrequency(1), 14'025'300u);
  EXPECT_EQ(fileFrequency(2), 0u);

  // With no frequency left at all, the file goes.
  run({kUp, kAltF1});
  rewriteLog(logger);
  EXPECT_FALSE(dir.exists("TEST.FRQ"));
}

TEST_F(FrequencyTest, TheStartReadsWhatHoldsForEachRecordAndCutsTheRest) {
  LogTable log;
  log.logCapacity = 10;
  allocateTables(log);
  std::string logBytes;
  for (int i = 1; i <= 4; ++i) {
    log[i] = testing_support::qsoRecord(i, "SM5AB" + std::string(1, 'A' + i), {.band = "40 "});
    logBytes += log[i].toBytes();
  }
  log.nextFreeIndex = 5;
  dir.write("TEST.LOG", logBytes);
  std::string frq = frequencyEntry(7'012'300, log[1]);
  frq += frequencyEntry(7'012'300, testing_support::qsoRecord(2, "LA9QQ", {.band = "40 "}));
  frq += frequencyEntry(14'025'000, log[3]);  // its check holds, but not its band
  frq += frequencyEntry(7'001'000, log[4]);
  frq += frequencyEntry(7'002'000, log[4]) + "\x01\x02";  // beyond the log, and a torn one
  dir.write("TEST.FRQ", frq);

  EXPECT_EQ(recoverLogFile(logger), 0u);
  EXPECT_EQ(dir.read("TEST.FRQ"), frq.substr(0, 4 * kFrequencyEntrySize));
  loadLog(logger);
  EXPECT_EQ(std::vector<uint64_t>(logger.frequencies.begin(), logger.frequencies.begin() + 6),
            (std::vector<uint64_t>{0, 7'012'300, 0, 0, 7'001'000, 0}));
}

// A log longer than the table: the records it cannot hold are written back
// at the quit, and so are their entries.
class FullTableFrequencyTest : public FrequencyTest {
 protected:
  FullTableFrequencyTest() : FrequencyTest(3) {}
};

TEST_F(FullTableFrequencyTest, TheQuitKeepsTheEntriesOfTheRecordsBeyondTheTable) {
  std::string log, frq;
  for (int i = 1; i <= 5; ++i) {
    const QsoRecord r = testing_support::qsoRecord(i, "SM5AB" + std::string(1, 'A' + i), {});
    log += r.toBytes();
    frq += frequencyEntry(14'020'000 + 1000 * i, r);
  }
  dir.write("TEST.LOG", log);
  dir.write("TEST.FRQ", frq);
  recoverLogFile(logger);
  loadLog(logger);
  ASSERT_EQ(logger.log.loggedCount(), 3);
  EXPECT_EQ(qsoFrequency(logger, 3), 14'023'000u);
  rewriteLog(logger);
  EXPECT_EQ(dir.read("TEST.LOG").substr(3 * QsoRecord::kSize), log.substr(3 * QsoRecord::kSize));
  EXPECT_EQ(dir.read("TEST.FRQ"), frq);
}

TEST_F(FrequencyTest, ANewLogNeverTakesAnOlderLogsFrequencies) {
  // A file left without its log (the log was removed to start afresh).
  dir.write("TEST.FRQ", frequencyEntry(14'025'300, testing_support::qsoRecord(1, "SM5ABC", {})));
  EXPECT_EQ(recoverLogFile(logger), 0u);
  EXPECT_FALSE(dir.exists("TEST.FRQ"));
  logByKeys("SM5ABC");
  EXPECT_FALSE(dir.exists("TEST.FRQ"));
  EXPECT_EQ(qsoFrequency(logger, 1), 0u);
}

TEST_F(FrequencyTest, TheOtherPositionsLearnEachQsosFrequency) {
  testing_support::FakeStationLink* link = nullptr;
  logger.params.stationCall = "SM5XX";
  logger.station.openLink = [&](std::string_view, std::string_view) {
    auto made = std::make_unique<testing_support::FakeStationLink>("RUN");
    link = made.get();
    return made;
  };
  startStation(logger);
  tuneRadio(14'025'300);
  logByKeys("SM5ABC");
  ASSERT_NE(link, nullptr);
  ASSERT_FALSE(link->published.empty());
  EXPECT_EQ(link->published.back().frequencyHz, 14'025'300u);
  // The other position's QSO carries the frequency it was published with.
  platform::QsoVersion other = link->published.back();
  other.position = "MULT";
  other.frequencyHz = 21'025'000;
  other.record = platform::LinkRecord{};
  const QsoRecord theirs = testing_support::qsoRecord(1, "OH2XYZ", {.band = "15 "});
  const std::string bytes = theirs.toBytes();
  std::copy(bytes.begin(), bytes.end(), other.record.begin());
  link->incoming.push_back(other);
  pollStation(logger);
  const std::vector<EntryQso> qsos = entryQsos(contestView(logger));
  ASSERT_EQ(qsos.size(), 2u);
  for (const EntryQso& q : qsos)
    EXPECT_EQ(q.frequencyHz, q.position == "RUN" ? 14'025'300u : 21'025'000u) << q.position;
}

}  // namespace
}  // namespace kalmo
