// The sidetone's stream on a real sound server: a private PulseAudio server
// started here with a null sink (it plays in real time and throws the
// samples away), reached through ALSA's pulse plug-in as the default device.
// The stream sleeps after a few seconds without a tone and plays again at
// the next prepare; the sound system's threads never run at the tick
// thread's real-time priority.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <pthread.h>
#include <sched.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "platform/linux/sound_speaker.h"
#include "support/fake_platform.h"

namespace {

using namespace std::chrono_literals;

template <typename Ready>
bool waitFor(Ready ready, std::chrono::milliseconds patience) {
  const auto until = std::chrono::steady_clock::now() + patience;
  while (!ready()) {
    if (std::chrono::steady_clock::now() > until) return false;
    std::this_thread::sleep_for(10ms);
  }
  return true;
}

// The sound server, in the test's directory, and the environment that makes
// it ALSA's default device for this process.
class PrivateSoundServer {
 public:
  explicit PrivateSoundServer(const std::string& dir) {
    const std::string socket = dir + "/native";
    pid_ = fork();
    if (pid_ == 0) {
      const int null = open("/dev/null", O_RDWR);
      dup2(null, 0);
      dup2(null, 1);
      dup2(null, 2);
      setenv("HOME", dir.c_str(), 1);
      setenv("XDG_RUNTIME_DIR", dir.c_str(), 1);
      setenv("XDG_CONFIG_HOME", dir.c_str(), 1);
      const std::string protocol = "module-native-protocol-unix auth-anonymous=1 socket=" + socket;
      execlp("pulseaudio", "pulseaudio", "-n", "--daemonize=no", "--exit-idle-time=-1",
             "--use-pid-file=no", "--load=module-null-sink sink_name=null rate=48000",
             ("--load=" + protocol).c_str(), static_cast<char*>(nullptr));
      _exit(127);
    }
    std::ofstream(dir + "/asoundrc")
        << "pcm.!default { type pulse }\nctl.!default { type pulse }\n";
    setenv("PULSE_SERVER", ("unix:" + socket).c_str(), 1);
    setenv("ALSA_CONFIG_PATH", ("/usr/share/alsa/alsa.conf:" + dir + "/asoundrc").c_str(), 1);
    up_ = waitFor([&] { return std::filesystem::exists(socket); }, 10s);
  }
  ~PrivateSoundServer() {
    unsetenv("PULSE_SERVER");
    unsetenv("ALSA_CONFIG_PATH");
    if (pid_ <= 0) return;
    kill(pid_, SIGTERM);
    waitpid(pid_, nullptr, 0);
  }
  bool up() const { return up_; }

 private:
  pid_t pid_ = -1;
  bool up_ = false;
};

class SoundStreamTest : public ::testing::Test {
 protected:
  void SetUp() override {
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
    // The sound system's plug-ins keep what the checkers report.
    GTEST_SKIP() << "the sound system under a sanitizer";
#endif
    server_ = std::make_unique<PrivateSoundServer>(dir_.path());
    ASSERT_TRUE(server_->up()) << "the sound server did not start";
    config_.set("sound.stderr-log", "none");
  }

  testing_support::TempDir dir_;
  std::unique_ptr<PrivateSoundServer> server_;
  platform::Config config_;
};

TEST_F(SoundStreamTest, SleepsWithoutAToneAndPlaysAgainAtAPrepare) {
  platform::SoundSpeaker speaker(config_);
  speaker.prepare();  // a message queued: the device opens before any tone
  speaker.finishOpening();
  ASSERT_TRUE(speaker.streaming()) << speaker.description();
  EXPECT_EQ(speaker.soundMadeNs(), 0);
  speaker.toneOn(600);
  ASSERT_TRUE(waitFor([&] { return speaker.soundMadeNs() != 0; }, 5s));
  speaker.toneOff();
  const auto off = std::chrono::steady_clock::now();
  ASSERT_TRUE(
      waitFor([&] { return !speaker.streaming(); }, platform::SoundSpeaker::kIdleStop + 10s));
  EXPECT_GE(std::chrono::steady_clock::now() - off, platform::SoundSpeaker::kIdleStop);

  const int64_t firstTone = speaker.soundMadeNs();
  speaker.prepare();
  ASSERT_TRUE(waitFor([&] { return speaker.streaming(); }, 5s));
  speaker.toneOn(600);
  EXPECT_TRUE(waitFor([&] { return speaker.soundMadeNs() != firstTone; }, 5s));
  speaker.toneOff();
}

TEST_F(SoundStreamTest, AKeyHeldDownKeepsTheStreamPlaying) {
  platform::SoundSpeaker speaker(config_);
  speaker.toneOn(600);
  speaker.finishOpening();
  ASSERT_TRUE(speaker.streaming()) << speaker.description();
  std::this_thread::sleep_for(platform::SoundSpeaker::kIdleStop + 500ms);
  EXPECT_TRUE(speaker.streaming());
  speaker.toneOff();
}

// The scheduling policy of each thread of this process, from /proc.
std::vector<std::pair<pid_t, int>> threadPolicies() {
  std::vector<std::pair<pid_t, int>> policies;
  for (const auto& task : std::filesystem::directory_iterator("/proc/self/task")) {
    std::ifstream in(task.path() / "sched");
    std::string line;
    while (std::getline(in, line)) {
      if (line.rfind("policy", 0) == 0) {
        policies.emplace_back(std::stoi(task.path().filename().string()),
                              std::stoi(line.substr(line.find(':') + 1)));
      }
    }
  }
  return policies;
}

TEST_F(SoundStreamTest, TheSoundThreadsDoNotInheritTheTicksRealTime) {
  if (geteuid() != 0) GTEST_SKIP() << "needs root for SCHED_FIFO";
  platform::SoundSpeaker speaker(config_);
  pid_t tickThread = 0;
  // The first tone comes from a real-time thread, as from the tick thread.
  std::thread ticks([&] {
    sched_param fifo{};
    fifo.sched_priority = 50;
    ASSERT_EQ(pthread_setschedparam(pthread_self(), SCHED_FIFO, &fifo), 0);
    tickThread = gettid();
    speaker.toneOn(600);
  });
  ticks.join();
  speaker.finishOpening();
  ASSERT_TRUE(speaker.streaming()) << speaker.description();
  ASSERT_TRUE(waitFor([&] { return speaker.soundMadeNs() != 0; }, 5s));
  const auto policies = threadPolicies();
  EXPECT_GT(policies.size(), 2u);  // the speaker's thread and the sound system's
  for (const auto& [tid, policy] : policies) {
    EXPECT_NE(policy, SCHED_FIFO) << "thread " << tid
                                  << (tid == speaker.threadId() ? " (the speaker's)" : "");
  }
  speaker.toneOff();
}

}  // namespace
