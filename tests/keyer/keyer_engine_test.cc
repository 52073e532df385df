// The element timing of the keyer, traced on a simulated register tick by tick.

#include <gtest/gtest.h>

#include <map>
#include <string_view>

#include "keyer/keyer.h"
#include "keyer/morse_table.h"
#include "keyer_fixture.h"

namespace {

using kalmo::kParallelProfile;
using kalmo::kSerialProfile;
using keyer_test::KeyRun;

// Runs each test under both profiles, which drive the lines with opposite polarity. The
// expectations go through keyDownIn and pttOnIn, so they hold for either one.
class KeyerEngineTest : public keyer_test::KeyerFixture,
                        public ::testing::WithParamInterface<const kalmo::KeyingProfile*> {
 protected:
  // The start value has to be the idle state. On the parallel profile a low bit means key down or
  // transmit, so 0 would read as keyed, and 0x0B sets those bits.
  void SetUp() override { useProfile(*GetParam(), GetParam() == &kParallelProfile ? 0x0B : 0); }
};

TEST_P(KeyerEngineTest, SingleEAt22WpmTickByTick) {
  send("E");
  keyerTicks(40);
  EXPECT_TRUE(pttOnAfter(1));
  // The dot at 22 WPM is 200 / 22, cut to 9 ticks. The character space of 30 ticks then fills
  // ticks 10 to 39 with PTT held, and PTT drops on the tick after.
  for (int t = 1; t <= 9; ++t) EXPECT_TRUE(keyDownAfter(t)) << "tick " << t;
  EXPECT_FALSE(keyDownAfter(10));
  for (int t = 11; t <= 39; ++t) {
    EXPECT_FALSE(keyDownAfter(t)) << "tick " << t;
    EXPECT_TRUE(pttOnAfter(t)) << "tick " << t;
  }
  EXPECT_FALSE(pttOnAfter(40));
  EXPECT_FALSE(keyer.sending());
  EXPECT_EQ(lengths(), std::vector<int>{9});
}

TEST_P(KeyerEngineTest, TheCharacterEndsOnTick39) {
  send("E");
  keyerTicks(38);
  EXPECT_TRUE(keyer.sending());
  keyerTicks(1);
  // The character leaves the buffer and joins the sent text only when its space is over, at 9 + 30
  // ticks. PTT is still on here, since it takes one more tick to drop.
  EXPECT_FALSE(keyer.sending());
  EXPECT_EQ(keyer.sentText(), "E");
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
  // PTT is already off because keyerTicksUntilIdle runs one tick beyond the empty buffer.
  EXPECT_FALSE(pttOn());
}

// Inside a character the gap is the 6 gap ticks plus 2, and after it the 27 dash ticks plus 3. A
// blank adds 8 more, which makes the 38 in "E E". The lower-case e is keyed just like the capital.
INSTANTIATE_TEST_SUITE_P(At22Wpm, KeyerSpacingTest,
                         ::testing::Values(SpacingCase{"EE", {9, 9}, {30}},
                                           SpacingCase{"E E", {9, 9}, {38}},
                                           SpacingCase{"=", {27, 9, 9, 9, 27}, {8, 8, 8, 8}},
                                           SpacingCase{"e", {9}, {}},
                                           SpacingCase{"?", {9, 9, 27, 27, 9, 9}, {8, 8, 8, 8, 8}},
                                           SpacingCase{"/", {27, 9, 9, 27, 9}, {8, 8, 8, 8}}));

TEST_P(KeyerEngineTest, FullStopAndCommaCostOneSilentTickEach) {
  send(".,E");
  // Each of the two signs leaves the buffer on its own tick, with PTT up from the first one and no
  // tone. Neither is collected, so the sent text is still empty when the E begins on tick 3.
  keyerTicks(2);
  EXPECT_TRUE(pttOnAfter(1));
  EXPECT_FALSE(keyDownAfter(1));
  EXPECT_FALSE(keyDownAfter(2));
  EXPECT_TRUE(fake.speaker.events.empty());
  EXPECT_EQ(keyer.snapshot().sendBuffer, "E");
  keyerTicks(1);
  EXPECT_TRUE(keyDownAfter(3));
  EXPECT_EQ(keyer.sentText(), "");
}

TEST_P(KeyerEngineTest, AbortInADashRaisesTheKeyAtOnceAndPttOnTheNextTick) {
  send("T");
  keyerTicks(5);
  ASSERT_TRUE(keyDown());
  ASSERT_TRUE(pttOn());
  // The abort itself writes the key line and silences the tone, without waiting for a tick. PTT is
  // left to the next tick, which finds the buffer empty.
  keyer.abortSending();
  EXPECT_FALSE(keyDown());
  EXPECT_TRUE(pttOn());
  EXPECT_EQ(fake.speaker.events.back(), testing_support::ToneEvent{0});
  keyerTicks(1);
  EXPECT_FALSE(pttOn());
  EXPECT_FALSE(keyDown());
  kalmo::KeyerState state = keyer.snapshot();
  // Step and tick go back to zero so that the next text starts on its first element and not
  // partway through, where the dash was broken off.
  EXPECT_EQ(state.elementStep, 0);
  EXPECT_EQ(state.elementTick, 0);
  EXPECT_TRUE(state.cqLoopHeld);
}

TEST_P(KeyerEngineTest, AReplaceInADashStartsTheNewTextOnItsFirstElement) {
  send("T");
  keyerTicks(5);
  ASSERT_TRUE(keyDown());
  keyer.replaceSendBuffer(" E");
  EXPECT_FALSE(keyDown());
  EXPECT_EQ(fake.speaker.events.back(), testing_support::ToneEvent{0});
  keyerTicksUntilIdle();
  // The space's pause and the E's dot in full, none of the dash's ticks.
  EXPECT_EQ(lengths(), (std::vector<int>{5, 9}));
  // The broken-off dash gets no character space, which would have made this gap 38 ticks instead
  // of 8.
  EXPECT_EQ(gaps(), std::vector<int>{8});
  EXPECT_EQ(keyer.sentText(), "E");
}

TEST_P(KeyerEngineTest, PttIsNeverTouchedByTheKeyerOnSsb) {
  inputs.currentMode = kalmo::Mode::kSsb;
  const bool pttBefore = pttOn();
  send("TEST");
  keyerTicksUntilIdle();
  // Makes sure that the key was really worked, as the loop over the trace would pass on a silent
  // run too.
  EXPECT_FALSE(lengths().empty());
  for (uint8_t value : trace_) EXPECT_EQ(pttOnIn(value), pttBefore);
}

TEST_P(KeyerEngineTest, CapsLockSwitchesPttOnSsbWithinOneClockTick) {
  inputs.currentMode = kalmo::Mode::kSsb;
  fake.capsLock.state = true;
  // Eleven timer ticks hold ten keyer ticks and one clock tick, and CapsLock is looked at on the
  // clock tick, so the change has to show within this bound.
  for (int i = 0; i < 11 && !pttOn(); ++i) keyer.timerTick();
  EXPECT_TRUE(pttOn());
  fake.capsLock.state = false;
  for (int i = 0; i < 11 && pttOn(); ++i) keyer.timerTick();
  EXPECT_FALSE(pttOn());
}

TEST_P(KeyerEngineTest, OnCwCapsLockLeavesPtt) {
  fake.capsLock.state = true;
  for (int i = 0; i < 11; ++i) keyer.userTimerTick();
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
  // Dot and dash are cut to whole ticks while the gap is rounded: at 30 WPM 200 / 30 gives 6, 600
  // / 30 gives 20 and 140 / 30 gives 5. Speed 0 is timed as 1 WPM, which avoids a division by
  // zero, and at 255 the dot comes out as 0 ticks.
  for (const Case& c : {Case{22, 9, 27, 6}, Case{44, 4, 13, 3}, Case{10, 20, 60, 14},
                        Case{30, 6, 20, 5}, Case{0, 200, 600, 140}, Case{255, 0, 2, 1}}) {
    keyer.setSpeed(c.wpm);
    kalmo::KeyerState s = keyer.snapshot();
    EXPECT_EQ(s.dotTicks, c.dot) << int(c.wpm);
    EXPECT_EQ(s.dashTicks, c.dash) << int(c.wpm);
    EXPECT_EQ(s.gapTicks, c.gap) << int(c.wpm);
  }
}

TEST_F(KeyerTest, SetSpeedKeepsAnAbsurdSpaceRatioInRange) {
  // Converting a double that does not fit the 16-bit tick count is undefined in C++, so the value
  // has to be brought into 0 to 65535 before it is stored.
  kalmo::Keyer::TicksHeld(keyer)->dotSpaceRatio = 1e300;
  keyer.setSpeed(22);
  EXPECT_EQ(keyer.snapshot().gapTicks, 65535);
  kalmo::Keyer::TicksHeld(keyer)->dotSpaceRatio = -3;
  keyer.setSpeed(22);
  EXPECT_EQ(keyer.snapshot().gapTicks, 0);
}

TEST_F(KeyerTest, LowerCaseIsSentButNotCollected) {
  useProfile(kSerialProfile);
  send("e");
  keyerTicksUntilIdle();
  EXPECT_EQ(lengths(), std::vector<int>{9});
  EXPECT_EQ(keyer.sentText(), "");
  send("K1A/P");
  keyerTicksUntilIdle();
  EXPECT_EQ(keyer.sentText(), "K1A/P");
}

TEST_F(KeyerTest, AcceleratedPartUsesTheFasterTiming) {
  useProfile(kSerialProfile);
  // The acceleration is added to the normal speed, 22 + 8 = 30 WPM, from the "+" up to the "-".
  inputs.cwAccelSpeed = 8;
  send("+ABC-DE");
  keyerTicksUntilIdle();
  // ABC at 30 WPM: dot 6, dash 20, element space 5 + 2, character space
  // 20 + 3; DE at 22: 9, 27, 8, 30. The "-" between C and D costs one
  // silent tick.
  EXPECT_EQ(lengths(), (std::vector<int>{6, 20, 20, 6, 6, 6, 20, 6, 20, 6, 27, 9, 9, 9}));
  EXPECT_EQ(gaps(), (std::vector<int>{7, 23, 7, 7, 7, 23, 7, 7, 7, 24, 8, 8, 30}));
  // The faster timing was temporary: the dot is back at its 22 WPM length. The two signs switch
  // the timing and are not collected.
  EXPECT_EQ(keyer.snapshot().dotTicks, 9);
  EXPECT_EQ(keyer.sentText(), "ABCDE");
}

TEST_F(KeyerTest, SidetoneFollowsTheKeyOnlyWhileOn) {
  useProfile(kSerialProfile);
  kalmo::Keyer::TicksHeld(keyer)->cwToneHz = 700;
  send("E");
  keyerTicks(10);
  // The speaker is told the pitch on every key-down tick, nine times, and told 0 on the tick that
  // ends the dot.
  ASSERT_EQ(fake.speaker.events.size(), 10u);
  for (int i = 0; i < 9; ++i) EXPECT_EQ(fake.speaker.events[i].hz, 700);
  EXPECT_EQ(fake.speaker.events[9].hz, 0);
  keyerTicksUntilIdle();
  fake.speaker.events.clear();
  kalmo::Keyer::TicksHeld(keyer)->sidetoneOn = false;
  send("E");
  keyerTicksUntilIdle();
  for (const auto& e : fake.speaker.events) EXPECT_EQ(e.hz, 0);
  // The lengths cover both letters, so the second one was keyed in full with the sidetone off.
  EXPECT_EQ(lengths(), (std::vector<int>{9, 9}));
}

TEST_F(KeyerTest, WithoutAProfileTheKeyerKeepsItsTimingAndSidetone) {
  send("EE");
  // Two letters take 2 * 39 = 78 ticks, so 80 see them out. With no register installed, the sent
  // text and the nine tones per dot are the only signs of progress.
  for (int i = 0; i < 80; ++i) keyer.keyerTick();
  EXPECT_FALSE(keyer.sending());
  EXPECT_EQ(keyer.sentText(), "EE");
  int tones = 0;
  for (const auto& e : fake.speaker.events) tones += e.hz != 0;
  EXPECT_EQ(tones, 18);
  // Both calls have to cope with having no lines to write to.
  keyer.abortSending();
  keyer.releaseLines(true);
}

TEST_F(KeyerTest, TimerTickRunsTenKeyerTicksThenOneClockTick) {
  useProfile(kSerialProfile);
  // Enough text to keep the keyer busy throughout: the 33 timer ticks below hold 30 keyer ticks,
  // fewer than the first E takes.
  send("EEEEEEEEEE");
  for (int i = 0; i < 10; ++i) keyer.timerTick();
  EXPECT_EQ(inputs.userTicks, 0);
  // Ten keyer ticks: the dot's nine and the one that ends it.
  EXPECT_EQ(keyer.snapshot().elementStep, 1);
  keyer.timerTick();
  EXPECT_EQ(inputs.userTicks, 1);
  // The eleventh tick belongs to the clock alone, so the element has not advanced; the twelfth
  // moves it on.
  EXPECT_EQ(keyer.snapshot().elementTick, 0);
  keyer.timerTick();
  EXPECT_EQ(keyer.snapshot().elementTick, 1);
  // These end at timer tick 21, one short of the second clock tick.
  for (int i = 0; i < 9; ++i) keyer.timerTick();
  EXPECT_EQ(inputs.userTicks, 1);
  keyer.timerTick();
  EXPECT_EQ(inputs.userTicks, 2);
  for (int i = 0; i < 11; ++i) keyer.timerTick();
  EXPECT_EQ(inputs.userTicks, 3);
}

TEST_F(KeyerTest, SendBufferIsCutAt255) {
  // Text over the limit is shortened, not refused, whether it is appended or replaces the buffer.
  send(std::string(300, 'E'));
  EXPECT_EQ(keyer.snapshot().sendBuffer.size(), 255u);
  keyer.replaceSendBuffer(std::string(300, 'T'));
  EXPECT_EQ(keyer.snapshot().sendBuffer.size(), 255u);
}

TEST(MorseTable, EveryCodeAndNothingElse) {
  const std::map<char, std::string_view> codes{
      {'A', ".-"},    {'B', "-..."},  {'C', "-.-."},   {'D', "-.."},   {'E', "."},
      {'F', "..-."},  {'G', "--."},   {'H', "...."},   {'I', ".."},    {'J', ".---"},
      {'K', "-.-"},   {'L', ".-.."},  {'M', "--"},     {'N', "-."},    {'O', "---"},
      {'P', ".--."},  {'Q', "--.-"},  {'R', ".-."},    {'S', "..."},   {'T', "-"},
      {'U', "..-"},   {'V', "...-"},  {'W', ".--"},    {'X', "-..-"},  {'Y', "-.--"},
      {'Z', "--.."},  {'0', "-----"}, {'1', ".----"},  {'2', "..---"}, {'3', "...--"},
      {'4', "....-"}, {'5', "....."}, {'6', "-...."},  {'7', "--..."}, {'8', "---.."},
      {'9', "----."}, {'/', "-..-."}, {'?', "..--.."}, {'=', "-...-"},
  };
  // Going through all byte values also covers the characters without a code, which must give an
  // empty string. Lower-case letters are among them, so morseElements does not fold case itself.
  for (int byte = 0; byte < 256; ++byte) {
    const char c = static_cast<char>(byte);
    const auto code = codes.find(c);
    EXPECT_EQ(kalmo::morseElements(c), code != codes.end() ? code->second : "") << byte;
  }
}

}  // namespace
