// PTT lead and tail: PTT goes on a lead before the first key-down and off a
// tail after the sending ends, on both ports' lines and through the radio,
// while the elements keep their ticks exactly.
#include <gtest/gtest.h>

#include <vector>

#include "keyer/keyer.h"
#include "keyer_fixture.h"
#include "support/fake_rig.h"

namespace {

using kalmo::kParallelProfile;
using kalmo::kSerialProfile;

struct Timing {
  int leadMs, tailMs;
  int leadTicks, tailTicks;  // keyer ticks of about 5.49 ms, rounded up
};

class PttTimingTest : public keyer_test::KeyerFixture,
                      public ::testing::WithParamInterface<const kalmo::KeyingProfile*> {
 protected:
  void SetUp() override { useProfile(*GetParam(), GetParam() == &kParallelProfile ? 0x0B : 0); }
  // The first tick (1-based) from from on after which PTT, or the key, is as given.
  int firstTick(bool key, bool on, int from = 1) const {
    for (int t = from; t <= static_cast<int>(trace_.size()); ++t)
      if ((key ? keyDownAfter(t) : pttOnAfter(t)) == on) return t;
    return 0;
  }
};

TEST_P(PttTimingTest, PttLeadsTheFirstElementAndTrailsTheLast) {
  std::vector<int> gapsWithout;
  for (const Timing& c :
       {Timing{0, 0, 0, 0}, Timing{10, 0, 2, 0}, Timing{50, 20, 10, 4}, Timing{0, 100, 0, 19}}) {
    SCOPED_TRACE(testing::Message() << c.leadMs << " ms lead, " << c.tailMs << " ms tail");
    trace_.clear();
    tick_ = 0;
    keyer.setPttTiming(c.leadMs, c.tailMs);
    send("EE");
    keyerTicksUntilIdle();
    const int lastTextTick = tick_ - 1;  // the one after it drops PTT without a tail
    keyerTicks(c.tailTicks + 3);
    const int pttOn = firstTick(false, true);
    const int keyDown = firstTick(true, true);
    EXPECT_EQ(keyDown - pttOn, c.leadTicks);
    EXPECT_EQ(firstTick(false, false, lastTextTick + 1) - lastTextTick, c.tailTicks + 1);
    EXPECT_EQ(lengths(), (std::vector<int>{9, 9}));  // the elements as without
    if (gapsWithout.empty()) gapsWithout = gaps();   // the first case has neither
    EXPECT_EQ(gaps(), gapsWithout);
  }
}

// Through the radio, the lead is at least twice its last exchange, the
// time PTT takes to reach it behind an exchange under way.
TEST_P(PttTimingTest, ThroughTheRadioTheLeadCoversItsExchangeTime) {
  testing_support::FakeRig rig;
  keyer.connectRig(&rig, true);
  struct Case {
    int leadMs;
    std::chrono::milliseconds exchange;
    int leadTicks;
  };
  for (const Case& c :
       {Case{0, std::chrono::milliseconds(11), 5}, Case{100, std::chrono::milliseconds(11), 19},
        Case{0, std::chrono::milliseconds(0), 0}}) {
    rig.current.exchangeTime = c.exchange;
    rig.ptts.clear();
    keyer.setPttTiming(c.leadMs, 0);
    send("E");
    int pttOn = 0, keyDown = 0;
    for (int t = 1; keyer.sending() && t < 1000; ++t) {
      keyerTicks(1);
      if (pttOn == 0 && !rig.ptts.empty()) pttOn = t;
      if (keyDown == 0 && keyDownAfter(tick_)) keyDown = t;
    }
    keyerTicks(2);
    EXPECT_EQ(keyDown - pttOn, c.leadTicks) << c.exchange.count() << " ms";
    EXPECT_EQ(rig.ptts, (std::vector<bool>{true, false}));
  }
}

INSTANTIATE_TEST_SUITE_P(BothPorts, PttTimingTest,
                         ::testing::Values(&kSerialProfile, &kParallelProfile),
                         [](const auto& info) { return std::string(info.param->kind); });

}  // namespace
