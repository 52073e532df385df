/*
 * Checks which names isValidFileName accepts and where withoutExtension cuts. The validity rows
 * each become a test of their own, while the extension pairs are looped over within one test.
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

// The last two rows mark the limit: in "ABCDEFGHIJKL." the point is character 13 and is ignored,
// in "ABCDEFGHIJK." it is character 12 and counts. The empty name is invalid without holding a
// forbidden character.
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

TEST(WithoutExtension, CutsAtTheLastPoint) {
  // Only the last point cuts, so "A.B.SET" keeps its first.
  const std::pair<const char*, const char*> cases[] = {
      {"SAC26.LOG", "SAC26"}, {"DEFAULT.SET", "DEFAULT"},
      {"A.B.SET", "A.B"},     {"NOEXT", "NOEXT"},
      {".SET", ""},           {"", ""},
  };
  for (auto [name, base] : cases) EXPECT_EQ(withoutExtension(name), base) << name;
}

}  // namespace
}  // namespace text
