// The real tick thread keys at 44 WPM while the main side appends, replaces
// and aborts thousands of times. Every character queued must be sent once or
// be taken away by a replace or an abort, never sent twice and never lost.
// Built with KALMO_SANITIZE=thread this is the race check of the keyer.

#include <gtest/gtest.h>

#include <chrono>
#include <random>
#include <thread>

#include "keyer/keyer.h"
#include "support/fake_keyer_inputs.h"
#include "support/fake_platform.h"

namespace {

TEST(KeyerStress, EveryQueuedCharacterIsSentOnceOrTakenAway) {
  testing_support::FakePlatform fake;
  platform::ThreadTickSource ticks;
  testing_support::FakeKeyerInputs inputs;  // on CW
  kalmo::Keyer keyer(fake.speaker, fake.capsLock, ticks, inputs);
  keyer.installProfile(&kalmo::kSerialProfile,
                       std::make_unique<testing_support::SimulatedRegister>(), "COM1");
  {
    kalmo::Keyer::TicksHeld held(keyer);
    held->cwSpeed = 44;
    keyer.setSpeedHeld(44);
  }

  // What must come out: every character that went into the buffer, less
  // what a replace or an abort took away. The buffer is always its tail.
  std::string expected;
  std::string sent;
  const std::string alphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789/";
  size_t next = 0;
  auto nextText = [&](size_t length) {
    std::string text;
    for (size_t i = 0; i < length; ++i) text += alphabet[next++ % alphabet.size()];
    return text;
  };
  auto harvest = [&](kalmo::KeyerState& state) {
    sent += state.sentText;
    state.sentText.clear();
  };

  std::mt19937 random(20261222);
  keyer.startTicks();
  // First a storm of every kind of change, every few ticks' worth of time;
  // then mostly appends, with a replace or an abort now and then, so that
  // whole characters go out between them.
  struct Phase {
    int ops;
    int appendPerMille, replacePerMille;  // the rest are aborts
    int maxSleepUs;
  };
  int replaces = 0, aborts = 0;
  for (const Phase& phase : {Phase{6000, 400, 300, 200}, Phase{6000, 999, 0, 1000}}) {
    for (int op = 0; op < phase.ops; ++op) {
      {
        kalmo::Keyer::TicksHeld held(keyer);
        harvest(*held);
        ASSERT_TRUE(expected.ends_with(held->sendBuffer)) << "op " << op;
        const int kind = static_cast<int>(random() % 1000);
        if (kind < phase.appendPerMille) {
          const size_t before = held->sendBuffer.size();
          keyer.appendToSendBufferHeld(nextText(1 + random() % 6));
          expected += held->sendBuffer.substr(before);
        } else if (kind < phase.appendPerMille + phase.replacePerMille) {
          expected.resize(expected.size() - held->sendBuffer.size());
          const std::string text = nextText(1 + random() % 4);
          keyer.replaceSendBufferHeld(text);
          expected += text;
          ++replaces;
        } else {
          expected.resize(expected.size() - held->sendBuffer.size());
          keyer.abortSendingHeld();
          ++aborts;
        }
      }
      std::this_thread::sleep_for(std::chrono::microseconds(random() % phase.maxSleepUs));
    }
  }
  EXPECT_GT(replaces, 1000);
  EXPECT_GT(aborts, 1000);
  {
    // Let what is left run out, shortly.
    kalmo::Keyer::TicksHeld held(keyer);
    harvest(*held);
    expected.resize(expected.size() - held->sendBuffer.size());
    keyer.replaceSendBufferHeld("EE");
    expected += "EE";
  }
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  while (keyer.sending() && std::chrono::steady_clock::now() < deadline) {
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  keyer.stopTicks();
  harvest(*kalmo::Keyer::TicksHeld(keyer));

  EXPECT_FALSE(keyer.sending());
  EXPECT_EQ(sent, expected);
  EXPECT_GT(sent.size(), 5u);
}

}  // namespace
