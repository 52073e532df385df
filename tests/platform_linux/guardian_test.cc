// The guardian of a program that ends by any means. The program is a child
// of the test: it starts its guardian, takes a pseudo-terminal as its
// terminal and two recording ports (one for a serial port, one for a
// parallel one) as its keying ports, keys both, and then dies or ends as the
// case says. The test is the guardian's reaper, so it sees the guardian end.
#include "platform/linux/guardian.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <pty.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "platform/linux/crash_release.h"
#include "platform/linux/system_port_devices.h"
#include "support/fake_platform.h"

namespace platform {
namespace {

using testing_support::TempDir;
using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

constexpr std::string_view kGiveBack = "\x1b[<u\x1b[>4m<the terminal's own again>";

// The values of a recording port's file, in the order written.
std::vector<std::string> recorded(const std::string& file) {
  std::ifstream in(file);
  std::vector<std::string> values;
  std::string stamp, value;
  while (in >> stamp >> value) values.push_back(value);
  return values;
}

// Waits, at most five seconds, until holds().
bool eventually(const std::function<bool()>& holds) {
  const auto deadline = Clock::now() + 5s;
  while (!holds()) {
    if (Clock::now() > deadline) return false;
    std::this_thread::sleep_for(5ms);
  }
  return true;
}

// Ends the guardian as its reaper, at most five seconds; true when it ended.
bool reaped(pid_t guardian) {
  return eventually([&] { return waitpid(guardian, nullptr, WNOHANG) == guardian; });
}

// The program under test. It reports its guardian's process once all is
// taken, then waits for the test's word: 'q' ends it normally (the guardian
// stopped first), anything else, or nothing, lets it hang on.
class Program {
 public:
  explicit Program(const TempDir& dir) : dir_(dir) {
    prctl(PR_SET_CHILD_SUBREAPER, 1);
    winsize size{25, 80, 0, 0};
    EXPECT_EQ(openpty(&master_, &slave_, nullptr, nullptr, &size), 0);
    tcgetattr(slave_, &before_);
    int report[2], word[2];
    EXPECT_EQ(pipe(report), 0);
    EXPECT_EQ(pipe(word), 0);
    pid_ = fork();
    if (pid_ == 0) {
      close(report[0]);
      close(word[1]);
      run(report[1], word[0]);
    }
    close(report[1]);
    close(word[0]);
    word_ = word[1];
    EXPECT_EQ(read(report[0], &guardian_, sizeof guardian_),
              static_cast<ssize_t>(sizeof guardian_));
    close(report[0]);
  }
  ~Program() {
    if (pid_ > 0) {
      ::kill(pid_, SIGKILL);
      waitpid(pid_, nullptr, 0);
    }
    // Still there (or a zombie of the test's): reaped here.
    if (guardian_ > 0 && !guardianReaped_ && ::kill(guardian_, 0) == 0) reapGuardian();
    close(word_);
    close(master_);
    close(slave_);
  }

  pid_t guardian() const { return guardian_; }
  // True when the guardian ended within five seconds.
  bool reapGuardian() { return guardianReaped_ = reaped(guardian_); }
  // Ends the program with the signal and waits for it.
  void kill(int signo) {
    ::kill(pid_, signo);
    waitpid(pid_, nullptr, 0);
    pid_ = -1;
  }
  void quit() {
    EXPECT_EQ(write(word_, "q", 1), 1);
    int status = 0;
    waitpid(pid_, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    pid_ = -1;
  }
  // What the program's terminal has been sent, read for up to the time given.
  std::string terminalBytes(std::chrono::milliseconds time) {
    const auto deadline = Clock::now() + time;
    while (Clock::now() < deadline) {
      pollfd p{master_, POLLIN, 0};
      if (poll(&p, 1, 10) <= 0) continue;
      char buffer[256];
      ssize_t n = read(master_, buffer, sizeof buffer);
      if (n > 0) output_.append(buffer, static_cast<size_t>(n));
      if (output_.find(kGiveBack) != std::string::npos) break;
    }
    return output_;
  }
  termios terminalModes() const {
    termios modes{};
    tcgetattr(slave_, &modes);
    return modes;
  }
  const termios& modesBefore() const { return before_; }
  std::string serialRecord() const { return dir_.path() + "/COM1.REC"; }
  std::string parallelRecord() const { return dir_.path() + "/LPT1.REC"; }

 private:
  [[noreturn]] void run(int report, int word) {
    guardian::start();
    SystemPortDevices devices;
    std::string error;
    auto com = devices.open("record:" + serialRecord(), PortKind::kSerial, error);
    auto lpt = devices.open("record:" + parallelRecord(), PortKind::kParallel, error);
    if (!com || !lpt) _exit(3);
    com->write(0x03);  // DTR and RTS: keyed, transmitting
    lpt->write(0x01);  // key and PTT lines low: keyed, transmitting
    crash_release::watchTerminal(slave_, before_, kGiveBack);
    termios raw = before_;
    cfmakeraw(&raw);
    tcsetattr(slave_, TCSANOW, &raw);
    const pid_t g = guardian::process();
    if (write(report, &g, sizeof g) != sizeof g) _exit(3);
    char c = 0;
    if (read(word, &c, 1) == 1 && c == 'q') {
      // A normal end gives everything back itself, then stops the guardian.
      com.reset();
      lpt.reset();
      tcsetattr(slave_, TCSANOW, &before_);
      crash_release::forgetTerminal();
      guardian::stop();
      _exit(0);
    }
    for (;;) pause();
  }

  const TempDir& dir_;
  int master_ = -1, slave_ = -1;
  termios before_{};
  std::string output_;
  pid_t pid_ = -1;
  pid_t guardian_ = -1;
  bool guardianReaped_ = false;
  int word_ = -1;
};

// Every death the program cannot see coming, and the terminal's signals
// sent to the guardian before it (the guardian lives on through them).
struct Death {
  const char* name;
  int signo;
  std::vector<int> atTheGuardian;
};

void PrintTo(const Death& d, std::ostream* os) {
  *os << d.name;
}

class GuardianDeathTest : public testing::TestWithParam<Death> {};

TEST_P(GuardianDeathTest, ReleasesEveryLineAndGivesTheTerminalBack) {
  TempDir dir;
  Program program(dir);
  ASSERT_GT(program.guardian(), 0);
  ASSERT_EQ(recorded(program.serialRecord()).back(), "03");
  for (int signo : GetParam().atTheGuardian) ::kill(program.guardian(), signo);
  EXPECT_EQ(::kill(program.guardian(), 0), 0) << "the guardian ended before the program";
  program.kill(GetParam().signo);
  EXPECT_TRUE(program.reapGuardian()) << "the guardian did not end after the program";
  EXPECT_EQ(recorded(program.serialRecord()).back(), "00");
  EXPECT_EQ(recorded(program.parallelRecord()).back(), "0A");
  const std::string bytes = program.terminalBytes(2s);
  EXPECT_NE(bytes.find(kGiveBack), std::string::npos) << testing::PrintToString(bytes);
  const termios now = program.terminalModes();
  EXPECT_EQ(now.c_lflag, program.modesBefore().c_lflag);
  EXPECT_EQ(now.c_iflag, program.modesBefore().c_iflag);
  EXPECT_EQ(now.c_oflag, program.modesBefore().c_oflag);
}

INSTANTIATE_TEST_SUITE_P(Deaths, GuardianDeathTest,
                         testing::Values(Death{"Sigkill", SIGKILL, {}},
                                         Death{"Sigterm", SIGTERM, {}},
                                         Death{"SigkillAfterTheTerminalsSignals",
                                               SIGKILL,
                                               {SIGHUP, SIGINT, SIGQUIT, SIGTERM, SIGTSTP}}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(Guardian, ANormalEndStopsItTouchingNothing) {
  TempDir dir;
  Program program(dir);
  ASSERT_GT(program.guardian(), 0);
  program.quit();
  // The program waits for it to end.
  EXPECT_NE(::kill(program.guardian(), 0), 0);
  // The ports' own closing records no rest line of the guardian's, and the
  // terminal gets none of its bytes.
  EXPECT_EQ(recorded(program.serialRecord()), (std::vector<std::string>{"00", "03"}));
  EXPECT_EQ(recorded(program.parallelRecord()), (std::vector<std::string>{"00", "01"}));
  EXPECT_EQ(program.terminalBytes(200ms).find(kGiveBack), std::string::npos);
}

// A port given up is closed by the guardian too before forget returns, so
// the device is really closed (a serial port's lines drop with the last
// close, a second open of it is not refused). A pipe stands for the port:
// its reader sees the end only once every copy of the writer is closed. And
// the guardian holds nothing it was not given: not a file the program has
// open (the log), neither from before its start nor after.
TEST(Guardian, HoldsOnlyWhatItIsGivenAndForgetsAPortAtOnce) {
  prctl(PR_SET_CHILD_SUBREAPER, 1);
  TempDir dir;
  int port[2], report[2];
  ASSERT_EQ(pipe(port), 0);
  ASSERT_EQ(pipe(report), 0);
  const std::string log = dir.path() + "/DEMO.LOG";
  const pid_t pid = fork();
  if (pid == 0) {
    close(port[0]);
    close(report[0]);
    const int before = open(log.c_str(), O_RDWR | O_CREAT, 0644);
    guardian::start();
    const int after = open(log.c_str(), O_RDWR);
    crash_release::watch(port[1], crash_release::PortKind::kRecordedSerial);
    // A port forgotten at once: the guardian has taken every message before
    // it, the port's, and has set itself up.
    int other[2];
    if (pipe(other) != 0) _exit(3);
    crash_release::watch(other[0], crash_release::PortKind::kRecordedSerial);
    crash_release::forget(other[0]);
    const pid_t g = guardian::process();
    std::string fds;
    for (const auto& entry :
         std::filesystem::directory_iterator("/proc/" + std::to_string(g) + "/fd"))
      fds += std::filesystem::read_symlink(entry.path()).string() + "\n";
    crash_release::forget(port[1]);
    close(port[1]);
    if (write(report[1], &g, sizeof g) != sizeof g) _exit(3);
    const uint32_t length = static_cast<uint32_t>(fds.size());
    if (write(report[1], &length, sizeof length) != sizeof length) _exit(3);
    if (write(report[1], fds.data(), fds.size()) != static_cast<ssize_t>(fds.size())) _exit(3);
    close(before);
    close(after);
    pause();
    _exit(0);
  }
  close(port[1]);
  close(report[1]);
  pid_t g = -1;
  uint32_t length = 0;
  ASSERT_EQ(read(report[0], &g, sizeof g), static_cast<ssize_t>(sizeof g));
  ASSERT_EQ(read(report[0], &length, sizeof length), static_cast<ssize_t>(sizeof length));
  std::string fds(length, '\0');
  ASSERT_EQ(read(report[0], fds.data(), length), static_cast<ssize_t>(length));
  EXPECT_EQ(fds.find(log), std::string::npos) << fds;
  EXPECT_NE(fds.find("pipe:"), std::string::npos) << "the port was not handed over: " << fds;
  // The program still lives: only the guardian's copy can have been closed.
  pollfd p{port[0], POLLIN, 0};
  EXPECT_EQ(poll(&p, 1, 2000), 1);
  char byte;
  EXPECT_EQ(read(port[0], &byte, 1), 0) << "the guardian still holds the port";
  kill(pid, SIGKILL);
  waitpid(pid, nullptr, 0);
  EXPECT_TRUE(reaped(g));
  close(port[0]);
  close(report[0]);
}

}  // namespace
}  // namespace platform
