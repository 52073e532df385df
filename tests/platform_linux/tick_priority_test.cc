// The scheduling the tick thread gets, read back from /proc: SCHED_FIFO set
// by itself as root; as an ordinary user without RealtimeKit normal priority
// (and the text that says so); as an ordinary user with RealtimeKit on a
// private system bus (dbus-daemon and rtkit-daemon started here) what the
// service grants. The timer slack, as the tick thread itself reads it, is
// 1 ns in every case.

#include <dbus/dbus.h>
#include <fcntl.h>
#include <grp.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>

#include "platform/linux/realtime_kit.h"
#include "platform/tick_source.h"
#include "support/fake_platform.h"

namespace {

constexpr uid_t kNobody = 65534;

// What a child process saw of its tick thread.
struct TickReport {
  int policy = -1;  // as /proc shows it: 0 SCHED_OTHER, 1 SCHED_FIFO
  long timerSlackNs = -1;
  platform::TickPriority priority = platform::TickPriority::kNotRunning;
  int granted = -1;  // what askRealtimeKit answered; -1: not asked
  char text[160] = {};
  char reason[200] = {};  // why RealtimeKit refused
};

// A number from the line of /proc/PID/task/TID/sched that starts with key.
long schedValue(pid_t tid, const std::string& key) {
  std::ifstream in("/proc/" + std::to_string(getpid()) + "/task/" + std::to_string(tid) + "/sched");
  std::string line;
  while (std::getline(in, line)) {
    if (line.rfind(key, 0) == 0) return std::stol(line.substr(line.find(':') + 1));
  }
  return -1;
}

// Runs a tick thread in a child process as user uid and reports on it.
TickReport ticksAs(uid_t uid) {
  int fds[2];
  if (pipe(fds) != 0) return {};
  const pid_t child = fork();
  if (child == 0) {
    close(fds[0]);
    if (uid != 0 && (setgroups(0, nullptr) != 0 || setgid(uid) != 0 || setuid(uid) != 0)) _exit(2);
    TickReport report;
    std::string reason;
    platform::ThreadTickSource ticks([&report, &reason](pid_t tid, int priority) {
      const platform::RealTimeGrant grant = platform::askRealtimeKit(tid, priority);
      reason = grant.reason;
      report.granted = grant.priority;
      return report.granted;
    });
    std::atomic<long> slack{-1};
    ticks.start([&slack](uint64_t) {
      slack = prctl(PR_GET_TIMERSLACK, 0, 0, 0, 0);
      return uint64_t{1};
    });
    while (slack < 0) std::this_thread::yield();
    report.policy = static_cast<int>(schedValue(ticks.threadId(), "policy"));
    std::snprintf(report.reason, sizeof report.reason, "%s", reason.c_str());
    report.timerSlackNs = slack;
    report.priority = ticks.priority();
    std::snprintf(report.text, sizeof report.text, "%s", ticks.schedulingText().c_str());
    ticks.stop();
    _exit(write(fds[1], &report, sizeof report) == sizeof report ? 0 : 3);
  }
  close(fds[1]);
  TickReport report;
  const bool whole = read(fds[0], &report, sizeof report) == sizeof report;
  close(fds[0]);
  int status = 0;
  waitpid(child, &status, 0);
  EXPECT_TRUE(whole && WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
  return report;
}

class TickPriorityTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (geteuid() != 0) GTEST_SKIP() << "needs root to run the ticks as root and as nobody";
    const char* old = std::getenv("DBUS_SYSTEM_BUS_ADDRESS");
    if (old != nullptr) savedAddress_ = old;
    hadAddress_ = old != nullptr;
  }
  void TearDown() override {
    if (hadAddress_) {
      setenv("DBUS_SYSTEM_BUS_ADDRESS", savedAddress_.c_str(), 1);
    } else {
      unsetenv("DBUS_SYSTEM_BUS_ADDRESS");
    }
  }

 private:
  bool hadAddress_ = false;
  std::string savedAddress_;
};

TEST_F(TickPriorityTest, AsRootTheThreadSetsFifoItself) {
  const TickReport report = ticksAs(0);
  EXPECT_EQ(report.policy, SCHED_FIFO);
  EXPECT_EQ(report.timerSlackNs, 0);  // the kernel gives real-time threads none
  EXPECT_EQ(report.priority, platform::TickPriority::kRealTime);
  EXPECT_EQ(report.granted, -1);  // RealtimeKit was not asked
  EXPECT_STREQ(report.text, "real-time priority 50");
}

TEST_F(TickPriorityTest, AnOrdinaryUserWithoutTheServiceRunsAtNormalPriority) {
  testing_support::TempDir dir;
  setenv("DBUS_SYSTEM_BUS_ADDRESS", ("unix:path=" + dir.path() + "/no-bus").c_str(), 1);
  const TickReport report = ticksAs(kNobody);
  EXPECT_EQ(report.policy, SCHED_OTHER);
  EXPECT_EQ(report.timerSlackNs, 1);
  EXPECT_EQ(report.granted, 0);
  EXPECT_EQ(report.priority, platform::TickPriority::kNormal);
  EXPECT_STREQ(report.text, "normal priority (the system refused real-time scheduling)");
}

// A system bus of the test's own, and RealtimeKit on it.
class PrivateRealtimeKit {
 public:
  explicit PrivateRealtimeKit(const std::string& dir) : socket_(dir + "/system_bus") {
    chmod(dir.c_str(), 0755);  // the socket is for the ordinary user too
    std::ofstream(dir + "/bus.conf")
        << "<!DOCTYPE busconfig PUBLIC \"-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN\"\n"
           " \"http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd\">\n"
           "<busconfig><type>system</type><listen>unix:path="
        << socket_
        << "</listen><auth>EXTERNAL</auth>"
           "<policy context=\"default\"><allow user=\"*\"/><allow own=\"*\"/>"
           "<allow send_destination=\"*\"/><allow receive_sender=\"*\"/></policy></busconfig>\n";
    address_ = "unix:path=" + socket_;
    bus_ = start({"dbus-daemon", "--config-file=" + dir + "/bus.conf", "--nofork", "--nopidfile"});
    if (!waitFor([&] { return access(socket_.c_str(), F_OK) == 0; })) return;
    setenv("DBUS_SYSTEM_BUS_ADDRESS", address_.c_str(), 1);
    // Its output goes nowhere: the daemon forbids itself to write files.
    kit_ = start({"/usr/libexec/rtkit-daemon", "--no-canary"});
    up_ = waitFor([&] { return serviceOnBus(); });
  }
  ~PrivateRealtimeKit() {
    for (pid_t pid : {kit_, bus_}) {
      if (pid <= 0) continue;
      kill(pid, SIGTERM);
      waitpid(pid, nullptr, 0);
    }
  }
  bool up() const { return up_; }

 private:
  static pid_t start(const std::vector<std::string>& argv) {
    const pid_t pid = fork();
    if (pid == 0) {
      const int null = open("/dev/null", O_RDWR);
      dup2(null, 0);
      dup2(null, 1);
      dup2(null, 2);
      std::vector<char*> args;
      for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
      args.push_back(nullptr);
      execvp(args[0], args.data());
      _exit(127);
    }
    return pid;
  }
  template <typename Ready>
  static bool waitFor(Ready ready) {
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!ready()) {
      if (std::chrono::steady_clock::now() > until) return false;
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return true;
  }
  bool serviceOnBus() const {
    DBusError error;
    dbus_error_init(&error);
    DBusConnection* bus = dbus_bus_get_private(DBUS_BUS_SYSTEM, &error);
    dbus_error_free(&error);
    if (bus == nullptr) return false;
    dbus_error_init(&error);
    const bool owned = dbus_bus_name_has_owner(bus, "org.freedesktop.RealtimeKit1", &error);
    dbus_error_free(&error);
    dbus_connection_close(bus);
    dbus_connection_unref(bus);
    return owned;
  }

  std::string socket_, address_;
  pid_t bus_ = -1, kit_ = -1;
  bool up_ = false;
};

TEST_F(TickPriorityTest, AnOrdinaryUserGetsWhatRealtimeKitGrants) {
  testing_support::TempDir dir;
  PrivateRealtimeKit kit(dir.path());
  ASSERT_TRUE(kit.up()) << "dbus-daemon or rtkit-daemon did not come up";
  const TickReport report = ticksAs(kNobody);
  EXPECT_EQ(report.timerSlackNs, 1);
  RecordProperty("granted", report.granted);
  RecordProperty("refused", report.reason);
  // The service grants at most its own maximum (20 unless configured), and
  // the thread's policy in /proc is what the answer says.
  if (report.granted > 0) {
    EXPECT_EQ(report.policy, SCHED_FIFO);
    EXPECT_EQ(report.priority, platform::TickPriority::kRealTime);
    EXPECT_EQ(std::string(report.text), "real-time priority " + std::to_string(report.granted));
  } else {
    EXPECT_EQ(report.policy, SCHED_OTHER);
    EXPECT_EQ(report.priority, platform::TickPriority::kNormal);
  }
}

}  // namespace
