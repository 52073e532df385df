// Reading the prefix list: comments, short lines, the prefix carried over
// from one line to the next, the table's capacity, and where it is found.
#include "desk/prefix_list.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <set>

#include "platform/runtime_error.h"
#include "scoring_fixture.h"

namespace kalmo {
namespace {

// A line holds a two-character area, two more characters and, from the fifth on, prefixes that
// each end at a comma. The second line gives SM5 and SM6; an entry names the prefix first and the
// area second.
TEST(ParsePrefixList, ReadsAreaAndPrefixesInFileOrder) {
  auto table = parsePrefixList({"# a comment", "SM  SM5,SM6,", "OH  OH1,"});
  EXPECT_EQ(table, (std::vector<PrefixEntry>{{"SM5", "SM"}, {"SM6", "SM"}, {"OH1", "OH"}}));
}

TEST(ParsePrefixList, SkipsCommentsAndShortLines) {
  auto table = parsePrefixList({"#SM SM1,", "SM  ", "OH", "LA  LA1,"});
  EXPECT_EQ(table, (std::vector<PrefixEntry>{{"LA1", "LA"}}));
}

// The characters after the third are dropped, not carried on: SM5XYZ gives SM5, and the next entry
// starts afresh with SM6.
TEST(ParsePrefixList, CutsLongPrefixesToThreeCharacters) {
  auto table = parsePrefixList({"SM  SM5XYZ,SM6,"});
  EXPECT_EQ(table, (std::vector<PrefixEntry>{{"SM5", "SM"}, {"SM6", "SM"}}));
}

// The piece after the first comma is SM6 with a blank in front. Cut to three characters it keeps
// the blank and loses the digit.
TEST(ParsePrefixList, BlanksCountAsCharacters) {
  auto table = parsePrefixList({"SM  SM5, SM6,"});
  EXPECT_EQ(table, (std::vector<PrefixEntry>{{"SM5", "SM"}, {" SM", "SM"}}));
}

TEST(ParsePrefixList, TextAfterTheLastCommaBeginsTheNextPrefix) {
  auto table = parsePrefixList({"SM  SM5,S", "OH  M6,OH1,"});
  // The carried text belongs to the area of the line on which it ends.
  EXPECT_EQ(table, (std::vector<PrefixEntry>{{"SM5", "SM"}, {"SM6", "OH"}, {"OH1", "OH"}}));
}

TEST(ParsePrefixList, CommentAndShortLinesDoNotResetTheCarriedText) {
  auto table = parsePrefixList({"SM  SM", "# comment", "xx", "SM  7,"});
  EXPECT_EQ(table, (std::vector<PrefixEntry>{{"SM7", "SM"}}));
}

TEST(ParsePrefixList, KeepsTheFirst500Entries) {
  std::vector<std::string> lines;
  for (int i = 0; i < 60; ++i) lines.push_back("SM  SM0,SM1,SM2,SM3,SM4,SM5,SM6,SM7,SM8,SM9,");
  lines.push_back("OH  OH1,");
  auto table = parsePrefixList(lines);
  ASSERT_EQ(table.size(), 500u);
  EXPECT_EQ(table.back(), (PrefixEntry{"SM9", "SM"}));
}

TEST(ShippedPrefixList, FitsTheTableWithEveryKeyOnce) {
  auto table = parsePrefixList(shippedPrefixList());
  EXPECT_LE(table.size(), static_cast<size_t>(ScoringState::kMaxPrefixes));
  EXPECT_EQ(table.size(), 460u);
  std::set<std::string> keys;
  for (const PrefixEntry& e : table) {
    EXPECT_EQ(e.prefix.size(), 3u) << e.prefix;
    EXPECT_EQ(e.area.size(), 2u) << e.area;
    EXPECT_TRUE(keys.insert(e.prefix).second) << e.prefix;
  }
}

TEST(ShippedPrefixList, HasCrLfLineEndingsAndShortLines) {
  // Reads the raw bytes, because the lines from shippedPrefixList() no longer show how they ended.
  std::string bytes = platform::files::readAll(KALMO_SOURCE_DIR "/data/KALMOCTY.DAT");
  ASSERT_TRUE(bytes.ends_with("\r\n"));
  size_t lf = 0, crlf = 0;
  for (size_t i = 0; i < bytes.size(); ++i) {
    if (bytes[i] != '\n') continue;
    ++lf;
    if (i > 0 && bytes[i - 1] == '\r') ++crlf;
  }
  EXPECT_EQ(lf, crlf);
  // The LIST command shows 54 characters of each prefix line.
  for (const std::string& line : shippedPrefixList())
    if (!line.starts_with('#')) EXPECT_LE(line.size(), 54u) << line;
}

// DeskTest has already put the shipped list into the table, so the tests with a one-line list also
// show that a load replaces the table and does not add to it.
class LoadPrefixListTest : public DeskTest {};

TEST_F(LoadPrefixListTest, TheCurrentDirectoryComesFirstWhateverTheCase) {
  dir.write("kalmocty.dat", "SM  SM5,\r\n");
  loadPrefixList(logger);
  EXPECT_EQ(logger.scoring.prefixTable, (std::vector<PrefixEntry>{{"SM5", "SM"}}));
}

TEST_F(LoadPrefixListTest, ADataDirectoryFromTheEnvironment) {
  std::filesystem::create_directory("data");
  dir.write("data/KALMOCTY.DAT", "OH  OH1,\r\n");
  setenv("KALMO_DATA_DIR", (dir.path() + "/data").c_str(), 1);
  loadPrefixList(logger);
  // The environment belongs to the whole process; a value left behind would reach the tests that
  // run later.
  unsetenv("KALMO_DATA_DIR");
  EXPECT_EQ(logger.scoring.prefixTable, (std::vector<PrefixEntry>{{"OH1", "OH"}}));
}

TEST_F(LoadPrefixListTest, AMissingListIsARuntimeError) {
  // The variable names a directory without a list, and the load then fails instead of falling back
  // to the shipped one.
  setenv("KALMO_DATA_DIR", dir.path().c_str(), 1);
  try {
    loadPrefixList(logger);
    // Records the failure without returning, as FAIL() would, so the variable is still removed
    // below.
    ADD_FAILURE() << "no error";
  } catch (const platform::RuntimeError& e) {
    EXPECT_EQ(e.code(), platform::error_code::kFileNotFound);
    EXPECT_EQ(e.place(), "KALMOCTY.DAT");
  }
  unsetenv("KALMO_DATA_DIR");
}

TEST_F(LoadPrefixListTest, WithoutOneHereTheShippedListIsFound) {
  loadPrefixList(logger);
  EXPECT_EQ(logger.scoring.prefixTable, parsePrefixList(shippedPrefixList()));
}

}  // namespace
}  // namespace kalmo
