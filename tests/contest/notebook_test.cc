// The notebook file as bytes: 35-byte entries of two short strings, at most
// 999 read, a partial entry left out, written back as read.
#include "contest/notebook.h"

#include <gtest/gtest.h>

#include <string>

#include "support/notebook_entries.h"

namespace kalmo {
namespace {

using testing_support::notebookEntry;
using testing_support::notebookFileOf;

// The call's length byte is at 0 with its text from 1, and the remarks' length byte is at 15 with
// the text from 16. That leaves 14 characters for the call and 19 for the remarks.
TEST(NotebookEntry, ThirtyFiveBytesOfTwoShortStrings) {
  const std::string bytes = notebookEntry("SM5ABC", "HEARD 14025").toBytes();
  ASSERT_EQ(bytes.size(), 35u);
  EXPECT_EQ(bytes[0], 6);
  EXPECT_EQ(bytes.substr(1, 6), "SM5ABC");
  EXPECT_EQ(bytes[15], 11);
  EXPECT_EQ(bytes.substr(16, 11), "HEARD 14025");
  const NotebookEntry back = NotebookEntry::fromBytes(bytes);
  EXPECT_EQ(back.call.str(), "SM5ABC");
  EXPECT_EQ(back.remarks.str(), "HEARD 14025");
}

struct ReadCase {
  const char* name;
  std::string bytes;
  // Index of the first unused entry, counted from 1, so it is one more than the number of entries
  // read.
  int nextFree;
};

class ReadNotebookTest : public ::testing::TestWithParam<ReadCase> {};

TEST_P(ReadNotebookTest, TakesWholeEntriesAndWritesThemBackAsRead) {
  const ReadCase& c = GetParam();
  const Notebook notebook = readNotebook(c.bytes);
  EXPECT_EQ(notebook.notebookNextFree, c.nextFree);
  // Only whole entries that were read are written back: for 1000 entries in the file, 999 * 35 =
  // 34965 bytes, without the last entry.
  const size_t kept = static_cast<size_t>(c.nextFree - 1) * NotebookEntry::kSize;
  EXPECT_EQ(notebookBytes(notebook), c.bytes.substr(0, kept));
  // Nothing is read into the entries after the last one.
  for (int k = c.nextFree; k <= Notebook::kEntries; ++k)
    ASSERT_EQ(notebook[k].toBytes(), NotebookEntry().toBytes()) << k;
}

// Two entries and 20 stray bytes make 90 bytes, of which 70 are read. In the damaged file each
// length byte is 255, more than either field holds, yet both entries count and come back byte for
// byte.
INSTANTIATE_TEST_SUITE_P(
    Files, ReadNotebookTest,
    ::testing::Values(ReadCase{"Empty", "", 1}, ReadCase{"Three", notebookFileOf(3), 4},
                      ReadCase{"PartialEntryLeftOut", notebookFileOf(2) + std::string(20, 'x'), 3},
                      ReadCase{"AThousandRead999", notebookFileOf(1000), 1000},
                      // Bytes behind the length bytes are kept as they are.
                      ReadCase{"DamagedLengths", std::string(70, '\xFF'), 3}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(ReadNotebook, EntriesComeInFileOrder) {
  const Notebook notebook = readNotebook(notebookFileOf(3));
  EXPECT_EQ(notebook[1].call.str(), "SM1");
  EXPECT_EQ(notebook[2].call.str(), "SM2");
  EXPECT_EQ(notebook[3].remarks.str(), "NOTE 3");
  EXPECT_EQ(notebook.entryCount(), 3);
}

TEST(NotebookBytes, ThreeTypedEntriesMake105Bytes) {
  Notebook notebook;
  // Assigning an entry does not move notebookNextFree, so it is set by hand below.
  for (int k = 1; k <= 3; ++k) notebook[k] = notebookEntry("OH" + std::to_string(k), "X");
  notebook.notebookNextFree = 4;
  const std::string bytes = notebookBytes(notebook);
  ASSERT_EQ(bytes.size(), 105u);
  EXPECT_EQ(bytes.substr(70, 35), notebookEntry("OH3", "X").toBytes());
  // The three entries are still in memory; notebookNextFree alone decides how much is written, and
  // 1 means an empty file.
  notebook.notebookNextFree = 1;
  EXPECT_EQ(notebookBytes(notebook), "");
}

}  // namespace
}  // namespace kalmo
