// File names typed or given from outside never reach out of the current
// directory: kalmo's contest argument and prompt, its Ctrl-S operator setup
// and runoqsl's operator file refuse them, or take a name that stays in the
// directory. The programs run in work/ beside a sentinel directory that must
// stay empty and files planted outside that must never be read.
#include <gtest/gtest.h>
#include <signal.h>

#include <algorithm>
#include <filesystem>
#include <set>

#include "e2e/contest_files.h"
#include "e2e/harness.h"
#include "support/fake_platform.h"

namespace {

namespace fs = std::filesystem;
using e2e::PtyProcess;
using testing_support::TempDir;
using namespace std::chrono_literals;

struct HostileName {
  const char* label;
  std::string name;
  bool kalmoRefuses;
  bool runoqslRefuses;  // runoqsl cuts the name at its first dot
  // Longer than a contest name: refused on kalmo's command line, cut to 8 at
  // its prompt.
  bool tooLongAContest = false;
};

void PrintTo(const HostileName& name, std::ostream* os) {
  *os << name.label;
}

const std::vector<HostileName> kNames = {
    {"Parent", "../X", true, true},
    {"IntoTheSentinel", "../OUTSIDE/X", true, true},
    {"Absolute", "/etc/passwd", true, true},
    {"AbsoluteDirectory", "/tmp", true, true},
    {"Subdirectory", "a/b", true, true},
    {"DotDot", "..", true, true},
    {"Dot", ".", true, true},
    {"Backslash", "..\\X", true, true},
    {"Blank", "A B", true, true},
    {"WithExtension", "X.PAR", true, false},
    {"ControlCharacters", "\x01\x02\x06X", false, false},
    {"VeryLong", std::string(300, 'A'), false, false, true},
};

// work/ for the program, OUTSIDE/ beside it, and files planted in the parent
// under the names a way out would find.
class HostileNameTest : public testing::TestWithParam<HostileName> {
 protected:
  void SetUp() override {
    fs::create_directory(root.path() + "/work");
    fs::create_directory(root.path() + "/OUTSIDE");
    for (const char* planted : {"X.PAR", "X.LOG", "X.USR", "X.SET"})
      root.write(planted, "PLANTED\r\nPLANTED\r\nPLANTED\r\nPLANTED\r\n");
    parentBefore = entries(root.path());
  }

  void TearDown() override {
    EXPECT_TRUE(fs::is_empty(root.path() + "/OUTSIDE"));
    EXPECT_EQ(entries(root.path()), parentBefore);
    for (const char* planted : {"X.PAR", "X.LOG", "X.USR", "X.SET"})
      EXPECT_EQ(root.read(planted), "PLANTED\r\nPLANTED\r\nPLANTED\r\nPLANTED\r\n");
  }

  static std::set<std::string> entries(const std::string& directory) {
    std::set<std::string> names;
    for (const auto& entry : fs::directory_iterator(directory))
      names.insert(entry.path().filename().string());
    return names;
  }

  std::string work() const { return root.path() + "/work"; }

  std::unique_ptr<PtyProcess> start(const std::string& program, std::vector<std::string> args) {
    auto env = e2e::testEnvironment(work());
    return std::make_unique<PtyProcess>(e2e::binaryPath(program), args, work(), env);
  }

  static void expectNothingPlantedShown(const PtyProcess& p) {
    EXPECT_FALSE(p.terminal().contains("PLANTED")) << p.terminal().dump();
    EXPECT_FALSE(p.terminal().contains("root:")) << p.terminal().dump();
  }

  TempDir root;
  std::set<std::string> parentBefore;
};

TEST_P(HostileNameTest, KalmosContestArgument) {
  auto kalmo = start("kalmo", {GetParam().name});
  if (GetParam().kalmoRefuses || GetParam().tooLongAContest) {
    EXPECT_TRUE(kalmo->waitForText("is not a contest name")) << kalmo->terminal().dump();
    EXPECT_EQ(kalmo->waitExit(), 2);
    EXPECT_TRUE(fs::is_empty(work()));
  } else {
    EXPECT_TRUE(kalmo->waitForText(".LOG  &  ")) << kalmo->terminal().dump();
  }
  expectNothingPlantedShown(*kalmo);
}

TEST_P(HostileNameTest, KalmosContestPrompt) {
  auto kalmo = start("kalmo", {});
  ASSERT_TRUE(kalmo->waitForText("Enter file name (max. 8 char) : ")) << kalmo->terminal().dump();
  // A refused name is asked for again, and the good one after it is taken.
  kalmo->sendKeys(GetParam().name + "\r");
  kalmo->sendKeys("GOOD\r");
  ASSERT_TRUE(kalmo->waitForText(".LOG  &  ")) << kalmo->terminal().dump();
  EXPECT_EQ(kalmo->terminal().contains("GOOD.LOG  &  GOOD.PAR"), GetParam().kalmoRefuses)
      << kalmo->terminal().dump();
  expectNothingPlantedShown(*kalmo);
}

TEST_P(HostileNameTest, KalmosOperatorSetup) {
  e2e::copyDemoContest(work());
  auto kalmo = start("kalmo", {"DEMO"});
  ASSERT_TRUE(e2e::skipToEntryCycle(*kalmo)) << kalmo->terminal().dump();
  const std::set<std::string> before = entries(work());
  kalmo->sendKeys("\x13");  // Ctrl-S
  ASSERT_TRUE(kalmo->waitForText(" OPERATOR : ")) << kalmo->terminal().dump();
  kalmo->sendKeys(GetParam().name + "\r");
  // The box closes once the setup is written or the name refused.
  ASSERT_TRUE(e2e::waitUntil(*kalmo, [&] { return !kalmo->terminal().contains(" SAVE SETUP "); }))
      << kalmo->terminal().dump();
  std::set<std::string> added;
  for (const std::string& name : entries(work()))
    if (before.count(name) == 0) added.insert(name);
  EXPECT_EQ(added.size(), GetParam().kalmoRefuses ? 0u : 1u);
  for (const std::string& name : added) EXPECT_TRUE(name.ends_with(".SET")) << name;
  expectNothingPlantedShown(*kalmo);
}

TEST_P(HostileNameTest, RunoqslsOperatorFile) {
  auto runoqsl = start("runoqsl", {});
  ASSERT_TRUE(runoqsl->waitForText("Enter name of the OPERATOR file :"))
      << runoqsl->terminal().dump();
  runoqsl->sendKeys(GetParam().name + "\r");
  // A refused name is asked for again; a good one after it is taken. Had the
  // program done otherwise, the answers below would land in the wrong
  // fields and the file would never be saved.
  if (GetParam().runoqslRefuses) runoqsl->sendKeys("GOOD\r");
  ASSERT_TRUE(runoqsl->waitForText("Enter your call-sign :")) << runoqsl->terminal().dump();
  for (const char* answer : {"SM5ABC\r", "RIG\r", "ANT\r", "OLLE\r", "y"})
    runoqsl->sendKeys(answer);
  ASSERT_TRUE(runoqsl->waitForText(" file !  any key...")) << runoqsl->terminal().dump();
  EXPECT_EQ(runoqsl->terminal().contains("Info saved in GOOD.USR file !"),
            GetParam().runoqslRefuses)
      << runoqsl->terminal().dump();
  std::set<std::string> saved = entries(work());
  EXPECT_EQ(std::count_if(saved.begin(), saved.end(),
                          [](const std::string& name) { return name.ends_with(".USR"); }),
            1);
  expectNothingPlantedShown(*runoqsl);
}

INSTANTIATE_TEST_SUITE_P(Names, HostileNameTest, testing::ValuesIn(kNames),
                         [](const auto& info) { return std::string(info.param.label); });

}  // namespace
