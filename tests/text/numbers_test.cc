/*
 * Fixes the exact text that reals are written as, with leading blanks and exponent digits, and
 * which texts are read as integers or rejected.
 */
#include "text/numbers.h"

#include <gtest/gtest.h>

namespace text {
namespace {

struct RealCase {
  double r;
  int width, decimals;
  const char* text;
};

TEST(FormatReal, AsPascalWritesReals) {
  // In the fixed form width is a minimum, so 123456789 stays whole at width 4. The last three
  // rows, with decimals of 9 or more, give the exponent form, where width decides the digits:
  // -1234.5 at width 12 becomes "-1.23450E+03", exactly 12 characters.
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
  // A blank takes the place of a missing minus, so every text here is 17 characters long.
  EXPECT_EQ(formatScientific(1.0), " 1.0000000000E+00");
  EXPECT_EQ(formatScientific(3.25), " 3.2500000000E+00");
  EXPECT_EQ(formatScientific(-0.03), "-3.0000000000E-02");
  EXPECT_EQ(formatScientific(0.0), " 0.0000000000E+00");
}

struct NumberCase {
  const char* text;
  std::optional<int32_t> value;
};

class DecimalValueTest : public ::testing::TestWithParam<NumberCase> {};

TEST_P(DecimalValueTest, ReadsAsTheDosConversion) {
  EXPECT_EQ(decimalValue(GetParam().text), GetParam().value) << GetParam().text;
}

// Blanks may lead but not follow, and 99999999999 is rejected because it does not fit in int32_t.
INSTANTIATE_TEST_SUITE_P(
    Texts, DecimalValueTest,
    ::testing::Values(NumberCase{"12", 12}, NumberCase{" 7", 7}, NumberCase{"-5", -5},
                      NumberCase{"+5", 5}, NumberCase{"", std::nullopt},
                      NumberCase{"  ", std::nullopt}, NumberCase{"1A", std::nullopt},
                      NumberCase{"7 ", std::nullopt}, NumberCase{"AB", std::nullopt},
                      NumberCase{"99999999999", std::nullopt}, NumberCase{"0005", 5}));

}  // namespace
}  // namespace text
