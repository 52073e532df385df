// What the keyer's ticks read of the desk, through the adapter over the
// logger's state.

#include "desk/keyer_inputs_adapter.h"

#include <gtest/gtest.h>

#include "keyer_desk_fixture.h"

namespace kalmo {
namespace {

// Sets the desk's mode, parameters and log records, then reads them back through the KeyerInputs
// interface that the keyer uses. The values are read at each call, so a change on the desk shows
// at once. User ticks go the other way: they advance the logger's operating time and clock, called
// directly or by way of the keyer's timer tick.
class KeyerInputsAdapterTest : public KeyerDeskTest {
 protected:
  KeyerInputs& inputs() { return logger.keyerInputs; }
};

TEST_F(KeyerInputsAdapterTest, ModeAccelSpeedAndCqMessageAreTheDesksOwn) {
  logger.desk.currentMode = Mode::kSsb;
  logger.params.cwAccelSpeed = 12;
  logger.params.cwMessages[1] = "CQ SAC";
  EXPECT_EQ(inputs().mode(), Mode::kSsb);
  EXPECT_EQ(inputs().accelSpeed(), 12);
  EXPECT_EQ(inputs().cqMessage(), "CQ SAC");
  logger.desk.currentMode = Mode::kCw;
  EXPECT_EQ(inputs().mode(), Mode::kCw);
}

TEST_F(KeyerInputsAdapterTest, MacroFieldsAreThoseOfTheRecordUnderTheCursor) {
  logger.log[4].call = "SM5ABC";
  logger.log[4].rstSent = "579";
  logger.log.currentIndex = 4;
  EXPECT_EQ(inputs().macroField(MacroField::kCall), "SM5ABC");
  EXPECT_EQ(inputs().macroField(MacroField::kRstSent), "579");
  EXPECT_EQ(inputs().macroField(MacroField::kQsoNumber), "   4");
  // The log holds records 1 to 10, so these are the nearest indexes outside it; both give no value
  // instead of some record's call.
  for (int index : {0, 11}) {
    logger.log.currentIndex = index;
    EXPECT_EQ(inputs().macroField(MacroField::kCall), std::nullopt) << index;
  }
}

TEST_F(KeyerInputsAdapterTest, TheUserTickCountsOperatingTimeUnlessTheScreenSaverRuns) {
  logger.params.operatingTicks = 5;
  inputs().userTick();
  EXPECT_EQ(logger.params.operatingTicks, 6);
  EXPECT_EQ(logger.clock.clockTicks.load(), 1u);
  // Only the operating time stops; the clock must go on counting.
  logger.desk.countOperatingTime = false;
  inputs().userTick();
  EXPECT_EQ(logger.params.operatingTicks, 6);
  EXPECT_EQ(logger.clock.clockTicks.load(), 2u);
}

TEST_F(KeyerInputsAdapterTest, EveryEleventhTimerTickIsAUserTick) {
  logger.params.operatingTicks = 0;
  for (int i = 0; i < 22; ++i) logger.keyer.timerTick();
  EXPECT_EQ(logger.params.operatingTicks, 2);
  EXPECT_EQ(logger.clock.clockTicks.load(), 2u);
}

}  // namespace
}  // namespace kalmo
