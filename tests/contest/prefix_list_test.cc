// Reading the prefix list: comments, short lines, the prefix carried over
// from one line to the next, the table's capacity, and where it is found.
#include "contest/prefix_list.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <set>

#include "contest_fixture.h"
#include "platform/runtime_error.h"
#include "support/fake_platform.h"

namespace kalmo {
namespace {

struct ParseCase {
  const char* name;
  std::vector<std::string> lines;
  // The expected entries in table order, each as the prefix followed by its area.
  std::vector<PrefixEntry> table;
};

class ParsePrefixListTest : public ::testing::TestWithParam<ParseCase> {};

TEST_P(ParsePrefixListTest, BuildsTheTable) {
  EXPECT_EQ(parsePrefixList(GetParam().lines), GetParam().table);
}

// The area is the first two characters of a line and the prefixes begin at the fifth, each ended
// by a comma. In the carried case "S" is left over from the SM line, joins "M6" on the next one
// and becomes SM6 of area OH. A blank after a comma is part of the prefix, so " SM6" is cut to "
// SM".
INSTANTIATE_TEST_SUITE_P(
    Lines, ParsePrefixListTest,
    ::testing::Values(
        ParseCase{"AreaAndPrefixesInFileOrder",
                  {"# a comment", "SM  SM5,SM6,", "OH  OH1,"},
                  {{"SM5", "SM"}, {"SM6", "SM"}, {"OH1", "OH"}}},
        ParseCase{"CommentsAndShortLinesSkipped",
                  {"#SM SM1,", "SM  ", "OH", "LA  LA1,"},
                  {{"LA1", "LA"}}},
        ParseCase{"LongPrefixesCutToThree", {"SM  SM5XYZ,SM6,"}, {{"SM5", "SM"}, {"SM6", "SM"}}},
        ParseCase{"BlanksCount", {"SM  SM5, SM6,"}, {{"SM5", "SM"}, {" SM", "SM"}}},
        // The carried text belongs to the area of the line on which it ends.
        ParseCase{"TextAfterTheLastCommaBeginsTheNextPrefix",
                  {"SM  SM5,S", "OH  M6,OH1,"},
                  {{"SM5", "SM"}, {"SM6", "OH"}, {"OH1", "OH"}}},
        ParseCase{"CommentAndShortLinesKeepTheCarriedText",
                  {"SM  SM", "# comment", "xx", "SM  7,"},
                  {{"SM7", "SM"}}},
        ParseCase{"ALastPrefixWithoutCommaIsLost", {"SM  SM5,SM6"}, {{"SM5", "SM"}}},
        ParseCase{"EmptyPrefixesCount", {"SM  ,,"}, {{"", "SM"}, {"", "SM"}}},
        ParseCase{"NoLines", {}, {}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(ParsePrefixList, KeepsTheFirst500Entries) {
  std::vector<std::string> lines;
  // 60 lines of ten prefixes offer 600 entries. The table is full after the 50th line, so its last
  // entry is that line's SM9, and the OH line adds nothing.
  for (int i = 0; i < 60; ++i) lines.push_back("SM  SM0,SM1,SM2,SM3,SM4,SM5,SM6,SM7,SM8,SM9,");
  lines.push_back("OH  OH1,");
  auto table = parsePrefixList(lines);
  ASSERT_EQ(table.size(), static_cast<size_t>(kMaxPrefixes));
  EXPECT_EQ(table.back(), (PrefixEntry{"SM9", "SM"}));
}

TEST(ShippedPrefixList, FitsTheTableWithEveryKeyOnce) {
  const std::vector<PrefixEntry>& table = shippedPrefixTable();
  EXPECT_EQ(table.size(), 460u);
  // A lookup stops at the first match, so a second entry with the same key could never be reached;
  // insert() reports such a key through its second result.
  std::set<std::string> keys;
  for (const PrefixEntry& e : table) {
    // Calls of three or more characters are looked up by three characters, so a shorter key would
    // not match them.
    EXPECT_EQ(e.prefix.size(), 3u) << e.prefix;
    EXPECT_EQ(e.area.size(), 2u) << e.area;
    EXPECT_TRUE(keys.insert(e.prefix).second) << e.prefix;
  }
}

TEST(ShippedPrefixList, HasCrLfLineEndingsAndShortLines) {
  std::string bytes = platform::PosixFiles().read(KALMO_SOURCE_DIR "/data/KALMOCTY.DAT");
  ASSERT_TRUE(bytes.ends_with("\r\n"));
  // Counts the line feeds and those preceded by a carriage return; equal counts mean that no line
  // ends in a bare line feed.
  size_t lf = 0, crlf = 0;
  for (size_t i = 0; i < bytes.size(); ++i) {
    if (bytes[i] != '\n') continue;
    ++lf;
    // The check of i comes first because i - 1 would wrap around at the first byte.
    if (i > 0 && bytes[i - 1] == '\r') ++crlf;
  }
  EXPECT_EQ(lf, crlf);
  // The LIST command shows 54 characters of each prefix line.
  for (const std::string& line : shippedPrefixListLines()) {
    if (line.starts_with('#')) continue;
    EXPECT_LE(line.size(), 54u) << line;
  }
}

class ReadPrefixListTest : public ::testing::Test {
 protected:
  // The environment belongs to the whole process, so a directory set by one test would otherwise
  // still apply in the next.
  ~ReadPrefixListTest() override { unsetenv("KALMO_DATA_DIR"); }
  testing_support::TempDir dir;
  platform::PosixFiles files;
};

TEST_F(ReadPrefixListTest, TheCurrentDirectoryComesFirstWhateverTheCase) {
  dir.write("kalmocty.dat", "SM  SM5,\r\n");
  EXPECT_EQ(readPrefixList(files), (std::vector<PrefixEntry>{{"SM5", "SM"}}));
}

TEST_F(ReadPrefixListTest, ADataDirectoryFromTheEnvironment) {
  // The relative path works because the test runs inside the temporary directory. The list lies
  // one level down, where the search of the current directory does not find it.
  std::filesystem::create_directory("data");
  dir.write("data/KALMOCTY.DAT", "OH  OH1,\r\n");
  setenv("KALMO_DATA_DIR", (dir.path() + "/data").c_str(), 1);
  EXPECT_EQ(readPrefixList(files), (std::vector<PrefixEntry>{{"OH1", "OH"}}));
}

TEST_F(ReadPrefixListTest, AMissingListIsARuntimeError) {
  // The variable names a directory without a list. The error shows that the shipped list is not
  // used as a fallback once the variable is set.
  setenv("KALMO_DATA_DIR", dir.path().c_str(), 1);
  try {
    readPrefixList(files);
    // Reached only if nothing was thrown; without it the test would pass silently.
    ADD_FAILURE() << "no error";
  } catch (const platform::RuntimeError& e) {
    EXPECT_EQ(e.code(), platform::error_code::kFileNotFound);
    EXPECT_EQ(e.place(), "KALMOCTY.DAT");
  }
}

// Neither a local file nor the variable is present here, which leaves the shipped list as the last
// place searched.
TEST_F(ReadPrefixListTest, WithoutOneHereTheShippedListIsFound) {
  EXPECT_EQ(readPrefixList(files), shippedPrefixTable());
}

}  // namespace
}  // namespace kalmo
