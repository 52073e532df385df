/*
 * Parses call lists from text and checks the calls kept, the lines skipped and the substring
 * lookup over the calls. Two helpers turn a parsed list into vectors: one reads it by index, the
 * other collects what forEachContaining passes to its visitor. The parse cases cover line endings,
 * blanks, comments and bad lines. The lookup tests parse small lists and expect the matches in
 * file order, and the last one compares lookups in a large list with a plain search.
 */
#include "contest/super_check_partial.h"

#include <gtest/gtest.h>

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
  // The visitor's return value decides whether the walk goes on, so returning true collects every
  // match. Each call is copied into a string, so the result does not depend on the storage behind
  // the view.
  scp.forEachContaining(text, [&](std::string_view call) {
    found.emplace_back(call);
    return true;
  });
  return found;
}

// skipped counts the lines that hold text but no call; blank lines and comments are not in it.
struct ParseCase {
  const char* name;
  std::string text;
  std::vector<std::string> calls;
  size_t skipped;
};

class ParseTest : public ::testing::TestWithParam<ParseCase> {};

TEST_P(ParseTest, KeepsTheCallsInFileOrder) {
  const SuperCheckPartial scp = SuperCheckPartial::parse(GetParam().text);
  EXPECT_EQ(callsOf(scp), GetParam().calls);
  EXPECT_EQ(scp.skippedLines(), GetParam().skipped);
  EXPECT_EQ(scp.empty(), GetParam().calls.empty());
}

// Of the six lines in LinesThatAreNotCallsAreCounted two are kept. A blank inside, a byte above
// ASCII, angle brackets and a length of 15 characters cost a line each, while OH0/SM5ABCD/M with
// 13 passes. The NUL case gives its length, 14, because a string built from the literal alone
// would end at the NUL.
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
        ParseCase{"ANulByteIsNotACall", std::string("SM5\0ABC\nOZ1AA\n", 14), {"OZ1AA"}, 1}),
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
  // Several calls hold 5A, but in none does C follow A directly: the text must stand unbroken.
  EXPECT_TRUE(containing(scp, "5AC").empty());
  EXPECT_TRUE(containing(scp, "SM5ABCD").empty());
  EXPECT_TRUE(containing(scp, "5A?").empty());  // no call holds the character
}

TEST(SuperCheckPartialTest, ACallThatHoldsAPairTwiceIsFoundOnce) {
  const SuperCheckPartial scp = SuperCheckPartial::parse("SMSM1\nAAAA\nAA1AA\n");
  EXPECT_EQ(containing(scp, "SM"), (std::vector<std::string>{"SMSM1"}));
  EXPECT_EQ(containing(scp, "AA"), (std::vector<std::string>{"AAAA", "AA1AA"}));
  // AA1AA holds the pair AA twice but never three in a row, so holding the pair is not enough.
  EXPECT_EQ(containing(scp, "AAA"), (std::vector<std::string>{"AAAA"}));
}

TEST(SuperCheckPartialTest, TheVisitEndsTheWalk) {
  const SuperCheckPartial scp = SuperCheckPartial::parse("SM1A\nSM2A\nSM3A\nSM4A\n");
  std::vector<std::string> seen;
  scp.forEachContaining("SM", [&](std::string_view call) {
    seen.emplace_back(call);
    // At the second call the size is 2, so the visitor returns false and SM3A is not visited.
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
  for (int i = 0; i < kCalls; ++i) {
    // For i = 123 this gives OZ3MAA: prefix 3, digit 3, letters 12, 0 and 0. The pattern repeats
    // after 175,760 calls, a multiple of 8, so the last 24,240 calls are duplicates, and the size
    // check below needs them to be kept.
    std::string call = std::string(prefixes[i % 8]) + std::to_string(i % 10) +
                       static_cast<char>('A' + i / 10 % 26) +
                       static_cast<char>('A' + i / 260 % 26) +
                       static_cast<char>('A' + i / 6760 % 26);
    text += call + (i % 2 ? "\r\n" : "\n");
    calls.push_back(call);
  }
  const SuperCheckPartial scp = SuperCheckPartial::parse(text);
  ASSERT_EQ(scp.size(), static_cast<size_t>(kCalls));
  EXPECT_EQ(scp.skippedLines(), 0u);
  EXPECT_EQ(scp.call(kCalls - 1), calls.back());
  // SM falls on even i and the digit 5 on odd i, so SM5 is in no call and must find nothing. OZ7QZ
  // is first met at i = 6667, as OZ7QZA.
  for (const char* typed : {"SM5", "2/", "VK2/3", "OZ7QZ", "ZZZ", "H1AB"}) {
    std::vector<std::string> expected;
    for (const std::string& c : calls)
      if (c.find(typed) != std::string::npos) expected.push_back(c);
    EXPECT_EQ(containing(scp, typed), expected) << typed;
  }
}

}  // namespace
}  // namespace kalmo
