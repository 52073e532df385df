// The element timing of the keyer, traced on a simulated register tick by tick.

#include <gtest/gtest.h>

#include "keyer/keyer.h"
#include "keyer_fixture.h"

namespace {

using kalmo::kParallelProfile;
using kalmo::kSerialProfile;
using keyer_test::KeyRun;

class KeyerEngineTest : public keyer_test::KeyerFixture,
                        public ::testing::WithParamInterface<const kalmo::KeyingProfile*> {
 protected:
  void SetUp() override { useProfile(*GetParam(), GetParam() == &kParallelProfile ? 0x0B : 0); }
};

TEST_P(KeyerEngineTest, SingleEAt22WpmTickByTick) {
  send("E");
  keyerTicks(40);
  EXPECT_TRUE(pttOnAfter(1));
  for (int t = 1; t <= 9; ++t) EXPECT_TRUE(keyDownAfter(t)) << "tick " << t;
  EXPECT_FALSE(keyDownAfter(10));
  for (int t = 11; t <= 39; ++t) {
    EXPECT_FALSE(keyDownAfter(t)) << "tick " << t;
    EXPECT_TRUE(pttOnAfter(t)) << "tick " << t;
  }
  EXPECT_FALSE(pttOnAfter(40));
  EXPECT_FALSE(logger.keyer.sending());
  EXPECT_EQ(lengths(), std::vector<int>{9});
}

TEST_P(KeyerEngineTest, TheCharacterEndsOnTick39) {
  send("E");
  keyerTicks(38);
  EXPECT_TRUE(logger.keyer.sending());
  keyerTicks(1);
  EXPECT_FALSE(logger.keyer.sending());
  EXPECT_EQ(logger.keyer.sentText(), "E");
}

struct SpacingCase {
  const char* text;
  std::vector<int> lengths;
  std::vector<int> gaps;
};

class KeyerSpacingTest : public keyer_test::KeyerFixture,
                         public ::testing::WithParamInterface<SpacingCase> {};

TEST_P(KeyerSpacingTest, KeyDownAndUpTicks) {
  useProfile(kSerialProfile);
  send(GetParam().text);
  keyerTicksUntilIdle();
  EXPECT_EQ(lengths(), GetParam().lengths);
  EXPECT_EQ(gaps(), GetParam().gaps);
  EXPECT_FALSE(pttOn());
}

INSTANTIATE_TEST_SUITE_P(At22Wpm, KeyerSpacingTest,
                         ::testing::Values(SpacingCase{"EE", {9, 9}, {30}},
                                           SpacingCase{"E E", {9, 9}, {38}},
                                           SpacingCase{"=", {27, 9, 9, 9, 27}, {8, 8, 8, 8}},
                                           SpacingCase{"e", {9}, {}},
                                           SpacingCase{"?", {9, 9, 27, 27, 9, 9}, {8, 8, 8, 8, 8}},
                                           SpacingCase{"/", {27, 9, 9, 27, 9}, {8, 8, 8, 8}}));

TEST_P(KeyerEngineTest, FullStopAndCommaCostOneSilentTickEach) {
  send(".,E");
  keyerTicks(2);
  EXPECT_TRUE(pttOnAfter(1));
  EXPECT_FALSE(keyDownAfter(1));
  EXPECT_FALSE(keyDownAfter(2));
  EXPECT_TRUE(fake.speaker.events.empty());
  EXPECT_EQ(logger.keyer.snapshot().sendBuffer, "E");
  keyerTicks(1);
  EXPECT_TRUE(keyDownAfter(3));
  EXPECT_EQ(logger.keyer.sentText(), "");
}

TEST_P(KeyerEngineTest, AbortInADashRaisesTheKeyAtOnceAndPttOnTheNextTick) {
  send("T");
  keyerTicks(5);
  ASSERT_TRUE(keyDown());
  ASSERT_TRUE(pttOn());
  logger.keyer.abortSending();
  EXPECT_FALSE(keyDown());
  EXPECT_TRUE(pttOn());
  EXPECT_EQ(fake.speaker.events.back(), testing_support::ToneEvent{0});
  keyerTicks(1);
  EXPECT_FALSE(pttOn());
  EXPECT_FALSE(keyDown());
  kalmo::KeyerState state = logger.keyer.snapshot();
  EXPECT_EQ(state.elementStep, 0);
  EXPECT_EQ(state.elementTick, 0);
  EXPECT_TRUE(state.cqLoopHeld);
}

TEST_P(KeyerEngineTest, AReplaceInADashStartsTheNewTextOnItsFirstElement) {
  send("T");
  keyerTicks(5);
  ASSERT_TRUE(keyDown());
  logger.keyer.replaceSendBuffer(" E");
  EXPECT_FALSE(keyDown());
  EXPECT_EQ(fake.speaker.events.back(), testing_support::ToneEvent{0});
  keyerTicksUntilIdle();
  // The space's pause and the E's dot in full, none of the dash's ticks.
  EXPECT_EQ(lengths(), (std::vector<int>{5, 9}));
  EXPECT_EQ(gaps(), std::vector<int>{8});
  EXPECT_EQ(logger.keyer.sentText(), "E");
}

TEST_P(KeyerEngineTest, PttIsNeverTouchedByTheKeyerOnSsb) {
  logger.desk.currentMode = kalmo::Mode::kSsb;
  const bool pttBefore = pttOn();
  send("TEST");
  keyerTicksUntilIdle();
  EXPECT_FALSE(lengths().empty());
  for (uint8_t value : trace_) EXPECT_EQ(pttOnIn(value), pttBefore);
}

TEST_P(KeyerEngineTest, CapsLockSwitchesPttOnSsbWithinOneClockTick) {
  logger.desk.currentMode = kalmo::Mode::kSsb;
  fake.capsLock.state = true;
  for (int i = 0; i < 11 && !pttOn(); ++i) logger.keyer.timerTick(logger);
  EXPECT_TRUE(pttOn());
  fake.capsLock.state = false;
  for (int i = 0; i < 11 && pttOn(); ++i) logger.keyer.timerTick(logger);
  EXPECT_FALSE(pttOn());
}

TEST_P(KeyerEngineTest, OnCwCapsLockLeavesPtt) {
  fake.capsLock.state = true;
  for (int i = 0; i < 11; ++i) logger.keyer.userTimerTick(logger);
  EXPECT_FALSE(pttOn());
}

INSTANTIATE_TEST_SUITE_P(BothProfiles, KeyerEngineTest,
                         ::testing::Values(&kSerialProfile, &kParallelProfile));

class KeyerTest : public keyer_test::KeyerFixture {};

TEST_F(KeyerTest, SetSpeedTiming) {
  struct Case {
    uint8_t wpm;
    uint16_t dot, dash, gap;
  };
  for (const Case& c : {Case{22, 9, 27, 6}, Case{44, 4, 13, 3}, Case{10, 20, 60, 14},
                        Case{30, 6, 20, 5}, Case{0, 200, 600, 140}, Case{255, 0, 2, 1}}) {
    logger.keyer.setSpeed(c.wpm);
    kalmo::KeyerState s = logger.keyer.snapshot();
    EXPECT_EQ(s.dotTicks, c.dot) << int(c.wpm);
    EXPECT_EQ(s.dashTicks, c.dash) << int(c.wpm);
    EXPECT_EQ(s.gapTicks, c.gap) << int(c.wpm);
  }
}

TEST_F(KeyerTest, SetSpeedKeepsAnAbsurdSpaceRatioInRange) {
  logger.keyer.holdTicks()->dotSpaceRatio = 1e300;
  logger.keyer.setSpeed(22);
  EXPECT_EQ(logger.keyer.snapshot().gapTicks, 65535);
  logger.keyer.holdTicks()->dotSpaceRatio = -3;
  logger.keyer.setSpeed(22);
  EXPECT_EQ(logger.keyer.snapshot().gapTicks, 0);
}

TEST_F(KeyerTest, LowerCaseIsSentButNotCollected) {
  useProfile(kSerialProfile);
  send("e");
  keyerTicksUntilIdle();
  EXPECT_EQ(lengths(), std::vector<int>{9});
  EXPECT_EQ(logger.keyer.sentText(), "");
  send("K1A/P");
  keyerTicksUntilIdle();
  EXPECT_EQ(logger.keyer.sentText(), "K1A/P");
}

TEST_F(KeyerTest, AcceleratedPartUsesTheFasterTiming) {
  useProfile(kSerialProfile);
  logger.params.cwAccelSpeed = 8;
  send("+ABC-DE");
  keyerTicksUntilIdle();
  // ABC at 30 WPM: dot 6, dash 20, element space 5 + 2, character space
  // 20 + 3; DE at 22: 9, 27, 8, 30. The "-" between C and D costs one
  // silent tick.
  EXPECT_EQ(lengths(), (std::vector<int>{6, 20, 20, 6, 6, 6, 20, 6, 20, 6, 27, 9, 9, 9}));
  EXPECT_EQ(gaps(), (std::vector<int>{7, 23, 7, 7, 7, 23, 7, 7, 7, 24, 8, 8, 30}));
  EXPECT_EQ(logger.keyer.snapshot().dotTicks, 9);
  EXPECT_EQ(logger.keyer.sentText(), "ABCDE");
}

TEST_F(KeyerTest, SidetoneFollowsTheKeyOnlyWhileOn) {
  useProfile(kSerialProfile);
  logger.keyer.holdTicks()->cwToneHz = 700;
  send("E");
  keyerTicks(10);
  ASSERT_EQ(fake.speaker.events.size(), 10u);
  for (int i = 0; i < 9; ++i) EXPECT_EQ(fake.speaker.events[i].hz, 700);
  EXPECT_EQ(fake.speaker.events[9].hz, 0);
  keyerTicksUntilIdle();
  fake.speaker.events.clear();
  logger.keyer.holdTicks()->sidetoneOn = false;
  send("E");
  keyerTicksUntilIdle();
  for (const auto& e : fake.speaker.events) EXPECT_EQ(e.hz, 0);
  EXPECT_EQ(lengths(), (std::vector<int>{9, 9}));
}

TEST_F(KeyerTest, WithoutAProfileTheKeyerKeepsItsTimingAndSidetone) {
  send("EE");
  for (int i = 0; i < 80; ++i) logger.keyer.keyerTick(logger);
  EXPECT_FALSE(logger.keyer.sending());
  EXPECT_EQ(logger.keyer.sentText(), "EE");
  int tones = 0;
  for (const auto& e : fake.speaker.events) tones += e.hz != 0;
  EXPECT_EQ(tones, 18);
  logger.keyer.abortSending();
  logger.keyer.releaseLines(true);
}

TEST_F(KeyerTest, TimerTickRunsTenKeyerTicksThenOneClockTick) {
  logger.desk.countOperatingTime = true;
  logger.params.operatingTicks = 5;
  useProfile(kSerialProfile);
  send("EEEEEEEEEE");
  for (int i = 0; i < 10; ++i) logger.keyer.timerTick(logger);
  EXPECT_EQ(logger.params.operatingTicks, 5);
  // Ten keyer ticks: the dot's nine and the one that ends it.
  EXPECT_EQ(logger.keyer.snapshot().elementStep, 1);
  logger.keyer.timerTick(logger);
  EXPECT_EQ(logger.params.operatingTicks, 6);
  EXPECT_EQ(logger.clock.clockTicks.load(), 1u);
  EXPECT_EQ(logger.keyer.snapshot().elementTick, 0);
  logger.keyer.timerTick(logger);
  EXPECT_EQ(logger.keyer.snapshot().elementTick, 1);
  logger.desk.countOperatingTime = false;
  for (int i = 0; i < 11; ++i) logger.keyer.timerTick(logger);
  EXPECT_EQ(logger.params.operatingTicks, 6);
}

TEST_F(KeyerTest, SendBufferIsCutAt255) {
  send(std::string(300, 'E'));
  EXPECT_EQ(logger.keyer.snapshot().sendBuffer.size(), 255u);
  logger.keyer.replaceSendBuffer(std::string(300, 'T'));
  EXPECT_EQ(logger.keyer.snapshot().sendBuffer.size(), 255u);
}

TEST(MorseTable, EveryCharacterOfTheTable) {
  const std::string chars = "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789/?=";
  for (char c : chars) EXPECT_FALSE(kalmo::morseElements(c).empty()) << c;
  EXPECT_EQ(kalmo::morseElements('Q'), "--.-");
  EXPECT_EQ(kalmo::morseElements('0'), "-----");
  for (char c : std::string(".,+-%# a")) EXPECT_TRUE(kalmo::morseElements(c).empty()) << c;
}

}  // namespace
