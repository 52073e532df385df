#include "platform/linux/terminal_keyboard.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <functional>
#include <thread>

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

  int fds_[2] = {-1, -1};
  int idleCalls_ = 0;
  std::function<void()> onIdle_;  // after counting the call
  int kittyReplies_ = 0;
  std::unique_ptr<TerminalKeyboard> keyboard_;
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
