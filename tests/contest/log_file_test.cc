// The log file as bytes: the allocated table, whole records read up to the
// capacity and the rest kept, the bytes written back, the entry line's band
// and mode.
#include "contest/log_file.h"

#include <gtest/gtest.h>

#include <string>

#include "support/qso_builder.h"
#include "text/strings.h"

namespace kalmo {
namespace {

using testing_support::qsoRecord;

// The bytes of a log of count QSOs on 20 m CW, numbered from 1.
std::string logOf(int count) {
  std::string bytes;
  // The call digit is i % 10, so logOf(7) holds SM1ABC to SM7ABC. Neighbouring records differ, and
  // one read into the wrong slot fails the byte comparison.
  for (int i = 1; i <= count; ++i)
    bytes += qsoRecord(i, "SM" + std::to_string(i % 10) + "ABC").toBytes();
  return bytes;
}

TEST(AllocateTables, RecordsAreBlankAndNumberedWithTheEntryLineOfAFullLog) {
  LogTable log;
  // allocateTables() is given nothing but the table, so the capacity has to be set in it first.
  log.logCapacity = computeLogCapacity();
  allocateTables(log);
  EXPECT_EQ(log.logCapacity, 5000);
  EXPECT_EQ(log[1].qsoNumber.str(), "   1");
  EXPECT_EQ(log[5000].qsoNumber.str(), "5000");
  // One slot more than the capacity exists: with 5000 QSOs logged, the entry line lies at index
  // 5001.
  EXPECT_EQ(log[5001].qsoNumber.str(), "5001");
  QsoRecord blank;
  blank.qsoNumber = "  42";
  EXPECT_EQ(log[42].toBytes(), blank.toBytes());
  // The MEM figure right after start with an empty log.
  EXPECT_EQ(log.freeSlots(), 5000);
  EXPECT_FALSE(log.full());
}

struct ReadCase {
  const char* name;
  std::string bytes;
  int capacity;
  int nextFreeIndex;
  size_t keptAside;  // bytes beyond the capacity
};

class ReadLogTest : public ::testing::TestWithParam<ReadCase> {};

TEST_P(ReadLogTest, TakesWholeRecordsUpToTheCapacity) {
  const ReadCase& c = GetParam();
  const LogTable log = readLog(c.bytes, c.capacity);
  EXPECT_EQ(log.logCapacity, c.capacity);
  EXPECT_EQ(log.nextFreeIndex, c.nextFreeIndex);
  EXPECT_EQ(log.recordsBeyondCapacity.size(), c.keptAside);
  // Indices count from 1 and file offsets from 0, so record 3 is compared with the 58 bytes from
  // offset 116.
  for (int i = 1; i < log.nextFreeIndex; ++i)
    EXPECT_EQ(log[i].toBytes(), c.bytes.substr((i - 1) * QsoRecord::kSize, QsoRecord::kSize));
  // The entry line is a blank record with its number.
  QsoRecord entry;
  entry.qsoNumber = text::rightJustified(c.nextFreeIndex, 4);
  EXPECT_EQ(log[log.nextFreeIndex].toBytes(), entry.toBytes());
}

// Three records and 20 stray bytes give nextFreeIndex 4, and 57 bytes, one short of a record, give
// 1. Of 7 records with room for 4, the last 3 (174 bytes) are kept aside and the entry line is
// number 5.
INSTANTIATE_TEST_SUITE_P(
    Files, ReadLogTest,
    ::testing::Values(ReadCase{"Empty", "", 5000, 1, 0}, ReadCase{"Five", logOf(5), 5000, 6, 0},
                      ReadCase{"PartialRecordIgnored", logOf(3) + std::string(20, 'x'), 5000, 4, 0},
                      ReadCase{"ShorterThanARecord", std::string(57, '\x05'), 5000, 1, 0},
                      ReadCase{"BeyondTheCapacityKeptAside", logOf(7), 4, 5, 3 * 58},
                      ReadCase{"FullTable", logOf(4), 4, 5, 0}),
    [](const auto& info) { return std::string(info.param.name); });

// A length byte above the field's size is read as that size, 255 as 14 for the call, so a text
// never runs into the next field. The stored byte is not corrected, which is why the file comes
// back unchanged.
TEST(ReadLog, LengthBytesBeyondTheFieldReadAsItsMaximumAndStayAsRead) {
  std::string bytes = qsoRecord(1, "SM5ABCDEFGHIJK").toBytes();
  bytes[21] = '\xFF';  // call: string[14]
  bytes[0] = '\x09';   // number: string[4]
  bytes[49] = '\x7F';  // mode: string[3]
  const LogTable log = readLog(bytes, 5000);
  EXPECT_EQ(log[1].call.str(), "SM5ABCDEFGHIJK");
  EXPECT_EQ(log[1].qsoNumber.str(), "   1");
  EXPECT_EQ(log[1].mode.str(), "CW ");
  EXPECT_EQ(logBytes(log), bytes);
}

TEST(LogBytes, WritesEveryLoggedRecordThenTheRecordsKeptAside) {
  const std::string file = logOf(7);
  // Records 1 to 5 fill the table; 6 and 7 do not fit and are kept aside as bytes.
  LogTable log = readLog(file, 5);
  ASSERT_TRUE(log.full());
  log[4].wipe();
  log[5].call = "OH1EDIT";
  const std::string bytes = logBytes(log);
  ASSERT_EQ(bytes.size(), 7u * 58);
  // Wiping overwrites the four number characters with 0xFE but leaves their length byte at 4.
  EXPECT_EQ(bytes.substr(3 * 58, 5), "\x04\xFE\xFE\xFE\xFE");
  EXPECT_EQ(bytes[3 * 58 + 57], '\0');
  EXPECT_EQ(bytes.substr(4 * 58, 58), log[5].toBytes());
  // Records 6 and 7 follow the table directly, from byte 290, so edits in the table do not shift
  // or change them.
  EXPECT_EQ(bytes.substr(5 * 58), file.substr(5 * 58));
  EXPECT_EQ(bytes.substr(0, 3 * 58), file.substr(0, 3 * 58));
}

TEST(RecordOffset, RecordKLiesAt58TimesKMinusOne) {
  EXPECT_EQ(recordOffset(1), 0u);
  EXPECT_EQ(recordOffset(3), 116u);
  EXPECT_EQ(recordOffset(11), 580u);
}

// Wiping leaves the band and mode texts in the record. Were the wiped record passed over, the
// first one would answer with 20 m CW.
TEST(LastLogged, TheLastRecordDecidesEvenWhenWiped) {
  QsoRecord last = qsoRecord(2, "OH2XYZ", {.band = "80 ", .mode = "SSB"});
  last.wipe();
  const LogTable log = readLog(qsoRecord(1, "SM5ABC").toBytes() + last.toBytes(), 5000);
  EXPECT_EQ(lastLoggedBand(log), Band::k80);
  EXPECT_EQ(lastLoggedMode(log), Mode::kSsb);
}

// The search runs backwards: record 2 names no known band or mode, so record 1 answers for both.
TEST(LastLogged, TextsOfNoBandOrModeAreLookedPast) {
  const LogTable log = readLog(qsoRecord(1, "SM5ABC", {.band = "40 ", .mode = "SSB"}).toBytes() +
                                   qsoRecord(2, "SM6ABC", {.band = "2M ", .mode = "FM "}).toBytes(),
                               5000);
  EXPECT_EQ(lastLoggedBand(log), Band::k40);
  EXPECT_EQ(lastLoggedMode(log), Mode::kSsb);
}

TEST(LastLogged, AnEmptyLogNamesNone) {
  const LogTable log = readLog("", 5000);
  EXPECT_EQ(lastLoggedBand(log), std::nullopt);
  EXPECT_EQ(lastLoggedMode(log), std::nullopt);
}

}  // namespace
}  // namespace kalmo
