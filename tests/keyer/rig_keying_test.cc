// Keying through the radio: the text goes to the radio's keyer a character
// ahead of the keyer, in pieces of one character and the blanks before it,
// with the same timing as on a line and no sidetone of its own.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "keyer/keyer.h"
#include "keyer/keying_port.h"
#include "keyer_fixture.h"
#include "support/fake_rig.h"

namespace {

using kalmo::kSerialProfile;
using Strings = std::vector<std::string>;

class RigKeyingTest : public keyer_test::KeyerFixture {
 protected:
  void keyThroughTheRig() {
    keyer.connectRig(&rig, false);
    reg_ = nullptr;  // a port's register goes with the port
    ASSERT_TRUE(keyer.installRigKeying());
    rig.keyer.clear();  // the speed it was given on the way in
  }
  // Ticks until the buffer is empty; how many it took.
  int ticksToSend(const std::string& text) {
    send(text);
    int before = tick_;
    keyerTicksUntilIdle();
    return tick_ - before - 1;
  }
  testing_support::FakeRig rig;
};

TEST_F(RigKeyingTest, TheTextGoesToTheRadioAsItIsReachedAndTakesItsKeyedTime) {
  useProfile(kSerialProfile);
  const int onTheLine = ticksToSend("CQ TEST SM5ABC");
  fake.speaker.events.clear();
  keyThroughTheRig();
  EXPECT_EQ(keyer.keyingPortName(), "RIG");
  EXPECT_EQ(ticksToSend("CQ TEST SM5ABC"), onTheLine);
  EXPECT_EQ(rig.keyer,
            (Strings{"morse C", "morse Q", "morse  T", "morse E", "morse S", "morse T", "morse  S",
                     "morse M", "morse 5", "morse A", "morse B", "morse C"}));
  EXPECT_EQ(keyer.sentText(), "CQTESTSM5ABCCQTESTSM5ABC");  // collected as on the line
  for (const testing_support::ToneEvent& e : fake.speaker.events)
    EXPECT_EQ(e.hz, 0);           // never a tone: the sidetone is the radio's
  EXPECT_TRUE(rig.ptts.empty());  // and so is its break-in
}

// With a PTT lead or tail, keyed through the radio: CAT PTT goes on the
// lead before the first piece reaches the radio and off the tail after the
// sending ends; the text keeps its ticks. Without either, the radio's own
// break-in switches it, and kalmo sends no PTT.
TEST_F(RigKeyingTest, APttLeadAndTailGoByCatAroundThePieces) {
  struct Case {
    int leadMs, tailMs;
    int leadTicks, tailTicks;  // keyer ticks of about 5.49 ms, rounded up
  };
  keyThroughTheRig();
  int textTicks = 0;  // from the first piece to the last tick with text, without PTT
  for (const Case& c :
       {Case{0, 0, 0, 0}, Case{50, 20, 10, 4}, Case{0, 100, 0, 19}, Case{10, 0, 2, 0}}) {
    SCOPED_TRACE(testing::Message() << c.leadMs << " ms lead, " << c.tailMs << " ms tail");
    keyer.setPttTiming(c.leadMs, c.tailMs);
    rig.ptts.clear();
    rig.keyer.clear();
    send("EE");
    int pttOn = 0, firstPiece = 0, lastText = 0, pttOff = 0;
    for (int t = 1; t < 1000; ++t) {
      keyerTicks(1);
      if (pttOn == 0 && !rig.ptts.empty()) pttOn = t;
      if (firstPiece == 0 && !rig.keyer.empty()) firstPiece = t;
      if (keyer.sending()) lastText = t;
      if (pttOff == 0 && rig.ptts.size() > 1) pttOff = t;
    }
    if (c.leadMs == 0 && c.tailMs == 0) {
      EXPECT_TRUE(rig.ptts.empty());
      textTicks = lastText - firstPiece;
      continue;
    }
    EXPECT_EQ(rig.ptts, (std::vector<bool>{true, false}));
    EXPECT_EQ(firstPiece - pttOn, c.leadTicks);
    // The tick that finds the buffer empty starts the tail, as on a line.
    EXPECT_EQ(pttOff - lastText, c.tailTicks + 2);
    EXPECT_EQ(lastText - firstPiece, textTicks);
  }
  // Another port while the tail runs: the radio's PTT is released.
  keyer.setPttTiming(0, 100);
  rig.ptts.clear();
  send("E");
  while (keyer.sending()) keyerTicks(1);
  ASSERT_EQ(rig.ptts, std::vector<bool>{true});
  useProfile(kSerialProfile);
  EXPECT_EQ(rig.ptts, (std::vector<bool>{true, false}));
}

TEST_F(RigKeyingTest, MacrosAreExpandedAndSpeedChangesFallBetweenTheRuns) {
  keyThroughTheRig();
  inputs.call = "SM5ABC";
  inputs.cwAccelSpeed = 8;
  keyer.setSpeed(22);
  rig.keyer.clear();
  ticksToSend("%1 +5NN-  TU");
  EXPECT_EQ(rig.keyer, (Strings{"morse S", "morse M", "morse 5", "morse A", "morse B", "morse C",
                                "morse  ", "speed 30", "morse 5", "morse N", "morse N", "speed 22",
                                "morse   T", "morse U"}));
}

// The radio holds the character being sent and the next, never more: a
// stop leaves it little to drop, and it never waits for a character.
TEST_F(RigKeyingTest, TheRadioIsGivenTheNextCharacterWhileItSendsOne) {
  keyThroughTheRig();
  send("CQ TEST DE SM5ABC");
  auto given = [&] {
    size_t n = 0;
    for (const std::string& k : rig.keyer)
      n += std::count_if(k.begin() + 6, k.end(), [](char c) { return c != ' '; });
    return n;
  };
  size_t mostAhead = 0;
  while (keyer.sending()) {
    keyerTicks(1);
    const size_t done = keyer.sentText().size();
    ASSERT_GE(given(), std::min<size_t>(done + 1, 14)) << "the radio waits for a character";
    mostAhead = std::max(mostAhead, given() - done);
  }
  EXPECT_EQ(mostAhead, kalmo::kRigLookahead);
}

TEST_F(RigKeyingTest, AbortAndReplaceStopTheRadio) {
  keyThroughTheRig();
  send("CQ TEST");
  keyerTicks(5);
  keyer.abortSending();
  EXPECT_EQ(rig.keyer, (Strings{"morse C", "morse Q", "stop"}));  // the rest never went
  EXPECT_FALSE(keyer.sending());

  rig.keyer.clear();
  send("QRZ");
  keyerTicks(3);
  keyer.replaceSendBuffer("TU");
  keyerTicksUntilIdle();
  EXPECT_EQ(rig.keyer, (Strings{"morse Q", "morse R", "stop", "morse T", "morse U"}));

  rig.keyer.clear();
  keyer.abortSending();  // nothing was being sent: nothing to stop
  EXPECT_TRUE(rig.keyer.empty());
}

TEST_F(RigKeyingTest, WithoutARadioThereIsNoRigKeying) {
  useProfile(kSerialProfile);
  EXPECT_FALSE(keyer.installRigKeying());
  EXPECT_EQ(keyer.keyingPortName(), "COM1");
}

TEST_F(RigKeyingTest, APortTakenAgainEndsTheRigKeying) {
  keyThroughTheRig();
  useProfile(kSerialProfile);
  send("E");
  keyerTicksUntilIdle();
  EXPECT_EQ(lengths(), std::vector<int>{9});
  EXPECT_TRUE(rig.keyer.empty());
}

TEST_F(RigKeyingTest, TheRigChoiceAtStartUpAndByCommand) {
  keyer.connectRig(&rig, false);
  kalmo::KeyingPortChoice start = kalmo::setUpKeyingPort(keyer, fake.ports, fake.portDevices, 1, 1);
  EXPECT_EQ(start.name, "RIG");
  useProfile(kSerialProfile);
  reg_ = nullptr;  // the port is given up: its register goes
  std::optional<kalmo::KeyingPortChoice> chosen = kalmo::selectRigKeying(keyer, 1);
  ASSERT_TRUE(chosen.has_value());
  EXPECT_EQ(chosen->keyingPort, 1);
  EXPECT_EQ(keyer.keyingPortName(), "RIG");

  keyer.connectRig(nullptr, false);
  EXPECT_EQ(kalmo::selectRigKeying(keyer, 1), std::nullopt);
  EXPECT_EQ(kalmo::setUpKeyingPort(keyer, fake.ports, fake.portDevices, 1, 1).name, "");
}

}  // namespace
