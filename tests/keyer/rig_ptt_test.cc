// PTT through the radio (rig.ptt = cat): the keyer's PTT goes to the radio,
// told of changes only, and the port's PTT line stays at rest; the key line
// is keyed as before.
#include <gtest/gtest.h>

#include <vector>

#include "keyer/keyer.h"
#include "keyer_fixture.h"
#include "support/fake_rig.h"

namespace {

using kalmo::kParallelProfile;
using kalmo::kSerialProfile;

class RigPttTest : public keyer_test::KeyerFixture,
                   public ::testing::WithParamInterface<const kalmo::KeyingProfile*> {
 protected:
  void SetUp() override {
    useProfile(*GetParam(), GetParam() == &kParallelProfile ? 0x0B : 0);
    keyer.connectRig(&rig, true);
  }
  testing_support::FakeRig rig;
};

TEST_P(RigPttTest, OnCwTheRadioTransmitsWhileTheKeyerSends) {
  send("E");
  keyerTicksUntilIdle();
  keyerTicks(5);
  EXPECT_EQ(lengths(), std::vector<int>{9});
  for (uint8_t v : trace_) EXPECT_FALSE(pttOnIn(v));
  EXPECT_EQ(rig.ptts, (std::vector<bool>{true, false}));
}

TEST_P(RigPttTest, OnSsbTheRadioFollowsCapsLockAndIsLeftOnReceive) {
  inputs.currentMode = kalmo::Mode::kSsb;
  for (bool caps : {false, true, true, false, true}) {
    fake.capsLock.state = caps;
    keyer.userTimerTick();
  }
  EXPECT_EQ(rig.ptts, (std::vector<bool>{false, true, false, true}));
  EXPECT_FALSE(pttOn());
  keyer.releaseLines(true);  // the quit, or a fatal error
  EXPECT_EQ(rig.ptts.back(), false);
}

TEST_P(RigPttTest, WithoutCatPttThePortLineKeepsThePtt) {
  keyer.connectRig(&rig, false);
  send("E");
  keyerTicks(2);
  EXPECT_TRUE(pttOn());
  EXPECT_TRUE(rig.ptts.empty());
}

INSTANTIATE_TEST_SUITE_P(BothPorts, RigPttTest,
                         ::testing::Values(&kSerialProfile, &kParallelProfile),
                         [](const auto& info) { return std::string(info.param->kind); });

}  // namespace
