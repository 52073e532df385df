// The nine lines of a keyer setup file: written from the settings, and read
// back with every bad or missing line keeping its setting.

#include "keyer/setup_text.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "keyer_fixture.h"
#include "support/setup_texts.h"

namespace kalmo {
namespace {

using testing_support::kOperatorSetup;
using testing_support::kStartSetup;
using testing_support::setupText;

// The accel setting lives beside the keyer and not in its state, so text() and apply() both have
// to carry it along. Comparing two text() results checks the nine settings in one go.
class SetupTextTest : public keyer_test::KeyerFixture {
 protected:
  std::string text() { return setupFileText(keyer.snapshot(), accel); }
  void apply(std::string_view setup) { applySetupText(keyer, accel, setup); }

  // Settings far from the start values, so that a kept one shows.
  void setUnusualSettings() {
    // The values go straight into the state without setSpeed, so the tick lengths still belong to
    // the former speed until a setup is applied. The range cases repeat these values on the lines
    // before their bad one: change a value here and it has to change there too.
    Keyer::TicksHeld k(keyer);
    k->cwSpeed = 40;
    k->cwAbbrev = false;
    k->sidetoneOn = false;
    k->cwToneHz = 900;
    k->dotSpaceRatio = 1.2;
    k->dotDashRatio = 800;
    k->cqLoopOn = false;
    k->cqLoopHeld = false;
    k->cqLoopDelay = 99;
    accel = 7;
  }

  uint8_t accel = 0;
};

TEST_F(SetupTextTest, StartSettingsAreWrittenInTheNineLineForm) {
  EXPECT_EQ(text(), kStartSetup);
}

// Byte equality asks for input already spelled the way the writer spells it, so kOperatorSetup has
// to stay in that form.
TEST_F(SetupTextTest, RoundTripIsByteForByte) {
  apply(kOperatorSetup);
  EXPECT_EQ(text(), kOperatorSetup);
}

TEST_F(SetupTextTest, ReadingSetsEverySettingAndTheTiming) {
  apply(kOperatorSetup);
  const KeyerState k = keyer.snapshot();
  EXPECT_EQ(k.cwSpeed, 30);
  EXPECT_EQ(accel, 5);
  EXPECT_FALSE(k.cwAbbrev);
  EXPECT_TRUE(k.sidetoneOn);
  EXPECT_EQ(k.cwToneHz, 700);
  EXPECT_DOUBLE_EQ(k.dotSpaceRatio, 0.9);
  EXPECT_EQ(k.dotDashRatio, 650);
  EXPECT_EQ(k.cqLoopDelay, 54);
  // Integer division: 200 / 30 gives 6 ticks for a dot, and the file's dash ratio gives 650 / 30 =
  // 21 for a dash.
  EXPECT_EQ(k.dotTicks, 200 / 30);  // setSpeed ran for the new speed
  EXPECT_EQ(k.dashTicks, 650 / 30);
}

// Reading a setup must not start a transmission: the loop comes up switched on but held, with
// nothing in the send buffer.
TEST_F(SetupTextTest, LoopSwitchedOnBySetupWaitsForF1) {
  apply(kOperatorSetup);
  EXPECT_TRUE(keyer.snapshot().cqLoopOn);
  EXPECT_TRUE(keyer.snapshot().cqLoopHeld);
  EXPECT_TRUE(keyer.snapshot().sendBuffer.empty());
}

struct FlagCase {
  const char* line;
  bool on;
};

class SetupFlagTest : public SetupTextTest, public ::testing::WithParamInterface<FlagCase> {};

// Both starting values are tried because a flag that was merely kept would pass with one of them.
// With before = true, the line "true" must still switch the flag off. An empty line also means
// off, whereas a missing line keeps the setting.
TEST_P(SetupFlagTest, OnlyTrueInCapitalsIsOn) {
  for (bool before : {false, true}) {
    {
      // The inner block ends the life of k before apply() and snapshot() use the keyer.
      Keyer::TicksHeld k(keyer);
      k->cwAbbrev = before;
      k->sidetoneOn = before;
      k->cqLoopOn = before;
    }
    apply(setupText({"22", "0", GetParam().line, GetParam().line, "500", " 1.0000000000E+00", "600",
                     GetParam().line, "0"}));
    const KeyerState k = keyer.snapshot();
    EXPECT_EQ(k.cwAbbrev, GetParam().on) << before;
    EXPECT_EQ(k.sidetoneOn, GetParam().on) << before;
    EXPECT_EQ(k.cqLoopOn, GetParam().on) << before;
  }
}

INSTANTIATE_TEST_SUITE_P(Flags, SetupFlagTest,
                         ::testing::Values(FlagCase{"TRUE", true}, FlagCase{"true", false},
                                           FlagCase{"TRUE ", false}, FlagCase{"FALSE", false},
                                           FlagCase{"", false}));

// The file stops after its third line. The new speed still reaches the timing, so dotTicks is 6
// even though no ratio was read.
TEST_F(SetupTextTest, TruncatedFileKeepsTheSettingsOfItsMissingLines) {
  setUnusualSettings();
  apply(setupText({"30", "5", "TRUE"}));
  const KeyerState k = keyer.snapshot();
  EXPECT_EQ(k.cwSpeed, 30);
  EXPECT_EQ(accel, 5);
  EXPECT_TRUE(k.cwAbbrev);
  EXPECT_FALSE(k.sidetoneOn);
  EXPECT_EQ(k.cwToneHz, 900);
  EXPECT_DOUBLE_EQ(k.dotSpaceRatio, 1.2);
  EXPECT_EQ(k.dotDashRatio, 800);
  EXPECT_FALSE(k.cqLoopOn);
  EXPECT_EQ(k.cqLoopDelay, 99);
  EXPECT_EQ(k.dotTicks, 200 / 30);
}

TEST_F(SetupTextTest, EmptyFileChangesNothing) {
  setUnusualSettings();
  const std::string before = text();
  apply("");
  EXPECT_EQ(text(), before);
}

// The last of the lines is the bad one. Those before it equal the values of setUnusualSettings(),
// so reading them changes nothing.
struct RangeCase {
  const char* name;
  std::vector<std::string> lines;
};

class SetupRangeTest : public SetupTextTest, public ::testing::WithParamInterface<RangeCase> {};

// Since the good lines match the settings already in place, a difference between the two texts can
// only come from the bad line or from one that is missing after it.
TEST_P(SetupRangeTest, ValueOutOfRangeKeepsTheSetting) {
  setUnusualSettings();
  const std::string before = text();
  apply(setupText(GetParam().lines));
  EXPECT_EQ(text(), before);
}

// 61 is the first value above the limit of 60, and 70000 is above 65535, so it would wrap to 4464
// if it were cut to 16 bits before the check.
INSTANTIATE_TEST_SUITE_P(
    Ranges, SetupRangeTest,
    ::testing::Values(
        RangeCase{"SpeedZero", {"0"}}, RangeCase{"SpeedAbove60", {"61"}},
        RangeCase{"SpeedNotANumber", {"fast"}}, RangeCase{"AccelAbove60", {"40", "61"}},
        RangeCase{"ToneZero", {"40", "7", "FALSE", "FALSE", "0"}},
        RangeCase{"ToneBeyond16Bits", {"40", "7", "FALSE", "FALSE", "70000"}},
        RangeCase{"SpaceRatioZero", {"40", "7", "FALSE", "FALSE", "900", " 0.0000000000E+00"}},
        RangeCase{"DashRatioZero", {"40", "7", "FALSE", "FALSE", "900", " 1.2000000000E+00", "0"}},
        RangeCase{"LoopDelayNegative",
                  {"40", "7", "FALSE", "FALSE", "900", " 1.2000000000E+00", "800", "FALSE", "-5"}}),
    [](const auto& info) { return std::string(info.param.name); });

// Leading blanks are skipped and reading stops after the number, so "  28 WPM" gives 28. The ratio
// is also accepted as a plain 1.1, without the exponent the writer uses.
TEST_F(SetupTextTest, NumbersSkipTheRestOfTheirLine) {
  apply(setupText({"  28 WPM", "3", "TRUE", "TRUE", "650 Hz", "1.1", "700", "FALSE", "36"}));
  EXPECT_EQ(keyer.snapshot().cwSpeed, 28);
  EXPECT_EQ(keyer.snapshot().cwToneHz, 650);
  EXPECT_DOUBLE_EQ(keyer.snapshot().dotSpaceRatio, 1.1);
}

}  // namespace
}  // namespace kalmo
