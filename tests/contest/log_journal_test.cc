// The journal's bytes: entries with their offsets and a checksum, and what
// a start-up takes for a whole journal.
#include "contest/log_journal.h"

#include <gtest/gtest.h>

namespace kalmo {
namespace {

// Offsets 116 and 580 are where records 3 and 11 of a log begin.
const std::vector<JournalEntry> kEntries = {{116, std::string(58, 'a')},
                                            {580, std::string(57, 'b') + '\xFE'}};

TEST(LogJournal, EntriesComeBackAsWritten) {
  const std::string bytes = journalBytes(kEntries);
  // An entry is a 4-byte offset and a 58-byte record; one 4-byte checksum closes the journal, 128
  // bytes here.
  EXPECT_EQ(bytes.size(), 2u * 62 + 4);
  // The offset is stored low byte first: 116 is 0x74. The explicit length keeps the zero bytes in
  // the string.
  EXPECT_EQ(bytes.substr(0, 4), std::string("\x74\0\0\0", 4));
  const auto read = parseJournal(bytes);
  ASSERT_TRUE(read);
  ASSERT_EQ(read->size(), 2u);
  EXPECT_EQ((*read)[1].offset, 580u);
  EXPECT_EQ((*read)[1].record, kEntries[1].record);
}

TEST(LogJournal, AnEmptyCutOrDamagedJournalIsNone) {
  const std::string bytes = journalBytes(kEntries);
  std::string flipped = bytes;
  // Byte 70 lies inside the second entry's record, so only the checksum can reveal the change.
  flipped[70] ^= 0x01;
  std::string badSum = bytes;
  badSum.back() ^= 0x80;
  // The cut to 66 bytes has a valid length for one entry, but its last four bytes are the second
  // entry's offset.
  for (const std::string& damaged :
       {std::string(), bytes.substr(0, 62 + 4), bytes.substr(0, bytes.size() - 1), flipped, badSum,
        bytes + "x", std::string(66, '\0')})
    EXPECT_FALSE(parseJournal(damaged)) << ::testing::PrintToString(damaged.size());
}

TEST(LogJournal, EntriesFitOnlyOnWholeRecordsInsideTheLog) {
  // The last record ends at 580 + 58 = 638, exactly the log's size.
  EXPECT_TRUE(journalFitsLog(kEntries, 638));
  EXPECT_FALSE(journalFitsLog(kEntries, 637));
  EXPECT_FALSE(journalFitsLog({{117, std::string(58, 'a')}}, 638));
  EXPECT_FALSE(journalFitsLog({{580, std::string(58, 'a')}}, 580));
}

}  // namespace
}  // namespace kalmo
