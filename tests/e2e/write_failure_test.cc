// kalmo on a disk that cannot take what it writes: a full file system, a
// read-only one, a file size limit. The commit or the quit that cannot
// write ends the program with the run-time error report naming the file,
// the terminal given back, the key up and PTT at receive on the recording
// port, a non-zero exit; and what was on disk before stays as it was.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>

#include "e2e/contest_files.h"
#include "support/fake_platform.h"

namespace {

using namespace std::chrono_literals;
using e2e::kRecordSize;
using e2e::PtyProcess;
using testing_support::TempDir;

using e2e::kDtr;
using e2e::kRts;

// A short string field: length byte, text, zeros up to the field's end.
std::string field(std::string_view text, size_t width) {
  std::string s(1, static_cast<char>(text.size()));
  s += text;
  s.resize(width + 1, '\0');
  return s;
}

// QSO index as kalmo writes it: 20 m CW, a call of its own, one point.
std::string loggedRecord(int index) {
  std::string call = "SM5";
  for (int n = index, i = 0; i < 3; ++i, n /= 26) call += static_cast<char>('A' + n % 26);
  std::string nrr = std::to_string(index);
  nrr.insert(0, 3 - std::min<size_t>(3, nrr.size()), '0');
  std::string r = field(e2e::numberText(index), 4) + field("221226", 6) + field("1200", 4) +
                  field("20 ", 3) + field(call, 14) + field("599", 3) + field("599", 3) +
                  field(nrr, 4) + field("CW ", 3) + field("", 3);
  r += '\x01';
  return r;
}

std::string loggedRecords(int count) {
  std::string bytes;
  for (int i = 1; i <= count; ++i) bytes += loggedRecord(i);
  return bytes;
}

bool transmitting(const std::vector<uint8_t>& values) {
  return !values.empty() && (values.back() & (kDtr | kRts)) != 0;
}

// A file system mounted over a directory for the length of a test.
class Mount {
 public:
  Mount(const std::string& directory, const std::function<int()>& mountIt) : directory_(directory) {
    if (geteuid() != 0) {
      refused_ = "not root: mounting a file system needs root";
    } else if (mountIt() != 0) {
      refused_ = std::string("mount refused: ") + std::strerror(errno);
    }
  }
  ~Mount() {
    if (refused_.empty()) umount2(directory_.c_str(), MNT_DETACH);
  }
  Mount(const Mount&) = delete;
  Mount& operator=(const Mount&) = delete;
  // Why there is no mount, or "".
  const std::string& refused() const { return refused_; }

 private:
  std::string directory_;
  std::string refused_;
};

// Writes to a file on the directory's file system until it is full.
void fillUp(const std::string& directory) {
  std::ofstream filler(directory + "/FILLER", std::ios::binary);
  const std::string block(1024, 'x');
  while (filler.write(block.data(), static_cast<std::streamsize>(block.size()))) filler.flush();
}

// The ways a write can fail, and what kalmo was doing.
enum class Medium { kFullDisk, kReadOnly, kFileSizeLimit };
enum class Step { kCommit, kQuit };

struct WriteFailure {
  const char* name;
  Medium medium;
  Step step;
  int recordsBefore;   // the log on disk before the run
  const char* report;  // the last words on the terminal
};

// As many records as the first page of a file holds: the next one crosses
// into a page that a full tmpfs has no room for, after its first bytes.
constexpr int kFirstPageFull = -1;

int recordCount(int recordsBefore) {
  return recordsBefore == kFirstPageFull ? static_cast<int>(sysconf(_SC_PAGESIZE) / kRecordSize)
                                         : recordsBefore;
}

const WriteFailure kWriteFailures[] = {
    {"DiskFullAtACommit", Medium::kFullDisk, Step::kCommit, kFirstPageFull,
     "Runtime error 101 at DEMO.LOG"},
    {"DiskFullAtTheQuit", Medium::kFullDisk, Step::kQuit, 3, "Runtime error 101 at DEMO.PAR"},
    {"ReadOnlyAtACommit", Medium::kReadOnly, Step::kCommit, 3, "Runtime error 5 at DEMO.LOG"},
    {"ReadOnlyAtTheQuit", Medium::kReadOnly, Step::kQuit, 3, "Runtime error 5 at DEMO.PAR"},
    // The limit lets 20 bytes of the next record through.
    {"FileSizeLimitAtACommit", Medium::kFileSizeLimit, Step::kCommit, 40,
     "Runtime error 101 at DEMO.LOG"},
};

void PrintTo(const WriteFailure& failure, std::ostream* os) {
  *os << failure.name;
}

class WriteFailureTest : public testing::TestWithParam<WriteFailure> {};

TEST_P(WriteFailureTest, EndsWithTheReportAndKeepsWhatWasOnDisk) {
  const WriteFailure& failure = GetParam();
  TempDir portDir, contestDir;
  const std::string contest = contestDir.path(), port = portDir.path() + "/COM1.REC";
  const std::string parameters = e2e::keyedDemoParameters(),
                    log = loggedRecords(recordCount(failure.recordsBefore));
  ASSERT_EQ(e2e::logFault(log), "");

  std::unique_ptr<Mount> mount;
  const std::string size = "size=" + std::to_string(16 * sysconf(_SC_PAGESIZE));  // 64k
  if (failure.medium == Medium::kFullDisk) {
    mount = std::make_unique<Mount>(
        contest, [&] { return ::mount("tmpfs", contest.c_str(), "tmpfs", 0, size.c_str()); });
  } else if (failure.medium == Medium::kReadOnly) {
    contestDir.write("DEMO.PAR", parameters);
    contestDir.write("DEMO.LOG", log);
    // Root writes in spite of the permissions: only the mount refuses it.
    mount = std::make_unique<Mount>(contest, [&] {
      if (::mount(contest.c_str(), contest.c_str(), nullptr, MS_BIND, nullptr) != 0) return -1;
      return ::mount(nullptr, contest.c_str(), nullptr, MS_REMOUNT | MS_BIND | MS_RDONLY, nullptr);
    });
  }
  if (mount && !mount->refused().empty()) GTEST_SKIP() << mount->refused();
  if (failure.medium != Medium::kReadOnly) {
    std::ofstream(contest + "/DEMO.PAR", std::ios::binary) << parameters;
    std::ofstream(contest + "/DEMO.LOG", std::ios::binary) << log;
  }
  if (failure.medium == Medium::kFullDisk) fillUp(contest);

  // The home (kalmo's state and its stderr log) lies beside, not on the medium.
  std::map<std::string, std::string> env = {{"KALMO_COM1", "record:" + port},
                                            {"HOME", portDir.path()}};
  for (const char* other : {"KALMO_COM2", "KALMO_COM3", "KALMO_COM4", "KALMO_LPT1", "KALMO_LPT2"})
    env[other] = "none";
  std::unique_ptr<PtyProcess> kalmo;
  if (failure.medium == Medium::kFileSizeLimit) {
    // kalmo inherits the limit, and SIGXFSZ ignored: the write that passes
    // it is cut short and the next one fails with EFBIG.
    rlimit old{};
    getrlimit(RLIMIT_FSIZE, &old);
    rlimit limited = old;
    limited.rlim_cur = log.size() + 20;
    auto oldHandler = signal(SIGXFSZ, SIG_IGN);
    setrlimit(RLIMIT_FSIZE, &limited);
    kalmo = e2e::startDemo(contest, env);
    setrlimit(RLIMIT_FSIZE, &old);
    signal(SIGXFSZ, oldHandler);
  } else {
    kalmo = e2e::startDemo(contest, env);
  }
  ASSERT_TRUE(e2e::skipToEntryCycle(*kalmo)) << kalmo->terminal().dump();
  ASSERT_TRUE(kalmo->terminal().contains("COM1")) << kalmo->terminal().dump();

  kalmo->sendKeys("\eOP");  // F1: the long CQ keys the transmitter
  ASSERT_TRUE(e2e::waitUntil(*kalmo, [&] { return transmitting(e2e::recordedPortValues(port)); }))
      << "F1 never keyed the transmitter";
  if (failure.step == Step::kCommit) {
    kalmo->sendKeys("OH2ZZZ 123\r");
  } else {
    kalmo->sendKeys("\ex");
    ASSERT_TRUE(kalmo->waitForText("Are you sure ?  (Y/N)")) << kalmo->terminal().dump();
    kalmo->sendKeys("y");
  }

  EXPECT_EQ(kalmo->waitExit(), 1) << kalmo->terminal().dump();
  EXPECT_TRUE(kalmo->terminal().contains(failure.report)) << kalmo->terminal().dump();
  EXPECT_FALSE(kalmo->terminal().altScreen()) << "the terminal was not given back";
  EXPECT_TRUE(kalmo->terminal().cursorVisible());
  const std::vector<uint8_t> values = e2e::recordedPortValues(port);
  ASSERT_FALSE(values.empty());
  EXPECT_EQ(values.back() & (kDtr | kRts), 0) << "the lines were left at " << int(values.back());

  const std::string logAfter = contestDir.read("DEMO.LOG");
  EXPECT_EQ(logAfter.size(), log.size()) << "no torn record behind the log";
  EXPECT_TRUE(logAfter == log) << "the log on disk before, byte for byte";
  EXPECT_EQ(contestDir.read("DEMO.PAR"), parameters);
  for (const auto& entry : std::filesystem::directory_iterator(contest)) {
    const std::string name = entry.path().filename().string();
    EXPECT_TRUE(name == "DEMO.PAR" || name == "DEMO.LOG" || name == "FILLER" ||
                entry.is_directory())
        << name << " left behind";
  }
}

INSTANTIATE_TEST_SUITE_P(EveryMedium, WriteFailureTest, testing::ValuesIn(kWriteFailures),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
