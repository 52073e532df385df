/*
 * Checks the list of known calls: how a file's text is parsed into calls, which calls contain a
 * typed text, and which are near misses of it. Small hand-made lists pin down single rules. Large
 * generated ones compare the lookups with slow, plain searches written here, so those searches
 * must stay independent of the code under test. The walks hand each call to a visitor that decides
 * whether to go on, and results are compared in file order.
 */
#include "contest/super_check_partial.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace kalmo {
namespace {

std::vector<std::string> callsOf(const SuperCheckPartial& scp) {
  std::vector<std::string> calls;
  for (size_t i = 0; i < scp.size(); ++i) calls.emplace_back(scp.call(i));
  return calls;
}

// Every call that contains text, in the order given.
std::vector<std::string> containing(const SuperCheckPartial& scp, std::string_view text) {
  std::vector<std::string> found;
  // Returning true keeps the walk going; false would cut the list short at this call.
  scp.forEachContaining(text, [&](std::string_view call) {
    found.emplace_back(call);
    return true;
  });
  return found;
}

struct ParseCase {
  // Becomes part of the test's name, for which GoogleTest wants letters and digits only, each name
  // once.
  const char* name;
  std::string text;
  std::vector<std::string> calls;
  // Lines that hold text but no valid call; blank and comment lines are not counted.
  size_t skipped;
};

class ParseTest : public ::testing::TestWithParam<ParseCase> {};

TEST_P(ParseTest, KeepsTheCallsInFileOrder) {
  const SuperCheckPartial scp = SuperCheckPartial::parse(GetParam().text);
  EXPECT_EQ(callsOf(scp), GetParam().calls);
  EXPECT_EQ(scp.skippedLines(), GetParam().skipped);
  EXPECT_EQ(scp.empty(), GetParam().calls.empty());
}

// In the case with four skipped lines, the 13 characters of OH0/SM5ABCD/M are kept while the 15 of
// OH0/SM5ABCD/MMX are not. The text with a zero byte gives its length, 14, because a plain literal
// would end at that byte and lose OZ1AA.
INSTANTIATE_TEST_SUITE_P(
    Files, ParseTest,
    ::testing::Values(
        ParseCase{"Empty", "", {}, 0},
        ParseCase{"OnlyCommentsAndBlankLines", "# MASTER.SCP\n\n   \n#SM5ABC\n", {}, 0},
        ParseCase{"LfLines", "SM5ABC\nOH2XYZ\nLA9Q", {"SM5ABC", "OH2XYZ", "LA9Q"}, 0},
        ParseCase{"CrLfLines", "SM5ABC\r\nOH2XYZ\r\n", {"SM5ABC", "OH2XYZ"}, 0},
        ParseCase{"BlanksAroundACallAndATrailingComment",
                  "  SM5ABC \t\r\nOH2XYZ   # worked last year\n",
                  {"SM5ABC", "OH2XYZ"},
                  0},
        ParseCase{"LowerCaseLettersAreTakenInUpperCase",
                  "sm5abc\nOh0/DL1aB\n",
                  {"SM5ABC", "OH0/DL1AB"},
                  0},
        ParseCase{"LinesThatAreNotCallsAreCounted",
                  "SM5ABC\nSM5 ABC\nDL1\xC4Z\n<html>\nOH0/SM5ABCD/MMX\nOH0/SM5ABCD/M\n",
                  {"SM5ABC", "OH0/SM5ABCD/M"},
                  4},
        ParseCase{"ANulByteIsNotACall", std::string("SM5\0ABC\nOZ1AA\n", 14), {"OZ1AA"}, 1},
        ParseCase{"TheTypedWildcardIsNotACallsCharacter", "SM5?BC\n??\nOZ1AA\n", {"OZ1AA"}, 2}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(SuperCheckPartialTest, FindsTheCallsThatContainTheTextInFileOrder) {
  const SuperCheckPartial scp =
      SuperCheckPartial::parse("OH2BH\nSM5ABC\nDL5ABC\nSM5ABD\nOZ5AB\nSM5AB/P\n");
  EXPECT_EQ(containing(scp, "5AB"),
            (std::vector<std::string>{"SM5ABC", "DL5ABC", "SM5ABD", "OZ5AB", "SM5AB/P"}));
  EXPECT_EQ(containing(scp, "SM5AB"), (std::vector<std::string>{"SM5ABC", "SM5ABD", "SM5AB/P"}));
  EXPECT_EQ(containing(scp, "sm5abc"), (std::vector<std::string>{"SM5ABC"}));
  EXPECT_EQ(containing(scp, "/P"), (std::vector<std::string>{"SM5AB/P"}));
  EXPECT_EQ(containing(scp, "B"),
            (std::vector<std::string>{"OH2BH", "SM5ABC", "DL5ABC", "SM5ABD", "OZ5AB", "SM5AB/P"}));
  // "5A" occurs in five of the calls but "AC" in none, so finding one pair of the text is not
  // enough.
  EXPECT_TRUE(containing(scp, "5AC").empty());
  EXPECT_TRUE(containing(scp, "SM5ABCD").empty());
  EXPECT_TRUE(containing(scp, "5A-").empty());  // no call holds the character
  // A '?' stands for exactly one character, which may be any, the '/' of SM5AB/P included in the
  // next check.
  EXPECT_EQ(containing(scp, "5A?"),
            (std::vector<std::string>{"SM5ABC", "DL5ABC", "SM5ABD", "OZ5AB", "SM5AB/P"}));
  EXPECT_EQ(containing(scp, "S?5AB?"), (std::vector<std::string>{"SM5ABC", "SM5ABD", "SM5AB/P"}));
  EXPECT_EQ(containing(scp, "?"), callsOf(scp));
}

TEST(SuperCheckPartialTest, ACallThatHoldsAPairTwiceIsFoundOnce) {
  const SuperCheckPartial scp = SuperCheckPartial::parse("SMSM1\nAAAA\nAA1AA\n");
  EXPECT_EQ(containing(scp, "SM"), (std::vector<std::string>{"SMSM1"}));
  EXPECT_EQ(containing(scp, "AA"), (std::vector<std::string>{"AAAA", "AA1AA"}));
  // AA1AA holds the pair AA twice but never three in a row, so it must drop out.
  EXPECT_EQ(containing(scp, "AAA"), (std::vector<std::string>{"AAAA"}));
}

TEST(SuperCheckPartialTest, TheVisitEndsTheWalk) {
  const SuperCheckPartial scp = SuperCheckPartial::parse("SM1A\nSM2A\nSM3A\nSM4A\n");
  std::vector<std::string> seen;
  scp.forEachContaining("SM", [&](std::string_view call) {
    seen.emplace_back(call);
    // False comes with the second call, which has already been handed over; SM3A must not follow.
    return seen.size() < 2;
  });
  EXPECT_EQ(seen, (std::vector<std::string>{"SM1A", "SM2A"}));
}

TEST(SuperCheckPartialTest, WithoutAFileNothingIsFound) {
  const SuperCheckPartial none;
  EXPECT_TRUE(none.empty());
  EXPECT_TRUE(containing(none, "SM5").empty());
  EXPECT_TRUE(containing(SuperCheckPartial::parse("# nothing\n"), "SM5").empty());
}

// A file of 200,000 calls: all are kept, and a lookup finds exactly the calls
// that hold the text, as a plain search of every call does.
TEST(SuperCheckPartialTest, TwoHundredThousandLines) {
  constexpr int kCalls = 200000;
  const char* const prefixes[] = {"SM", "OH", "LA", "OZ", "DL", "K", "JA", "VK2/"};
  std::string text;
  std::vector<std::string> calls;
  // Digit and letters repeat after 175,760 calls, a multiple of 8, so the prefixes repeat with
  // them and the last 24,240 calls are duplicates. The size check below therefore also requires
  // that duplicates are kept.
  for (int i = 0; i < kCalls; ++i) {
    std::string call = std::string(prefixes[i % 8]) + std::to_string(i % 10) +
                       static_cast<char>('A' + i / 10 % 26) +
                       static_cast<char>('A' + i / 260 % 26) +
                       static_cast<char>('A' + i / 6760 % 26);
    // Both line endings are mixed in one file, and neither may leave a trace in a call.
    text += call + (i % 2 ? "\r\n" : "\n");
    calls.push_back(call);
  }
  const SuperCheckPartial scp = SuperCheckPartial::parse(text);
  ASSERT_EQ(scp.size(), static_cast<size_t>(kCalls));
  EXPECT_EQ(scp.skippedLines(), 0u);
  EXPECT_EQ(scp.call(kCalls - 1), calls.back());
  for (const char* typed : {"SM5", "2/", "VK2/3", "OZ7QZ", "ZZZ", "H1AB"}) {
    std::vector<std::string> expected;
    // The calls are searched in file order, so the comparison checks the order as well as the set.
    for (const std::string& c : calls)
      if (c.find(typed) != std::string::npos) expected.push_back(c);
    EXPECT_EQ(containing(scp, typed), expected) << typed;
  }
}

}  // namespace
}  // namespace kalmo

namespace kalmo {
namespace {

// The edit distance by the textbook table, '?' of text matching any
// character: the plain search the near-miss rule is checked against.
size_t editDistance(std::string_view text, std::string_view call) {
  // One row serves for the whole table: after step i, row[j] is the distance between the first i
  // characters of text and the first j of call. At the start text is empty, so reaching j
  // characters takes j insertions.
  std::vector<size_t> row(call.size() + 1);
  for (size_t j = 0; j <= call.size(); ++j) row[j] = j;
  for (size_t i = 1; i <= text.size(); ++i) {
    // Keeps the previous row's value for j - 1, which the loop is about to overwrite but still
    // needs for a match or substitution.
    size_t diagonal = row[0];
    row[0] = i;
    for (size_t j = 1; j <= call.size(); ++j) {
      const size_t above = row[j];
      const bool same = text[i - 1] == '?' || text[i - 1] == call[j - 1];
      // The three choices are dropping a character of text, inserting one of call, and pairing the
      // two, which is free when they match.
      row[j] = std::min({row[j] + 1, row[j - 1] + 1, diagonal + (same ? 0 : 1)});
      diagonal = above;
    }
  }
  return row[call.size()];
}

// Compares windows as long as the text, so a distance of 0 means that every character matches,
// with '?' matching any. A text longer than the call gets no window and is not held.
bool plainHolds(std::string_view call, std::string_view text) {
  for (size_t start = 0; start + text.size() <= call.size(); ++start)
    if (editDistance(text, call.substr(start, text.size())) == 0) return true;
  return false;
}

// The longest part between slashes: SM5AB for SM5AB/P, OH1AA for OH0/OH1AA. On a tie the first
// part stays, so SM7/4AA gives SM7.
std::string_view plainStation(std::string_view call) {
  std::string_view best;
  for (size_t start = 0; start <= call.size();) {
    size_t end = std::min(call.find('/', start), call.size());
    if (end - start > best.size()) best = call.substr(start, end - start);
    start = end + 1;
  }
  return best;
}

// A call that contains the text is no near miss, since the containing lookup already finds it.
// With a slash on either side the station parts are compared too: SM5AB/MM and SM5AB/P are two
// edits apart as a whole, but share SM5AB and so count.
bool plainNearMiss(std::string_view text, std::string_view call) {
  if (plainHolds(call, text)) return false;
  if (editDistance(text, call) == 1) return true;
  const bool portable =
      text.find('/') != std::string_view::npos || call.find('/') != std::string_view::npos;
  return portable && editDistance(plainStation(text), plainStation(call)) <= 1;
}

struct OneEditCase {
  const char* name;
  std::string text, call;
  bool oneEdit;
};

class OneEditTest : public testing::TestWithParam<OneEditCase> {};

TEST_P(OneEditTest, AgreesWithTheEditDistance) {
  const OneEditCase& c = GetParam();
  EXPECT_EQ(isOneEditAway(c.text, c.call), c.oneEdit);
  // Holds the plain distance to the same table, since the large comparison below relies on it.
  EXPECT_EQ(editDistance(c.text, c.call) == 1, c.oneEdit);
}

// Exactly one edit counts, so equal calls give false. Swapped neighbours are two edits, not one. A
// '?' costs nothing where it stands for a character, as in SM?ABX, where only the X is an edit,
// but costs one where it has to be dropped, as in SM5AB?C.
INSTANTIATE_TEST_SUITE_P(
    Edits, OneEditTest,
    testing::Values(OneEditCase{"Substitution", "SM5ABX", "SM5ABC", true},
                    OneEditCase{"SubstitutionFirst", "SN5ABC", "SM5ABC", true},
                    OneEditCase{"Insertion", "SM5AB", "SM5ABC", true},
                    OneEditCase{"InsertionInside", "SMABC", "SM5ABC", true},
                    OneEditCase{"Deletion", "SM5ABCD", "SM5ABC", true},
                    OneEditCase{"DeletionFirst", "XSM5ABC", "SM5ABC", true},
                    OneEditCase{"Same", "SM5ABC", "SM5ABC", false},
                    OneEditCase{"TwoSubstitutions", "SM5AXX", "SM5ABC", false},
                    OneEditCase{"Swap", "SM5BAC", "SM5ABC", false},
                    OneEditCase{"TwoLonger", "SM5A", "SM5ABC", false},
                    OneEditCase{"WildcardIsNoEdit", "SM?ABX", "SM5ABC", true},
                    OneEditCase{"WildcardAndInsertion", "S?5AB", "SM5ABC", true},
                    OneEditCase{"WildcardDeleted", "SM5AB?C", "SM5ABC", true}),
    [](const testing::TestParamInfo<OneEditCase>& info) { return std::string(info.param.name); });

// 50,000 calls of the shapes contests see, portable forms among them: the
// near misses found are those a plain search of every call with the edit
// distance finds.
TEST(SuperCheckPartialTest, NearMissesAreThoseOfAPlainSearchOverFiftyThousandCalls) {
  constexpr int kCalls = 50000;
  const char* const prefixes[] = {"SM", "OH", "LA", "OZ", "SM7/", "K", "TF", "OH0/"};
  const char* const suffixes[] = {"", "", "", "", "", "/P", "/M", "/QRP"};
  std::string text;
  std::vector<std::string> calls;
  for (int i = 0; i < kCalls; ++i) {
    std::string call = std::string(prefixes[i % 8]) + std::to_string(i / 8 % 10) +
                       static_cast<char>('A' + i / 80 % 26) +
                       static_cast<char>('A' + i / 2080 % 26) + suffixes[i / 7 % 8];
    // The letter goes after the suffix, so it lengthens the station in some calls and the portable
    // part in others: i = 36 gives SM7/4AA/PK.
    if (i % 3 == 0) call += static_cast<char>('A' + i % 26);
    text += call + "\n";
    calls.push_back(call);
  }
  const SuperCheckPartial scp = SuperCheckPartial::parse(text);
  ASSERT_EQ(scp.size(), static_cast<size_t>(kCalls));
  for (const char* typed : {"SM5ABX", "OH1BC", "SM5AB", "LA2CDX", "OZ3DE/P", "SM7ABC", "K9ZZ",
                            "TF1?B", "OH0/OH1AA", "LA?BD", "SM5AB/MM", "X"}) {
    std::vector<std::string> expected, found;
    for (const std::string& c : calls)
      if (plainNearMiss(typed, c)) expected.push_back(c);
    scp.forEachNearMiss(typed, [&](std::string_view c) {
      found.emplace_back(c);
      return true;
    });
    EXPECT_EQ(found, expected) << typed;
    // Two empty lists would agree without proving anything, so each typed text must find
    // something. X is excused: the shortest call has four characters and the shortest station part
    // three, more than one edit away from a single letter.
    EXPECT_FALSE(expected.empty() && std::string_view(typed) != "X") << typed << " finds nothing";
  }
}

}  // namespace
}  // namespace kalmo
