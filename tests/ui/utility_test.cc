/*
 * Checks the text, number and file name helpers by comparing plain input with exact results. The
 * tests share no state, and the longer lists of cases are tables that one check runs through.
 */
#include "ui/utility.h"

#include <gtest/gtest.h>

namespace ui {
namespace {

TEST(UpperCase, TurnsOnlyAsciiLettersUp) {
  EXPECT_EQ(upperCase("sm5abc/p"), "SM5ABC/P");
  // '{' directly follows 'z' in ASCII, so it guards the upper end of the letter range.
  EXPECT_EQ(upperCase("\x84z{"), "\x84Z{");  // a-umlaut stays as it is
}

TEST(RemoveChar, LeavesOutEveryOccurrence) {
  EXPECT_EQ(removeChar(" 12 ", ' '), "12");
  EXPECT_EQ(removeChar("SM5/P", '/'), "SM5P");
  EXPECT_EQ(removeChar("", 'x'), "");
}

TEST(LetterPosition, FindsTheUpperCaseForm) {
  // Positions count from 1, which leaves 0 for not found. The key is raised to upper case but the
  // list is not, so lower-case lists match no letter.
  EXPECT_EQ(letterPosition("ABC", 'b'), 2);
  EXPECT_EQ(letterPosition("ABC", 'A'), 1);
  EXPECT_EQ(letterPosition("ABC", 'd'), 0);
  EXPECT_EQ(letterPosition("123", '3'), 3);
  EXPECT_EQ(letterPosition("abc", 'a'), 0);  // letters are compared as given
}

struct RealCase {
  double r;
  int width, decimals;
  const char* text;
};

TEST(FormatReal, AsPascalWritesReals) {
  // The last three cases ask for many decimals and get the exponent form, where the width decides
  // the digits: width less 7 for sign, leading digit, point and exponent. Width 12 gives 5
  // decimals, width 8 gives 1.
  const RealCase cases[] = {
      {12345.5, 8, 0, "   12346"},  // halves away from zero
      {-2.5, 8, 0, "      -3"},
      {2.4, 3, 0, "  2"},
      {-0.4, 3, 0, "  0"},               // rounds to the integer 0, which has no sign
      {123456789.0, 4, 0, "123456789"},  // too wide: the whole number
      {3.14159, 8, 2, "    3.14"},
      {-0.125, 8, 3, "  -0.125"},
      {3.125, 4, 2, "3.13"},  // an exact half of the last decimal rounds away from zero
      {-12.25, 6, 1, " -12.3"},
      {1.0, 17, 17, " 1.0000000000E+00"},
      {-1234.5, 12, 20, "-1.23450E+03"},
      {0.5, 8, 9, " 5.0E-01"},
  };
  for (const RealCase& c : cases)
    EXPECT_EQ(formatReal(c.r, c.width, c.decimals), c.text)
        << c.r << ":" << c.width << ":" << c.decimals;
}

TEST(FormatScientific, TextFileFormOfAReal) {
  EXPECT_EQ(formatScientific(1.0), " 1.0000000000E+00");
  EXPECT_EQ(formatScientific(3.25), " 3.2500000000E+00");
  EXPECT_EQ(formatScientific(-0.03), "-3.0000000000E-02");
  // Zero has exponent +00, and the first column is a space wherever there is no minus sign.
  EXPECT_EQ(formatScientific(0.0), " 0.0000000000E+00");
}

struct NameCase {
  const char* name;
  bool valid;
};

class FileNameTest : public ::testing::TestWithParam<NameCase> {};

TEST_P(FileNameTest, ForbiddenCharactersInTheFirst12MakeTheNameInvalid) {
  EXPECT_EQ(isValidFileName(GetParam().name), GetParam().valid) << GetParam().name;
}

// The last two names mark the limit: a dot in place 13 is not looked at, while one in place 12
// makes the name invalid. An empty name is invalid too.
INSTANTIATE_TEST_SUITE_P(
    Names, FileNameTest,
    ::testing::Values(NameCase{"sac99", true}, NameCase{"SAC-99_A", true}, NameCase{"", false},
                      NameCase{"TEST.1", false}, NameCase{"A B", false}, NameCase{"A(", false},
                      NameCase{"A)", false}, NameCase{"A*", false}, NameCase{"A+", false},
                      NameCase{"A,", false}, NameCase{"A/", false}, NameCase{"A:", false},
                      NameCase{"A;", false}, NameCase{"A<", false}, NameCase{"A=", false},
                      NameCase{"A>", false}, NameCase{"A?", false}, NameCase{"A[", false},
                      NameCase{"A\\", false}, NameCase{"A]", false}, NameCase{"A-'!#$%&@^", true},
                      NameCase{"ABCDEFGHIJKL.", true}, NameCase{"ABCDEFGHIJK.", false}));

}  // namespace
}  // namespace ui
