/*
 * Runs the file services on real files in a temporary directory and compares the outcome with what
 * is then on disk. Tests that touch files make their TempDir first, because the services, the
 * directory iterators and the direct system calls use relative names that must land inside it.
 * Failures are compared as error codes, which errorCodeOf takes from the thrown RuntimeError, and
 * a lowered file size limit stands in for the full disk.
 */
#include "platform/files.h"

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>

#include <algorithm>
#include <csignal>
#include <filesystem>

#include "platform/posix_files.h"
#include "platform/runtime_error.h"
#include "support/fake_platform.h"

namespace {

// The real files of the test's temporary directory.
platform::PosixFiles disk;

namespace files = platform::files;
using testing_support::TempDir;

// The run-time error code a call throws, or 0 when it does not throw.
template <typename Call>
int errorCodeOf(Call call, std::string* place = nullptr) {
  try {
    call();
  } catch (const platform::RuntimeError& e) {
    // Set only on a throw; after a successful call the caller's string is unchanged.
    if (place) *place = e.place();
    return e.code();
  }
  return 0;
}

TEST(Files, NamesAreFoundWithoutRegardToCaseAndAnExactMatchWins) {
  TempDir dir;
  dir.write("sac99.par", "x");
  EXPECT_EQ(files::resolve(disk, "SAC99.PAR"), "sac99.par");
  EXPECT_TRUE(files::exists(disk, "Sac99.Par"));
  EXPECT_EQ(files::readAll(disk, "SAC99.PAR"), "x");
  EXPECT_EQ(files::resolve(disk, "MISSING.LOG"), "MISSING.LOG");
  EXPECT_FALSE(files::exists(disk, "MISSING.LOG"));

  // Both spellings exist from here, which needs a case-sensitive file system. Each name must now
  // give its own file, not the first that matches without regard to case.
  dir.write("SAC99.PAR", "y");
  EXPECT_EQ(files::resolve(disk, "SAC99.PAR"), "SAC99.PAR");
  EXPECT_EQ(files::resolve(disk, "sac99.par"), "sac99.par");
}

TEST(Files, WritesGoToTheExistingFileWhateverItsCase) {
  TempDir dir;
  dir.write("test.log", "abc");
  files::appendSynced(disk, "TEST.LOG", "def");
  dir.write("test.par", "old");
  files::replaceWhole(disk, "TEST.PAR", "new");
  EXPECT_EQ(dir.read("test.log"), "abcdef");
  EXPECT_EQ(dir.read("test.par"), "new");
  EXPECT_FALSE(dir.exists("TEST.LOG"));
  EXPECT_FALSE(dir.exists("TEST.PAR"));
}

TEST(Files, MasksMatchLikeDos) {
  TempDir dir;
  for (const char* name : {"SAC98.PAR", "sac99.par", "TEST.LOG", "README", "A.PARX", ".HIDDEN.PAR"})
    dir.write(name, "");
  std::filesystem::create_directory("DIR.PAR");

  struct Case {
    const char* mask;
    std::vector<std::string> expected;  // sorted
  };
  // *.* also takes names without a dot, and README.* takes README itself, but *.PAR must not take
  // the longer extension of A.PARX.
  for (const Case& c : std::vector<Case>{
           {"*.PAR", {".HIDDEN.PAR", "SAC98.PAR", "sac99.par"}},
           {"SAC9?.PAR", {"SAC98.PAR", "sac99.par"}},
           {"*.*", {".HIDDEN.PAR", "A.PARX", "README", "SAC98.PAR", "TEST.LOG", "sac99.par"}},
           {"README.*", {"README"}},
           {"*.QSL", {}},
       }) {
    // Directory order is not fixed, so sort by byte value: the dot first, then capitals, then
    // small letters.
    auto found = files::listMatching(disk, c.mask);
    std::sort(found.begin(), found.end());
    EXPECT_EQ(found, c.expected) << c.mask;
  }
  auto withDirectories = files::listMatching(disk, "*.PAR", true);
  EXPECT_NE(std::find(withDirectories.begin(), withDirectories.end(), "DIR.PAR"),
            withDirectories.end());
}

TEST(Files, ListsComeInDirectoryOrder) {
  TempDir dir;
  for (const char* name : {"C.PAR", "A.PAR", "B.PAR", "D.LOG"}) dir.write(name, "");
  std::vector<std::string> readdirOrder;
  for (const auto& entry : std::filesystem::directory_iterator("."))
    if (entry.path().extension() == ".PAR") readdirOrder.push_back(entry.path().filename());
  EXPECT_EQ(files::listMatching(disk, "*.PAR"), readdirOrder);
}

TEST(Files, ReplaceWholeLeavesOnlyTheNewFile) {
  TempDir dir;
  dir.write("SAC.PAR", "old contents that are longer");
  // Differs from the 0644 a new file gets under the common umask 022, so a replacement that lost
  // the old mode would show.
  chmod("SAC.PAR", 0640);
  files::replaceWhole(disk, "SAC.PAR", "new");
  EXPECT_EQ(dir.read("SAC.PAR"), "new");
  struct stat st;
  ASSERT_EQ(stat("SAC.PAR", &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0640u);
  std::vector<std::string> entries;
  for (const auto& entry : std::filesystem::directory_iterator("."))
    entries.push_back(entry.path().filename());
  EXPECT_EQ(entries, std::vector<std::string>{"SAC.PAR"});
}

TEST(Files, WriteAtAnOffsetOverwritesInPlaceOrGrowsTheFile) {
  TempDir dir;
  files::writeAtSynced(disk, "T.LOG", 0, "AAAA");
  files::writeAtSynced(disk, "T.LOG", 4, "BBBB");
  files::writeAtSynced(disk, "T.LOG", 2, "cc");
  EXPECT_EQ(dir.read("T.LOG"), "AAccBBBB");
  // The file is 8 bytes long, so a write at 10 leaves bytes 8 and 9 reading as zeros. The expected
  // string needs its explicit length, or it would end at the first zero.
  files::writeAtSynced(disk, "T.LOG", 10, "Z");
  EXPECT_EQ(dir.read("T.LOG"), std::string("AAccBBBB\0\0Z", 11));
}

TEST(Files, FailuresReportTheCodeAndTheFileName) {
  TempDir dir;
  dir.write("PLAIN", "x");
  std::string place;
  EXPECT_EQ(errorCodeOf([] { files::readAll(disk, "NOFILE.PAR"); }, &place),
            platform::error_code::kFileNotFound);
  EXPECT_EQ(place, "NOFILE.PAR");
  EXPECT_EQ(errorCodeOf([] { files::readAll(disk, "PLAIN/X.LOG"); }),
            platform::error_code::kPathNotFound);
  EXPECT_EQ(errorCodeOf([] { files::writeAtSynced(disk, "PLAIN/X.LOG", 0, "x"); }),
            platform::error_code::kPathNotFound);
  EXPECT_EQ(errorCodeOf([] { files::replaceWhole(disk, "PLAIN/X.PAR", "x"); }),
            platform::error_code::kPathNotFound);
  std::filesystem::create_directory("SUB");
  EXPECT_EQ(errorCodeOf([] { files::appendSynced(disk, "SUB", "x"); }),
            platform::error_code::kAccessDenied);
  // POSIX systems can let a directory be opened for reading and fail only at the read; the code
  // must still be the append's.
  EXPECT_EQ(errorCodeOf([] { files::readAll(disk, "SUB"); }), platform::error_code::kAccessDenied);
}

// A file size limit makes writes fail as a full disk would.
class FileSizeLimit {
 public:
  explicit FileSizeLimit(rlim_t bytes) {
    getrlimit(RLIMIT_FSIZE, &saved_);
    // SIGXFSZ ends the process by default; ignored, it lets the write return an error. This must
    // come before the limit drops.
    previousHandler_ = signal(SIGXFSZ, SIG_IGN);
    rlimit limit = saved_;
    // Only the soft limit is lowered, since an unprivileged process could not raise a lowered hard
    // limit again.
    limit.rlim_cur = bytes;
    setrlimit(RLIMIT_FSIZE, &limit);
  }
  ~FileSizeLimit() {
    // The limit goes back first, so no write meets the low limit with the signal's earlier
    // handling restored.
    setrlimit(RLIMIT_FSIZE, &saved_);
    signal(SIGXFSZ, previousHandler_);
  }

 private:
  rlimit saved_;
  sighandler_t previousHandler_;
};

TEST(Files, AFullDiskFailsAsADiskWriteErrorAndKeepsTheOldFile) {
  TempDir dir;
  dir.write("SAC.LOG", "old");
  {
    FileSizeLimit limit(10);
    EXPECT_EQ(errorCodeOf([] { files::replaceWhole(disk, "SAC.LOG", std::string(100, 'x')); }),
              platform::error_code::kDiskWrite);
    // The five bytes would end at 13, past the limit of 10, so at most two of them can go through.
    EXPECT_EQ(errorCodeOf([] { files::writeAtSynced(disk, "SAC.LOG", 8, "12345"); }),
              platform::error_code::kDiskWrite);
    EXPECT_EQ(errorCodeOf([] { files::appendSynced(disk, "NEW.NOT", std::string(20, 'y')); }),
              platform::error_code::kDiskWrite);
  }
  EXPECT_EQ(dir.read("SAC.LOG").substr(0, 3), "old");
  std::vector<std::string> temporaries;
  for (const auto& entry : std::filesystem::directory_iterator("."))
    if (entry.path().extension() == ".tmp") temporaries.push_back(entry.path().filename());
  EXPECT_TRUE(temporaries.empty());
}

TEST(Files, FreeSpaceIsWhatTheFileSystemReports) {
  TempDir dir;
  // Its available field counts what an unprivileged process may use, which can be less than its
  // free field.
  auto space = std::filesystem::space(".");
  uint64_t free = disk.freeSpace();
  EXPECT_GT(free, 0u);
  // The two reads may differ by what others wrote in between.
  EXPECT_NEAR(static_cast<double>(free), static_cast<double>(space.available), 64.0 * 1024 * 1024);
}

TEST(Files, TextSplitsAtEveryLineEndingAndStopsAtCtrlZ) {
  struct Case {
    std::string_view text;
    std::vector<std::string> lines;
  };
  // CR LF is one ending, and an ending closes a line without opening another, so a lone CR LF
  // gives one empty line. Ctrl-Z drops everything after it, even on the same line.
  for (const Case& c : std::vector<Case>{
           {"", {}},
           {"A\r\nB\r\n", {"A", "B"}},
           {"A\nB\rC", {"A", "B", "C"}},
           {"A\r\n\r\nB", {"A", "", "B"}},
           {"A\r\nB\r\n\x1A", {"A", "B"}},
           {"A\r\nB\x1AJUNK\r\n", {"A", "B"}},
           {"\r\n", {""}},
       }) {
    EXPECT_EQ(files::splitLines(c.text), c.lines) << testing::PrintToString(std::string(c.text));
  }
  EXPECT_EQ(files::joinCrlf({"SM5ABC", "", "TRUE"}), "SM5ABC\r\n\r\nTRUE\r\n");
  EXPECT_EQ(files::splitLines(files::joinCrlf({"X", "", "Y"})),
            (std::vector<std::string>{"X", "", "Y"}));
}

}  // namespace
