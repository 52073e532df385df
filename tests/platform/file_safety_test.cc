// What the file services leave behind when a run ends badly: temporaries of
// whole-file saves whose process was killed.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>

#include "platform/files.h"
#include "support/fake_platform.h"

namespace {

namespace files = platform::files;
using testing_support::TempDir;

// The id of a process that has ended.
pid_t endedProcess() {
  pid_t pid = fork();
  if (pid == 0) _exit(0);
  waitpid(pid, nullptr, 0);
  return pid;
}

TEST(StaleTemporaries, OnlyThoseOfEndedProcessesGo) {
  TempDir dir;
  const std::string ended = std::to_string(endedProcess());
  const std::string mine = std::to_string(getpid());
  const std::string parent = std::to_string(getppid());  // alive
  struct Case {
    std::string name;
    bool removed;
  };
  const Case cases[] = {
      {".DEMO.PAR." + ended + ".tmp", true},  // a save killed on the way
      {".DEMO.LOG." + ended + ".tmp", true},
      {".DEMO.LOG." + mine + ".tmp", false},    // this process's own save
      {".DEMO.LOG." + parent + ".tmp", false},  // a live process's save
      {"DEMO.LOG." + ended + ".tmp", false},    // not of our naming: no dot
      {".DEMO.LOG.tmp", false},                 // no process
      {".DEMO.LOG." + ended + "x.tmp", false},  // not a number
      {"." + ended + ".tmp", false},            // no target
      {"DEMO.LOG", false},
  };
  for (const Case& c : cases) dir.write(c.name, "data");
  files::removeStaleTemporaries();
  for (const Case& c : cases) EXPECT_EQ(dir.exists(c.name), !c.removed) << c.name;
}

TEST(StaleTemporaries, ASaveLeavesNoTemporaryAndTheCleanUpKeepsTheFile) {
  TempDir dir;
  files::replaceWhole("DEMO.PAR", "new\r\n");
  files::removeStaleTemporaries();
  EXPECT_EQ(files::listMatching("*.*", true), std::vector<std::string>{"DEMO.PAR"});
  EXPECT_EQ(dir.read("DEMO.PAR"), "new\r\n");
}

}  // namespace
