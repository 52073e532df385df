// The keyer lets its ticks sleep while it is idle: what each tick returns
// (how many ticks may pass before the next is needed), the counts of the
// ticks slept through, and the wake-up of a change made with the ticks held.

#include <gtest/gtest.h>

#include <string>

#include "keyer/keyer.h"
#include "keyer_fixture.h"

namespace {

using kalmo::Keyer;
using kalmo::Mode;

class KeyerIdleTest : public keyer_test::KeyerFixture {
 protected:
  KeyerIdleTest() { useProfile(kalmo::kSerialProfile); }
};

struct AllowanceCase {
  const char* name;
  std::string queued;  // in the buffer when the tick runs
  bool quietBefore;    // a keyer tick with nothing to send ran first
  Mode mode;
  bool cqLoopCounting;
  uint32_t userTicksAhead;  // what the desk needs
  uint32_t timerCount;      // the count before the tick
  uint64_t allowed;
};

class KeyerAllowanceTest : public KeyerIdleTest,
                           public ::testing::WithParamInterface<AllowanceCase> {};

TEST_P(KeyerAllowanceTest, TicksThatMayPass) {
  const AllowanceCase& c = GetParam();
  if (c.quietBefore) keyerTicks(1);
  {
    Keyer::TicksHeld held(keyer);
    held->sendBuffer = c.queued;
    held->cqLoopOn = c.cqLoopCounting;
    held->cqLoopHeld = !c.cqLoopCounting;
    held->cqLoopDelay = 1000;
    held->timerCount = c.timerCount;
  }
  inputs.currentMode = c.mode;
  inputs.userTicksAhead = c.userTicksAhead;
  EXPECT_EQ(keyer.timerTicks(1), c.allowed);
}

// After the tick the count is timerCount + 1 (0 after a user tick): the
// next user tick comes 11 - that count ticks on, and each further one the
// desk can wait for adds eleven.
INSTANTIATE_TEST_SUITE_P(
    Cases, KeyerAllowanceTest,
    ::testing::Values(
        AllowanceCase{"Sending", "TEST", true, Mode::kCw, false, 9, 0, 1},
        // A user tick, and no keyer tick has released PTT yet.
        AllowanceCase{"PttNotYetReleased", "", false, Mode::kCw, false, 9, 10, 1},
        AllowanceCase{"IdleToTheNextUserTick", "", true, Mode::kCw, false, 1, 3, 7},
        AllowanceCase{"IdleToTheClocksTick", "", true, Mode::kCw, false, 9, 3, 7 + 88},
        AllowanceCase{"IdleRightAfterAUserTick", "", true, Mode::kCw, false, 2, 10, 22},
        AllowanceCase{"CqLoopCountsEveryUserTick", "", true, Mode::kCw, true, 9, 3, 7},
        AllowanceCase{"CapsLockIsReadEveryUserTick", "", true, Mode::kSsb, false, 9, 3, 7}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(KeyerIdleTest, TheTicksSleepOnlyOncePttIsReleased) {
  inputs.userTicksAhead = 9;
  send("E");
  uint64_t allowed = 1;
  int ticks = 0;
  while (allowed == 1 && ticks < 100) {
    allowed = keyer.timerTicks(1);
    ++ticks;
  }
  EXPECT_FALSE(keyer.sending());
  EXPECT_FALSE(pttOn());
  EXPECT_GT(allowed, 1u);
  // The tick that ended the E (39 keyer ticks, 3 user ticks) did not
  // sleep: the one after it released PTT.
  EXPECT_EQ(ticks, 39 + 3 + 1);
}

TEST_F(KeyerIdleTest, APttTailIsCountedOutBeforeTheTicksSleep) {
  inputs.userTicksAhead = 9;
  keyer.setPttTiming(0, 50);
  send("E");
  uint64_t allowed = 1;
  for (int ticks = 0; allowed == 1 && ticks < 200; ++ticks) allowed = keyer.timerTicks(1);
  EXPECT_FALSE(keyer.sending());
  EXPECT_GT(allowed, 1u);
  EXPECT_FALSE(pttOn());  // not left on through the sleep
}

TEST_F(KeyerIdleTest, TicksSleptThroughCountAsEveryTickWould) {
  // The same stretch of ticks, once run one by one and once slept through:
  // the user ticks, the CQ loop's count and the timer count agree.
  for (uint64_t passed : {1, 2, 10, 11, 12, 95, 200}) {
    testing_support::FakeKeyerInputs stepInputs, sleptInputs;
    Keyer stepped(fake.speaker, fake.capsLock, fake.ticks, stepInputs);
    Keyer slept(fake.speaker, fake.capsLock, fake.ticks, sleptInputs);
    for (Keyer* k : {&stepped, &slept}) {
      Keyer::TicksHeld held(*k);
      held->timerCount = 4;
      held->cqLoopOn = true;
      held->cqLoopHeld = false;
      held->cqLoopDelay = 100000;
    }
    for (uint64_t i = 0; i < passed; ++i) stepped.timerTick();
    slept.timerTicks(passed);
    const kalmo::KeyerState a = stepped.snapshot(), b = slept.snapshot();
    EXPECT_EQ(stepInputs.userTicks, sleptInputs.userTicks) << passed;
    EXPECT_EQ(a.timerCount, b.timerCount) << passed;
    EXPECT_EQ(a.cqLoopTicks, b.cqLoopTicks) << passed;
  }
}

TEST_F(KeyerIdleTest, AChangeWithTheTicksHeldWakesThem) {
  const int before = fake.ticks.wakes;
  keyer.appendToSendBuffer("E");
  EXPECT_EQ(fake.ticks.wakes, before + 1);
  { Keyer::TicksHeld(keyer)->cqLoopHeld = false; }
  EXPECT_EQ(fake.ticks.wakes, before + 2);
}

TEST_F(KeyerIdleTest, ReadingAndTheTicksThemselvesWakeNothing) {
  send("E");
  const int before = fake.ticks.wakes;
  keyer.snapshot();
  keyer.sending();
  keyer.sentText();
  keyer.keyingPortName();
  keyerTicks(50);
  keyer.timerTicks(30);
  EXPECT_EQ(fake.ticks.wakes, before);
}

struct PrepareCase {
  const char* name;
  bool sidetoneOn;
  Mode mode;
  bool replace;  // replaceSendBuffer instead of appendToSendBuffer
  int prepares;
};

class SidetonePrepareTest : public KeyerIdleTest,
                            public ::testing::WithParamInterface<PrepareCase> {};

TEST_P(SidetonePrepareTest, AQueuedMessageStartsTheSoundDevice) {
  const PrepareCase& c = GetParam();
  inputs.currentMode = c.mode;
  keyerTicks(1);  // the keyer sees the mode
  Keyer::TicksHeld(keyer)->sidetoneOn = c.sidetoneOn;
  if (c.replace) {
    keyer.replaceSendBuffer("TEST");
  } else {
    keyer.appendToSendBuffer("TEST");
  }
  // Before any tick: the device has the time until the first element.
  EXPECT_EQ(fake.speaker.prepares, c.prepares);
  EXPECT_TRUE(fake.speaker.events.empty());
}

INSTANTIATE_TEST_SUITE_P(Cases, SidetonePrepareTest,
                         ::testing::Values(PrepareCase{"Appended", true, Mode::kCw, false, 1},
                                           PrepareCase{"Replaced", true, Mode::kCw, true, 1},
                                           PrepareCase{"SidetoneOff", false, Mode::kCw, false, 0},
                                           PrepareCase{"OnSsb", true, Mode::kSsb, false, 0}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(KeyerIdleTest, TheCqLoopsCallPreparesTheSoundDevice) {
  inputs.f1Message = "CQ";
  {
    Keyer::TicksHeld held(keyer);
    held->cqLoopOn = true;
    held->cqLoopHeld = false;
    held->cqLoopDelay = 0;
  }
  for (int i = 0; i < 12 && !keyer.sending(); ++i) keyer.timerTick();
  ASSERT_TRUE(keyer.sending());
  const int before = fake.speaker.prepares;
  keyerTicks(1);
  EXPECT_EQ(fake.speaker.prepares, before + 1);
}

}  // namespace
