#include "platform/linux/terminal_keyboard.h"

#include <gtest/gtest.h>
#include <poll.h>
#include <pthread.h>
#include <unistd.h>

#include <chrono>
#include <condition_variable>
#include <csignal>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/linux/signals.h"
#include "platform/linux/system_clock.h"

namespace {

using platform::TerminalKeyboard;

// The keyboard reading from a pipe that the test writes into.
class TerminalKeyboardTest : public testing::Test {
 protected:
  TerminalKeyboardTest() {
    if (pipe(fds_) != 0) throw std::runtime_error("pipe");
    keyboard_ = std::make_unique<TerminalKeyboard>(
        fds_[0],
        [this] {
          ++idleCalls_;
          if (onIdle_) onIdle_();
        },
        TerminalKeyboard::Options{{{"\eOd", 0x73}}, false, [this] { ++kittyReplies_; }});
  }
  ~TerminalKeyboardTest() override {
    endGuard();
    keyboard_.reset();
    close(fds_[0]);
    if (fds_[1] >= 0) close(fds_[1]);
  }
  void type(std::string_view bytes) {
    ASSERT_EQ(write(fds_[1], bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
  }
  std::string read(size_t count) {
    std::string keys;
    while (keys.size() < count) keys.push_back(static_cast<char>(keyboard_->readKey()));
    return keys;
  }

  // Types "g" after a time unless endGuard comes first: a wait that should
  // have ended by itself ends then, with a key that tells.
  void guardAfter(std::chrono::milliseconds after) {
    guard_ = std::thread([this, deadline = std::chrono::steady_clock::now() + after] {
      std::unique_lock lock(guardMutex_);
      if (!guardEnd_.wait_until(lock, deadline, [this] { return guardEnded_; })) type("g");
    });
  }
  void endGuard() {
    {
      std::lock_guard lock(guardMutex_);
      guardEnded_ = true;
    }
    guardEnd_.notify_all();
    if (guard_.joinable()) guard_.join();
  }

  int fds_[2] = {-1, -1};
  int idleCalls_ = 0;
  std::function<void()> onIdle_;  // after counting the call
  int kittyReplies_ = 0;
  std::unique_ptr<TerminalKeyboard> keyboard_;
  std::thread guard_;
  std::mutex guardMutex_;
  std::condition_variable guardEnd_;
  bool guardEnded_ = false;
};

TEST_F(TerminalKeyboardTest, GivesThePcKeysOfWhatTheTerminalSent) {
  type("a\e[1;3P\xC3\xA4\eOd");
  EXPECT_EQ(read(6), std::string("a\0\x68\x84\0\x73", 6));
}

TEST_F(TerminalKeyboardTest, TheKittyProtocolsAnswerIsNoKeyAndReachesItsHook) {
  type("\e[?0u");
  type("z");
  EXPECT_EQ(keyboard_->readKey(), 'z');
  EXPECT_EQ(kittyReplies_, 1);
  type("\e[122;3u");  // Alt-z in the protocol's form
  EXPECT_EQ(read(2), std::string("\0\x2C", 2));
  EXPECT_EQ(kittyReplies_, 1);
}

TEST_F(TerminalKeyboardTest, ALoneEscIsTheEscKeyAfterTheEscapeTime) {
  type("\e");
  EXPECT_EQ(keyboard_->readKey(), 27);
  EXPECT_GE(idleCalls_, 1);  // the screen was shown while waiting
}

TEST_F(TerminalKeyboardTest, KeyPendingDoesNotWaitAndKeepsTheKey) {
  EXPECT_FALSE(keyboard_->keyPending());
  type("x");
  EXPECT_TRUE(keyboard_->keyPending());
  EXPECT_TRUE(keyboard_->keyPending());
  EXPECT_EQ(keyboard_->readKey(), 'x');
  EXPECT_FALSE(keyboard_->keyPending());
}

TEST_F(TerminalKeyboardTest, AVanishedTerminalEndsTheProgramAsAHangUp) {
  close(fds_[1]);
  fds_[1] = -1;
  try {
    keyboard_->readKey();
    FAIL() << "no exception";
  } catch (const platform::Interrupted& e) {
    EXPECT_EQ(e.signo, SIGHUP);
  }
}

TEST_F(TerminalKeyboardTest, AnEndingSignalInterruptsTheKeyWait) {
  platform::SignalHandlers handlers;
  raise(SIGTERM);
  try {
    keyboard_->readKey();
    FAIL() << "no exception";
  } catch (const platform::Interrupted& e) {
    EXPECT_EQ(e.signo, SIGTERM);
  }
  // Reported once: the next wait goes on.
  type("k");
  EXPECT_EQ(keyboard_->readKey(), 'k');
}

// Another thread wakes the wait from inside each of its idle calls, and the
// last call types a key: every wake ends the wait at once, where waits that
// ran to their slice would take kWakes slices at least.
TEST_F(TerminalKeyboardTest, AWakeFromAnotherThreadEndsTheWaitAtOnce) {
  constexpr int kWakes = 20;
  onIdle_ = [this] {
    if (idleCalls_ > kWakes) return type("w");
    std::thread([this] { keyboard_->wake(); }).join();
  };
  const auto start = std::chrono::steady_clock::now();
  EXPECT_EQ(keyboard_->readKey(), 'w');
  EXPECT_EQ(idleCalls_, kWakes + 1);
  EXPECT_LT(std::chrono::steady_clock::now() - start, kWakes / 2 * TerminalKeyboard::kSlice);
}

TEST_F(TerminalKeyboardTest, WakesAreTakenOnceAndTheWaitDoesNotSpin) {
  for (int i = 0; i < 3; ++i) keyboard_->wake();
  // 300 ms of waiting: six slices, and one turn for all three wakes.
  std::thread typist([this] {
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    type("s");
  });
  EXPECT_EQ(keyboard_->readKey(), 's');
  typist.join();
  EXPECT_GE(idleCalls_, 2);
  EXPECT_LE(idleCalls_, 12);

  // A wake that a look for a key took is seen at the next look.
  keyboard_->wake();
  const int before = idleCalls_;
  keyboard_->keyPending();
  keyboard_->keyPending();
  EXPECT_GE(idleCalls_, before + 1);
}

// With nothing to do the key wait sleeps: no turn of the idle hook comes
// without a key, a wake, a resize or a time it asked for.
TEST_F(TerminalKeyboardTest, TheWaitSleepsUntilThereIsSomethingToDo) {
  std::thread typist([this] {
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    type("s");
  });
  EXPECT_EQ(keyboard_->readKey(), 's');
  typist.join();
  EXPECT_EQ(idleCalls_, 1);  // the one before the wait, which shows the screen
}

// The hook's next turn comes at the time it asked for, the earliest of its
// asks counting; a wait that slept through it would end only with the key
// a guard types much later.
TEST_F(TerminalKeyboardTest, TheIdleHookRunsAgainAtTheTimeItAskedFor) {
  constexpr int kTurns = 5;
  std::vector<std::chrono::steady_clock::time_point> asked, turns;
  onIdle_ = [&] {
    const auto now = std::chrono::steady_clock::now();
    turns.push_back(now);
    if (idleCalls_ == kTurns) return type("t");
    asked.push_back(now + std::chrono::milliseconds(20));
    keyboard_->wakeBy(now + std::chrono::hours(1));
    keyboard_->wakeBy(asked.back());
    keyboard_->wakeBy(now + std::chrono::seconds(30));
  };
  guardAfter(std::chrono::milliseconds(5000));
  EXPECT_EQ(keyboard_->readKey(), 't');
  endGuard();
  ASSERT_EQ(turns.size(), static_cast<size_t>(kTurns));
  for (size_t i = 0; i + 1 < turns.size(); ++i) EXPECT_GE(turns[i + 1], asked[i]) << i;
}

// An F12 prefix whose key never comes is given up after its time with no
// other wake-up, and its notice reaches the idle hook's next turn.
TEST_F(TerminalKeyboardTest, AnUnfinishedPrefixIsGivenUpWithNothingElseToWakeTheWait) {
  std::string notice;
  onIdle_ = [&] {
    if (notice.empty()) notice = keyboard_->takeKeyNotice();
    if (!notice.empty()) type("n");
  };
  guardAfter(std::chrono::milliseconds(10000));
  type("\e[24~");
  EXPECT_EQ(keyboard_->readKey(), 'n');
  endGuard();
  EXPECT_NE(notice.find("NOT FINISHED"), std::string::npos) << notice;
}

// A resize of the terminal wakes the wait for the screen to be drawn at the
// new size; the signal itself reaches no thread but through the wait, so a
// storm of them interrupts no other thread's sleep.
TEST_F(TerminalKeyboardTest, AResizeWakesTheWaitAndInterruptsNoOtherThread) {
  platform::SignalHandlers handlers;
  bool blockedInAThread = false;
  std::thread([&] {
    sigset_t mask;
    pthread_sigmask(SIG_BLOCK, nullptr, &mask);
    blockedInAThread = sigismember(&mask, SIGWINCH) == 1;
  }).join();
  EXPECT_TRUE(blockedInAThread);
  constexpr int kResizes = 50;
  onIdle_ = [&] {
    if (idleCalls_ == 1) {
      for (int i = 0; i < kResizes; ++i) kill(getpid(), SIGWINCH);
      return;
    }
    // The resizes were taken, all of them in as few turns as they came in.
    type("r");
  };
  guardAfter(std::chrono::milliseconds(5000));
  EXPECT_EQ(keyboard_->readKey(), 'r');
  endGuard();
  EXPECT_EQ(idleCalls_, 2);
  // Nothing is left to wake the next wait.
  sigset_t pending;
  sigpending(&pending);
  EXPECT_EQ(sigismember(&pending, SIGWINCH), 0);
}

TEST(SystemClock, ADelayKeepsTheScreenShownAndEndsOnASignal) {
  int idleCalls = 0;
  platform::SystemClock clock([&] { ++idleCalls; });
  clock.delayMs(120);
  // Waits of at most 50 ms between the calls: at least three for 120 ms.
  EXPECT_GE(idleCalls, 3);

  platform::SignalHandlers handlers;
  raise(SIGHUP);
  EXPECT_THROW(clock.delayMs(60000), platform::Interrupted);
}

TEST(SystemClock, SettingTheTimeGivesExactlyThatTime) {
  platform::SystemClock clock(nullptr);
  ASSERT_TRUE(clock.setTime(23, 59, 0, 0));
  platform::DateTime t = clock.now();
  EXPECT_EQ(t.hour, 23);
  EXPECT_EQ(t.minute, 59);
  EXPECT_FALSE(clock.setTime(24, 0, 0, 0));
  EXPECT_EQ(clock.now().hour, 23);  // a refused setting changes nothing
}

}  // namespace
