// The frequency file's bytes: an entry per QSO with its frequency and the
// check of its record's call and band, read back only for that record.
#include "contest/frequency_file.h"

#include <gtest/gtest.h>

#include "support/qso_builder.h"

namespace kalmo {
namespace {

using testing_support::qsoRecord;

// A log of three QSOs: on 40 m, 20 m and 80 m.
LogTable threeQsos() {
  // Records count from 1, and nextFreeIndex is one past the last QSO, so 4 means three logged.
  LogTable log;
  log.logCapacity = 10;
  allocateTables(log);
  log[1] = qsoRecord(1, "SM5ABC", {.band = "40 "});
  log[2] = qsoRecord(2, "OH2XYZ", {.band = "20 "});
  log[3] = qsoRecord(3, "LA9QQ", {.band = "80 "});
  log.nextFreeIndex = 4;
  return log;
}

// Indexed by QSO number, so element 0 is only a filler. The 0 for QSO 2 means its frequency is not
// known.
const std::vector<uint64_t> kFrequencies = {0, 7'012'300, 0, 3'512'000};

TEST(FrequencyFile, EachQsoComesBackWithItsFrequency) {
  const LogTable log = threeQsos();
  const std::string bytes = frequencyFileBytes(log, kFrequencies);
  ASSERT_EQ(bytes.size(), 3u * kFrequencyEntrySize);
  // 7012300 = 6AFFCCh, lowest byte first; the check follows.
  EXPECT_EQ(bytes.substr(0, 4), std::string("\xCC\xFF\x6A\x00", 4));
  // An unknown frequency still takes up a full entry, with zero bytes, so that later entries keep
  // their offsets.
  EXPECT_EQ(bytes.substr(8, 4), std::string(4, '\0'));
  EXPECT_EQ(bytes.substr(0, 8), frequencyEntry(7'012'300, log[1]));
  // Entries are 8 bytes and numbered from 1: (3 - 1) * 8 = 16.
  EXPECT_EQ(frequencyEntryOffset(3), 16u);
  const std::vector<uint64_t> read = readFrequencies(bytes, log);
  // The result has a slot for each record of the table, not just the logged ones, so it can be
  // indexed like the log.
  ASSERT_EQ(read.size(), log.records.size());
  EXPECT_EQ(std::vector<uint64_t>(read.begin(), read.begin() + 4), kFrequencies);
  EXPECT_EQ(read[4], 0u);  // the entry line
}

TEST(FrequencyFile, TheCheckIsTheCrcOfTheCallAndTheBandAsStored) {
  // CRC-32 of "\x06SM5ABC\x03" "40 ": the call's and the band's length bytes
  // and characters, nothing behind them.
  const QsoRecord record = qsoRecord(1, "SM5ABC", {.band = "40 "});
  const std::string entry = frequencyEntry(7'012'300, record);
  QsoRecord shortened = qsoRecord(1, "SM5ABCDEF", {.band = "40 "});
  shortened.call = "SM5ABC";  // old characters stay behind the length
  EXPECT_EQ(frequencyEntry(7'012'300, shortened), entry);
  // Fixed bytes catch a changed checksum or byte order, which a round trip through the same code
  // would not notice.
  EXPECT_EQ(entry.substr(4), std::string("\x07\xFC\xA1\x59", 4));
}

TEST(FrequencyFile, AnEntryHoldsOnlyForTheRecordItWasWrittenFor) {
  const QsoRecord logged = qsoRecord(1, "SM5ABC", {.band = "40 "});
  const std::string bytes = frequencyEntry(7'012'300, logged);
  struct Case {
    const char* what;
    QsoRecord record;
    uint64_t expected;
  };
  QsoRecord renumbered = logged;
  // The check covers call and band only, so wiping a QSO or correcting its other fields must not
  // lose the frequency.
  renumbered.wipe();
  renumbered.qsoTime = "2359";
  renumbered.qsoDate = "010127";
  renumbered.newMultiplier = "SM5";
  renumbered.numberReceived = "999";
  const Case cases[] = {
      {"the same record", logged, 7'012'300},
      {"wiped, another time, date, mark and number", renumbered, 7'012'300},
      {"another call", qsoRecord(1, "SM5ABD", {.band = "40 "}), 0},
      {"another band", qsoRecord(1, "SM5ABC", {.band = "20 "}), 0},
      {"a blank record", QsoRecord{}, 0},
  };
  for (const Case& c : cases) EXPECT_EQ(frequencyOf(bytes, 1, c.record), c.expected) << c.what;
}

TEST(FrequencyFile, MissingTornAndForeignEntriesAreNotKnown) {
  const LogTable log = threeQsos();
  const std::string whole = frequencyFileBytes(log, kFrequencies);
  std::string torn = whole;
  // Entry 3 starts at byte 16 with four bytes of frequency, so byte 20 is the first of its check.
  torn[20] ^= 0x40;  // entry 3's check
  std::string stale = whole;
  // A well-formed entry whose check fits another call: it must be refused for the mismatch, not
  // for damage.
  stale.replace(16, 8, frequencyEntry(3'512'000, qsoRecord(3, "LA9QR", {.band = "80 "})));
  struct Case {
    const char* what;
    std::string bytes;
  };
  // The first cut keeps entry 3's frequency but none of its check. In the swap both entries are
  // intact and only their places are wrong.
  const Case cases[] = {
      {"cut inside entry 3", whole.substr(0, 20)},
      {"entry 3 missing", whole.substr(0, 16)},
      {"entry 3 damaged", torn},
      {"entry 3 of another log", stale},
      {"entries 1 and 3 swapped", whole.substr(16, 8) + whole.substr(8, 8) + whole.substr(0, 8)},
  };
  for (const Case& c : cases) {
    const std::vector<uint64_t> read = readFrequencies(c.bytes, log);
    EXPECT_EQ(read[3], 0u) << c.what;
  }
  // A torn tail costs only its own entry; those before it still read.
  EXPECT_EQ(readFrequencies(whole.substr(0, 20), log)[1], 7'012'300u);
  // Record numbers start at 1, so 0 has no entry and must give 0 even though the record passed
  // matches entry 1.
  EXPECT_EQ(frequencyOf(whole, 0, log[1]), 0u);
}

TEST(FrequencyFile, EntriesBeyondTheLogAreIgnored) {
  LogTable log = threeQsos();
  const std::string bytes = frequencyFileBytes(log, kFrequencies);
  // Leaves one QSO in the log, while the file still holds three entries.
  log.nextFreeIndex = 2;
  const std::vector<uint64_t> read = readFrequencies(bytes, log);
  EXPECT_EQ(read[1], 7'012'300u);
  EXPECT_EQ(read[3], 0u);
  // Writing stops at the log's end too, although kFrequencies has values for later QSOs.
  EXPECT_EQ(frequencyFileBytes(log, kFrequencies), bytes.substr(0, 8));
}

TEST(FrequencyFile, AFrequencyBeyondFourBytesIsStoredAsNotKnown) {
  const QsoRecord record = qsoRecord(1, "SM5ABC", {});
  // 4294967295 is 2^32 - 1, the largest value four bytes hold; one more is stored as 0.
  EXPECT_EQ(frequencyOf(frequencyEntry(4'294'967'295u, record), 1, record), 4'294'967'295u);
  EXPECT_EQ(frequencyOf(frequencyEntry(4'294'967'296u, record), 1, record), 0u);
}

TEST(FrequencyFile, ALengthKeepsWholeEntriesInsideTheLog) {
  struct Case {
    uint64_t size, records, expected;
  };
  // The lesser of whole entries and records, times 8: 23 bytes hold two whole entries, giving 16;
  // 24 bytes with 2 records also give 16; 7 bytes hold none.
  for (const Case& c : {Case{24, 3, 24}, Case{23, 3, 16}, Case{24, 2, 16}, Case{7, 5, 0},
                        Case{40, 0, 0}, Case{0, 4, 0}})
    EXPECT_EQ(frequencyFileLength(c.size, c.records), c.expected)
        << c.size << " bytes, " << c.records << " records";
}

}  // namespace
}  // namespace kalmo
