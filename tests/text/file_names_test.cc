/*
 * Checks the file name rules with tables of names and expected results: which characters make a
 * name invalid, how long a contest name may be, and where an extension is cut off.
 */
#include "text/file_names.h"

#include <gtest/gtest.h>

namespace text {
namespace {

struct NameCase {
  const char* name;
  bool valid;
};

class FileNameTest : public ::testing::TestWithParam<NameCase> {};

TEST_P(FileNameTest, ForbiddenCharactersInTheFirst12MakeTheNameInvalid) {
  EXPECT_EQ(isValidFileName(GetParam().name), GetParam().valid) << GetParam().name;
}

// The last two cases mark the limit: in "ABCDEFGHIJKL." the point is character 13 and does no
// harm, in "ABCDEFGHIJK." it is character 12 and does.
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

TEST(ContestName, AValidFileNameOfAtMostEightCharacters) {
  // "SAC2027C" has 8 characters and passes, "SAC2027CW" has 9 and fails.
  const std::pair<const char*, bool> cases[] = {
      {"SAC26", true}, {"SAC2027C", true}, {"SAC2027CW", false}, {"S", true},
      {"", false},     {"SAC 26", false},  {"SAC.26", false},    {"ABCDEFGHIJKL", false},
  };
  for (auto [name, valid] : cases) EXPECT_EQ(isValidContestName(name), valid) << name;
}

TEST(WithoutExtension, CutsAtTheLastPoint) {
  // "A.B.SET" keeps its first point, ".SET" leaves nothing, and a name without a point comes back
  // whole.
  const std::pair<const char*, const char*> cases[] = {
      {"SAC26.LOG", "SAC26"}, {"DEFAULT.SET", "DEFAULT"},
      {"A.B.SET", "A.B"},     {"NOEXT", "NOEXT"},
      {".SET", ""},           {"", ""},
  };
  for (auto [name, base] : cases) EXPECT_EQ(withoutExtension(name), base) << name;
}

}  // namespace
}  // namespace text
