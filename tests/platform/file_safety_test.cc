// What the file services leave behind when a run ends badly: temporaries of
// whole-file saves whose process was killed, and records that a full disk
// cut short.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <functional>
#include <string>

#include "platform/files.h"
#include "platform/posix_files.h"
#include "platform/runtime_error.h"
#include "support/fake_platform.h"

namespace {

// The real files of the test's temporary directory.
platform::PosixFiles disk;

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
  files::removeStaleTemporaries(disk);
  for (const Case& c : cases) EXPECT_EQ(dir.exists(c.name), !c.removed) << c.name;
}

TEST(StaleTemporaries, ASaveLeavesNoTemporaryAndTheCleanUpKeepsTheFile) {
  TempDir dir;
  files::replaceWhole(disk, "DEMO.PAR", "new\r\n");
  files::removeStaleTemporaries(disk);
  EXPECT_EQ(files::listMatching(disk, "*.*", true), std::vector<std::string>{"DEMO.PAR"});
  EXPECT_EQ(dir.read("DEMO.PAR"), "new\r\n");
}

// Runs write with the file size limit at limit bytes and SIGXFSZ ignored,
// as a full disk cuts a write short: the bytes up to the limit go through,
// the rest fails.
void withFileSizeLimit(rlim_t limit, const std::function<void()>& write) {
  rlimit old{};
  ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &old), 0);
  rlimit limited = old;
  limited.rlim_cur = limit;
  auto oldHandler = signal(SIGXFSZ, SIG_IGN);
  ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &limited), 0);
  write();
  setrlimit(RLIMIT_FSIZE, &old);
  signal(SIGXFSZ, oldHandler);
}

struct CutShortWrite {
  const char* name;
  std::function<void()> write;  // 58 bytes after the file's 116
};

void PrintTo(const CutShortWrite& write, std::ostream* os) {
  *os << write.name;
}

class RecordWrites : public testing::TestWithParam<CutShortWrite> {};

TEST_P(RecordWrites, AWriteCutShortLeavesTheFileAsItWas) {
  TempDir dir;
  const std::string before(116, 'r');
  dir.write("DEMO.LOG", before);
  bool failed = false;
  withFileSizeLimit(before.size() + 20, [&] {
    try {
      GetParam().write();
    } catch (const platform::RuntimeError& e) {
      failed = true;
      EXPECT_EQ(e.report().substr(0, 29), "Runtime error 101 at DEMO.LOG");
    }
  });
  EXPECT_TRUE(failed);
  EXPECT_EQ(dir.read("DEMO.LOG"), before);
}

INSTANTIATE_TEST_SUITE_P(
    BothWays, RecordWrites,
    testing::Values(
        CutShortWrite{"AtItsPlace",
                      [] { files::writeAtSynced(disk, "DEMO.LOG", 116, std::string(58, 'n')); }},
        CutShortWrite{"Appended",
                      [] { files::appendSynced(disk, "DEMO.LOG", std::string(58, 'n')); }}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
