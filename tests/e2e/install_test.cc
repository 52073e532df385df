// The installed tree: `cmake --install` of this build into a scratch prefix,
// the programs run from another directory with nothing in the environment
// but the terminal type, after the prefix was moved, and the manual pages as
// man and lexgrog read them.
#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "e2e/harness.h"
#include "e2e/installed_tree.h"
#include "support/command.h"
#include "support/fake_platform.h"

namespace {

namespace fs = std::filesystem;
using testing_support::runCommand;
using testing_support::shellQuoted;

const std::vector<std::string> kManPages = {
    "share/man/man1/kalmo.1.gz", "share/man/man1/runoqsl.1.gz", "share/man/man5/kalmo.conf.5.gz"};

// This build installed into dir/prefix and then moved to dir/moved, so that
// nothing of the configured prefix can be what the programs find.
class InstalledTree : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string failure;
    ASSERT_EQ(e2e::installMovedTree(dir.path(), &failure), prefix) << failure;
    fs::create_directory(work);
  }

  // The installed program run from the work directory with an empty
  // environment.
  testing_support::CommandResult runInstalled(const std::string& program,
                                              const std::string& arguments) {
    return runCommand("cd " + shellQuoted(work) + " && env -i " +
                      shellQuoted(prefix + "/bin/" + program) + " " + arguments);
  }

  // The installed logger on a terminal, with only the terminal type in its
  // environment and the sound off (its libraries are no part of this test).
  e2e::PtyProcess startInstalledKalmo() {
    return e2e::PtyProcess("/usr/bin/env",
                           {"-i", "TERM=xterm-256color", prefix + "/bin/kalmo", "--set",
                            "sound.device=none", "--set", "sound.stderr-log=none"},
                           work, {});
  }

  testing_support::TempDir dir;
  const std::string prefix = dir.path() + "/moved";
  const std::string work = dir.path() + "/contests";
};

TEST_F(InstalledTree, HoldsTheProgramsTheirDataAndDocumentation) {
  for (const char* file :
       {"bin/kalmo", "bin/runoqsl", "share/kalmo/KALMOCTY.DAT", "share/doc/kalmo/README.md",
        "share/doc/kalmo/copyright", "share/doc/kalmo/changelog.gz"})
    EXPECT_TRUE(fs::is_regular_file(prefix + "/" + file)) << file;
  for (const std::string& page : kManPages)
    EXPECT_TRUE(fs::is_regular_file(prefix + "/" + page)) << page;
}

// The names of an ELF file's sections, as readelf lists them.
std::set<std::string> sectionNames(const std::string& file) {
  testing_support::CommandResult r =
      runCommand("readelf --section-headers --wide " + shellQuoted(file));
  EXPECT_EQ(r.status, 0) << file << r.err;
  std::set<std::string> names;
  std::istringstream lines(r.out);
  for (std::string line; std::getline(lines, line);) {
    const size_t bracket = line.find("] ");
    if (line.find('[') == std::string::npos || bracket == std::string::npos) continue;
    std::istringstream rest(line.substr(bracket + 2));
    std::string name;
    if (rest >> name) names.insert(name);
  }
  return names;
}

// An optimised build installs its programs without symbols and debugging
// data, and leaves those of the build tree as they are; a Debug build's keep
// theirs.
TEST_F(InstalledTree, AnOptimisedBuildInstallsItsProgramsStripped) {
  const std::string type = KALMO_BUILD_TYPE;
  const bool optimised = type == "Release" || type == "RelWithDebInfo" || type == "MinSizeRel";
  for (const char* program : {"kalmo", "runoqsl"}) {
    const std::set<std::string> built =
        sectionNames(std::string(KALMO_BINARY_DIR) + "/src/" + program);
    ASSERT_TRUE(built.contains(".text")) << program << ": no sections read";
    EXPECT_TRUE(built.contains(".symtab")) << program << " of the build tree lost its symbols";
    const std::set<std::string> installed = sectionNames(prefix + "/bin/" + program);
    ASSERT_TRUE(installed.contains(".text")) << program << ": no sections read";
    for (const char* section : {".symtab", ".debug_info"})
      EXPECT_EQ(installed.contains(section), !optimised && built.contains(section))
          << program << " installed by a " << type << " build, " << section;
  }
}

TEST_F(InstalledTree, BothProgramsTellTheProjectsVersion) {
  testing_support::CommandResult kalmo = runInstalled("kalmo", "--version");
  EXPECT_EQ(kalmo.status, 0) << kalmo.err;
  EXPECT_EQ(kalmo.out, "kalmo " KALMO_VERSION "\n");
  testing_support::CommandResult runoqsl = runInstalled("runoqsl", "--version");
  EXPECT_EQ(runoqsl.status, 0) << runoqsl.err;
  EXPECT_EQ(runoqsl.out, "runoqsl " KALMO_VERSION "\n");
  testing_support::CommandResult help = runInstalled("runoqsl", "--help");
  EXPECT_EQ(help.status, 0) << help.err;
  EXPECT_EQ(help.out.rfind("Usage: runoqsl", 0), 0u) << help.out;
}

// The prefix list is read at start, before the contest is chosen: the
// picker's prompt shows that kalmo found the one of its own prefix.
TEST_F(InstalledTree, KalmoFindsItsPrefixListBesideItsOwnDirectory) {
  e2e::PtyProcess kalmo = startInstalledKalmo();
  EXPECT_TRUE(kalmo.waitForText("Enter file name (max. 8 char) : ")) << kalmo.terminal().dump();
  if (fs::exists(KALMO_CONFIGURED_DATA_DIR "/KALMOCTY.DAT"))
    GTEST_SKIP() << "a prefix list is installed in " KALMO_CONFIGURED_DATA_DIR;
  fs::remove(prefix + "/share/kalmo/KALMOCTY.DAT");
  e2e::PtyProcess without = startInstalledKalmo();
  EXPECT_EQ(without.waitExit(), 1);
  EXPECT_TRUE(without.terminal().contains("Runtime error 2 at KALMOCTY.DAT"))
      << without.terminal().dump();
}

TEST_F(InstalledTree, ManPagesFormatWithoutWarningsAndHaveTheirNames) {
  for (const std::string& page : kManPages) {
    const std::string path = shellQuoted(prefix + "/" + page);
    testing_support::CommandResult man =
        runCommand("MANWIDTH=80 man --warnings -l " + path + " >/dev/null");
    EXPECT_EQ(man.status, 0) << page;
    EXPECT_EQ(man.err, "") << page;
    testing_support::CommandResult lexgrog = runCommand("lexgrog " + path);
    EXPECT_EQ(lexgrog.status, 0) << page << lexgrog.out << lexgrog.err;
    const std::string name = fs::path(page).stem().stem().string();  // kalmo.conf.5.gz
    EXPECT_NE(lexgrog.out.find("\"" + name + " - "), std::string::npos) << lexgrog.out;
  }
}

}  // namespace
