/*
 * Feeds whole lines to parseSpotLine, which either returns a filled report or refuses the line
 * altogether, and comments to modeOfComment, which picks a mode out of free text. The line cases
 * share one table, in which accepted lines state every field expected and refused ones only that
 * they are refused.
 */
#include "spots/spot_line.h"

#include <gtest/gtest.h>

#include <string>

namespace kalmo {
namespace {

// The fields after isSpot have defaults so that a refused line can leave them out; they are
// compared only when a report came back.
struct SpotLineCase {
  const char* name;
  std::string line;
  bool isSpot;
  std::string spotter = {};
  // In Hz, while the line gives kHz: 3512.3 becomes 3512300 and 1823.125 becomes 1823125. Three
  // decimals reach a single Hz, and a fourth is refused.
  int64_t hz = 0;
  std::string call = {};
  std::string comment = {};
  // The four digits read as one decimal number, so 0859Z is 859 and 0000Z is 0, the same as the
  // default.
  int time = 0;
  // Expected for spotters ending in "-#"; a numeric suffix as in K1TTT-2 does not count.
  bool skimmer = false;
};

class SpotLineTest : public testing::TestWithParam<SpotLineCase> {};

TEST_P(SpotLineTest, ParsesOrRefuses) {
  const SpotLineCase& c = GetParam();
  const std::optional<SpotReport> got = parseSpotLine(c.line);
  ASSERT_EQ(got.has_value(), c.isSpot) << c.line;
  // A rightly refused line ends here, as there is no report to dereference.
  if (!got) return;
  EXPECT_EQ(got->spotter, c.spotter);
  EXPECT_EQ(got->frequencyHz, c.hz);
  EXPECT_EQ(got->call, c.call);
  EXPECT_EQ(got->comment, c.comment);
  EXPECT_EQ(got->timeUtc, c.time);
  EXPECT_EQ(got->skimmer, c.skimmer);
}

// Makes a line too long while its call, frequency and time keep the form of an accepted one.
const std::string kLong(200, 'A');

INSTANTIATE_TEST_SUITE_P(
    Lines, SpotLineTest,
    testing::Values(
        SpotLineCase{"Skimmer", "DX de SM5XYZ-#: 14025.0 OH2BH CW 24 dB 28 WPM CQ 1234Z", true,
                     "SM5XYZ-#", 14025000, "OH2BH", "CW 24 dB 28 WPM CQ", 1234, true},
        SpotLineCase{"ClusterPadded",
                     "DX de SM5XYZ:     3512.3  sm7/la9abc   up 2           0859Z\r\n", true,
                     "SM5XYZ", 3512300, "SM7/LA9ABC", "up 2", 859, false},
        SpotLineCase{"LocatorAfterTime", "DX de OH1AA:  7005.5 SM5ABC  tnx qso  2359Z KP20", true,
                     "OH1AA", 7005500, "SM5ABC", "tnx qso", 2359},
        SpotLineCase{"NoComment", "DX de K1TTT-2: 28010 LA1X 0000Z", true, "K1TTT-2", 28010000,
                     "LA1X", "", 0},
        SpotLineCase{"ThreeDecimals", "DX de W3LPL-#: 1823.125 OZ1ABC CW 5 dB 0101Z", true,
                     "W3LPL-#", 1823125, "OZ1ABC", "CW 5 dB", 101, true},
        SpotLineCase{"Announcement", "To ALL de SM5XYZ: contest this weekend", false},
        SpotLineCase{"Prompt", "login: ", false},
        SpotLineCase{"NoTime", "DX de SM5XYZ: 14025.0 OH2BH CQ", false},
        SpotLineCase{"BadHour", "DX de SM5XYZ: 14025.0 OH2BH CQ 2460Z", false},
        SpotLineCase{"BadMinute", "DX de SM5XYZ: 14025.0 OH2BH CQ 1260Z", false},
        SpotLineCase{"FrequencyNotANumber", "DX de SM5XYZ: 14O25.0 OH2BH CQ 1234Z", false},
        SpotLineCase{"FourDecimals", "DX de SM5XYZ: 14025.1234 OH2BH 1234Z", false},
        SpotLineCase{"FrequencyTooLow", "DX de SM5XYZ: 99 OH2BH 1234Z", false},
        SpotLineCase{"CallWithoutDigit", "DX de SM5XYZ: 14025.0 OHBH CQ 1234Z", false},
        SpotLineCase{"CallTooLong", "DX de SM5XYZ: 14025.0 OH2BHABCDEFGHIJ CQ 1234Z", false},
        SpotLineCase{"CallWithStrangeCharacter", "DX de SM5XYZ: 14025.0 OH2B-H CQ 1234Z", false},
        SpotLineCase{"ControlCharacter", "DX de SM5XYZ: 14025.0 OH2BH \x1b[2J 1234Z", false},
        SpotLineCase{"CutOffMidLine", "DX de SM5XYZ: 14025.0 OH2", false},
        SpotLineCase{"TooLong", "DX de SM5XYZ: 14025.0 OH2BH " + kLong + " 1234Z", false},
        SpotLineCase{"NoColon", "DX de SM5XYZ 14025.0 OH2BH 1234Z", false}),
    [](const testing::TestParamInfo<SpotLineCase>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace kalmo

namespace kalmo {
namespace {

// Words are matched whole and in either case, and the first one that names a mode decides: "tnx
// LSB then CW" is SSB. CWT is not taken for CW, and RTTY gives no mode.
TEST(ModeOfComment, TakesTheFirstModeNamed) {
  EXPECT_EQ(modeOfComment("CW 24 dB 28 WPM CQ"), Mode::kCw);
  EXPECT_EQ(modeOfComment("usb up 5"), Mode::kSsb);
  EXPECT_EQ(modeOfComment("tnx LSB then CW"), Mode::kSsb);
  EXPECT_EQ(modeOfComment("RTTY"), std::nullopt);
  EXPECT_EQ(modeOfComment("CWT"), std::nullopt);
  EXPECT_EQ(modeOfComment(""), std::nullopt);
}

}  // namespace
}  // namespace kalmo
