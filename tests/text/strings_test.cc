/*
 * Checks the small text helpers at their edges: empty input, characters just outside a..z,
 * positions before and past the text, and widths shorter than it. Positions count from 1, which
 * leaves 0 free to mean not found.
 */
#include "text/strings.h"

#include <gtest/gtest.h>

namespace text {
namespace {

TEST(UpperCase, TurnsOnlyAsciiLettersUp) {
  EXPECT_EQ(upperCase("sm5abc/p"), "SM5ABC/P");
  // The hex escape ends at z because z is no hex digit; a letter from a to f there would become
  // part of it.
  EXPECT_EQ(upperCase("\x84z{"), "\x84Z{");  // a-umlaut stays as it is
  EXPECT_EQ(upperCaseChar('`'), '`');        // the neighbours of a..z stay
  EXPECT_EQ(upperCaseChar('{'), '{');
  EXPECT_EQ(upperCaseChar('\xE1'), '\xE1');
}

TEST(RemoveChar, LeavesOutEveryOccurrence) {
  EXPECT_EQ(removeChar(" 12 ", ' '), "12");
  EXPECT_EQ(removeChar("SM5/P", '/'), "SM5P");
  EXPECT_EQ(removeChar("", 'x'), "");
  EXPECT_EQ(withoutBlanks(" S M 5 "), "SM5");
}

TEST(LetterPosition, FindsTheUpperCaseForm) {
  // Only the sought character is raised to upper case: 'b' becomes 'B' and is found second in
  // "ABC".
  EXPECT_EQ(letterPosition("ABC", 'b'), 2);
  EXPECT_EQ(letterPosition("ABC", 'A'), 1);
  EXPECT_EQ(letterPosition("ABC", 'd'), 0);
  EXPECT_EQ(letterPosition("123", '3'), 3);
  EXPECT_EQ(letterPosition("abc", 'a'), 0);  // letters are compared as given
}

struct CopyCase {
  const char* s;
  size_t from, count;
  const char* copy;
};

TEST(CopyChars, OneBasedAndCutAtTheEnd) {
  // Starting at 6 leaves one character of the two asked for; starting at 7, just past the end, or
  // at 0 gives an empty text instead of an error.
  const CopyCase cases[] = {
      {"241126", 1, 2, "24"}, {"241126", 5, 2, "26"}, {"241126", 6, 2, "6"},
      {"241126", 7, 2, ""},   {"241126", 0, 2, ""},   {"", 1, 1, ""},
  };
  for (const CopyCase& c : cases)
    EXPECT_EQ(copyChars(c.s, c.from, c.count), c.copy) << c.s << " " << c.from << " " << c.count;
}

// One row gives the same text and width to four functions, so their results can be compared side
// by side.
struct AlignCase {
  const char* s;
  int width;
  const char* padded;     // paddedRight
  const char* justified;  // rightJustified
  const char* zeros;      // zeroPadded
  const char* fit;        // fitted
};

TEST(Alignment, FillsUpToTheWidthAndOnlyFittedCutsALongerText) {
  // clang-format off
  const AlignCase cases[] = {
      {"7",      3, "7  ",    "  7",    "007",    "7  "},
      {"",       2, "  ",     "  ",     "00",     "  "},
      {"SM5",    3, "SM5",    "SM5",    "SM5",    "SM5"},
      {"SM5ABC", 3, "SM5ABC", "SM5ABC", "SM5ABC", "SM5"},
      {"12",     0, "12",     "12",     "12",     ""},
  };
  // clang-format on
  for (const AlignCase& c : cases) {
    // rightJustified is called with the int width, the other three with this size_t.
    const auto width = static_cast<size_t>(c.width);
    EXPECT_EQ(paddedRight(c.s, width), c.padded) << c.s << ":" << c.width;
    EXPECT_EQ(rightJustified(c.s, c.width), c.justified) << c.s << ":" << c.width;
    EXPECT_EQ(zeroPadded(c.s, width), c.zeros) << c.s << ":" << c.width;
    EXPECT_EQ(fitted(c.s, width), c.fit) << c.s << ":" << c.width;
  }
}

TEST(RightJustified, WritesANumberAsStrDoes) {
  // The sign counts towards the width, so -5 in 3 gets one blank, while 12345 in 4 is not cut.
  EXPECT_EQ(rightJustified(12L, 4), "  12");
  EXPECT_EQ(rightJustified(-5L, 3), " -5");
  EXPECT_EQ(rightJustified(12345L, 4), "12345");
  EXPECT_EQ(rightJustified(0L, 1), "0");
}

}  // namespace
}  // namespace text
