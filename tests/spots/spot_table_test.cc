/*
 * Checks how SpotTable gathers reports into spots: merging repeats of a station, ordering by
 * frequency, ageing out and staying within its size limits. Time is passed in as plain seconds, so
 * the tests step over each limit without waiting.
 */
#include "spots/spot_table.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace kalmo {
namespace {

// Fills in a report whose time 1234 and skimmer flag are the same for all tests here; only the
// arguments vary.
SpotReport report(std::string call, int64_t hz, std::string spotter = "SM5XYZ-#",
                  std::string comment = "CW") {
  return {std::move(spotter), hz, std::move(call), std::move(comment), 1234, true};
}

// Renders the spots as "call@Hz" in table order, so a comparison checks the sorting as well as the
// contents.
std::vector<std::string> calls(const SpotTable& table) {
  std::vector<std::string> result;
  for (const Spot& s : table.spots())
    result.push_back(s.call + "@" + std::to_string(s.frequencyHz));
  return result;
}

struct MergeCase {
  const char* name;
  int64_t secondHz;
  // Counted from the first report, which is added at second 100.
  int64_t secondAfterSeconds;
  std::string secondCall;
  std::vector<std::string> expected;
};

class SpotMergeTest : public testing::TestWithParam<MergeCase> {};

TEST_P(SpotMergeTest, MergesTheSameStationNearbyAndRecent) {
  const MergeCase& c = GetParam();
  // The maximum age is in minutes. At 30, or 1800 seconds, the first spot is still young enough at
  // 601 seconds, so that case shows two spots and not a replaced one.
  SpotTable table(30);
  table.add(report("OH2BH", 14025000, "A-#"), 100);
  table.add(report(c.secondCall, c.secondHz, "B-#"), 100 + c.secondAfterSeconds);
  EXPECT_EQ(calls(table), c.expected);
}

// Merging takes the same call, at most 1000 Hz away: 14024000 joins 14025000, but 14026100, 1100
// Hz off, makes a second spot. The spotters differ in each case, so they play no part in the
// match.
INSTANTIATE_TEST_SUITE_P(
    Reports, SpotMergeTest,
    testing::Values(
        MergeCase{"SameFrequency", 14025000, 10, "OH2BH", {"OH2BH@14025000"}},
        MergeCase{
            "WithinOneKilohertzTheNewestFrequency", 14025900, 10, "OH2BH", {"OH2BH@14025900"}},
        MergeCase{"OneKilohertzExactly", 14024000, 10, "OH2BH", {"OH2BH@14024000"}},
        MergeCase{
            "FurtherThanOneKilohertz", 14026100, 10, "OH2BH", {"OH2BH@14025000", "OH2BH@14026100"}},
        MergeCase{"AfterTenMinutes", 14025000, 601, "OH2BH", {"OH2BH@14025000", "OH2BH@14025000"}},
        MergeCase{"AnotherCall", 14025100, 10, "SM5ABC", {"OH2BH@14025000", "SM5ABC@14025100"}},
        MergeCase{
            "BelowSortsFirst", 14001000, 10, "SM5ABC", {"SM5ABC@14001000", "OH2BH@14025000"}}),
    [](const testing::TestParamInfo<MergeCase>& info) { return std::string(info.param.name); });

TEST(SpotTable, KeepsTheNewestReportAndCountsEachSpotterOnce) {
  SpotTable table(30);
  table.add(report("OH2BH", 14025000, "A-#", "CW 10 dB"), 0);
  table.add(report("OH2BH", 14025100, "B-#", "CW 20 dB"), 60);
  table.add(report("OH2BH", 14025200, "A-#", "CW 30 dB"), 120);
  ASSERT_EQ(table.spots().size(), 1u);
  const Spot& s = table.spots()[0];
  EXPECT_EQ(s.comment, "CW 30 dB");
  EXPECT_EQ(s.spotter, "A-#");
  EXPECT_EQ(s.lastSeconds, 120);
  // A-# reported twice but is listed once, in its first place, although it is also the newest
  // spotter.
  EXPECT_EQ(s.spotters, (std::vector<std::string>{"A-#", "B-#"}));
}

TEST(SpotTable, AgesOutAfterTheMaximumAgeSinceTheLastReport) {
  SpotTable table(5);
  table.add(report("OH2BH", 14025000), 0);
  table.add(report("SM5ABC", 7010000), 200);
  // The version must stay the same when ageOut removes nothing and rise when it removes a spot, so
  // it can tell a reader whether the table changed.
  const uint64_t version = table.version();
  table.ageOut(300);
  EXPECT_EQ(table.version(), version) << "nothing aged out yet";
  // Five minutes are 300 seconds, and a spot exactly that old stays. At 301 OH2BH goes, while
  // SM5ABC, last reported at 200, is 101 seconds old.
  table.ageOut(301);
  EXPECT_EQ(calls(table), std::vector<std::string>{"SM5ABC@7010000"});
  EXPECT_GT(table.version(), version);
}

TEST(SpotTable, AFloodPushesOutTheSpotsReportedLongestAgo) {
  SpotTable table(30);
  // Steps of 2000 Hz keep neighbours beyond the merging distance, and the calls differ too, so
  // each report is a spot of its own. Time and frequency rise together: the ten pushed out, K0A to
  // K9A, are both the oldest and the lowest, which leaves K10A in front.
  for (size_t i = 0; i < SpotTable::kMaxSpots + 10; ++i)
    table.add(report("K" + std::to_string(i) + "A", 14000000 + static_cast<int64_t>(i) * 2000),
              static_cast<int64_t>(i));
  ASSERT_EQ(table.spots().size(), SpotTable::kMaxSpots);
  EXPECT_EQ(table.spots().front().call, "K10A");
  EXPECT_EQ(table.spots().back().call, "K" + std::to_string(SpotTable::kMaxSpots + 9) + "A");
}

TEST(SpotTable, CountsAtMostTheSpottersItKeeps) {
  SpotTable table(30);
  // Same call, frequency and second, so all reports merge into one spot; the 20 spotters beyond
  // the limit must not lengthen its list.
  for (size_t i = 0; i < SpotTable::kMaxSpotters + 20; ++i)
    table.add(report("OH2BH", 14025000, "S" + std::to_string(i)), 1);
  ASSERT_EQ(table.spots().size(), 1u);
  EXPECT_EQ(table.spots()[0].spotters.size(), SpotTable::kMaxSpotters);
}

}  // namespace
}  // namespace kalmo
