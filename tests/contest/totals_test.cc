// The score totals: points summed over the bands, multipliers as the filled
// slots up to the first empty one, and their product in 32 bits.
#include "contest/totals.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <utility>
#include <vector>

namespace kalmo {
namespace {

// The points and multipliers to put in, by band, then the totals expected from them. A band may be
// named more than once.
struct TotalsCase {
  std::vector<std::pair<Band, int32_t>> pointsOnBand;
  std::vector<std::pair<Band, const char*>> multOnBand;
  int32_t points, mults, score;
};

class ScoreTotalsTest : public ::testing::TestWithParam<TotalsCase> {};

TEST_P(ScoreTotalsTest, SumsPointsAndFilledSlots) {
  const TotalsCase& c = GetParam();
  ScoringState scoring;
  for (auto [band, points] : c.pointsOnBand) scoring.pointsByBand[bandNumber(band)] += points;
  for (auto [band, mult] : c.multOnBand) {
    // Each multiplier goes into the band's first empty slot, so the filled slots stay next to each
    // other, as the count needs. A case must not name more multipliers on a band than it has
    // slots.
    auto& slots = scoring.workedMults[bandNumber(band)];
    *std::find(slots.begin(), slots.end(), std::string()) = mult;
  }
  const StatisticsState totals = scoreTotals(scoring);
  EXPECT_EQ(totals.totalPoints, c.points);
  EXPECT_EQ(totals.totalMults, c.mults);
  EXPECT_EQ(totals.claimedScore(), c.score);
}

// SM5 on 20 and on 40 metres counts as two multipliers, so 2 points give 2 x 2 = 4. In the third
// case 30 + 7 = 37 points and 2 + 1 = 3 multipliers give 111.
INSTANTIATE_TEST_SUITE_P(
    Logs, ScoreTotalsTest,
    ::testing::Values(
        TotalsCase{{}, {}, 0, 0, 0},
        TotalsCase{
            {{Band::k20, 1}, {Band::k40, 1}}, {{Band::k20, "SM5"}, {Band::k40, "SM5"}}, 2, 2, 4},
        TotalsCase{{{Band::k80, 30}, {Band::k10, 7}},
                   {{Band::k80, "SM5"}, {Band::k80, "OH1"}, {Band::k10, "LA9"}},
                   37,
                   3,
                   111},
        TotalsCase{{{Band::k160, 3}}, {{Band::k160, "OZ1"}, {Band::k160, "OZ2"}}, 3, 2, 6}));

TEST(ScoreTotals, MultipliersAfterAnEmptySlotAreNotCounted) {
  ScoringState scoring;
  scoring.workedMults[4][0] = "SM5";
  // Slot 1 stays empty, so the count ends there and SM6 adds nothing.
  scoring.workedMults[4][2] = "SM6";
  EXPECT_EQ(scoreTotals(scoring).totalMults, 1);
}

TEST(ClaimedScore, IsTheProductIn32Bits) {
  StatisticsState totals;
  totals.totalPoints = 65536;
  totals.totalMults = 65537;
  // 65536 x 65537 = 2^32 + 65536: the 32 bits keep 65536.
  EXPECT_EQ(totals.claimedScore(), 65536);
  totals.totalMults = 32768;  // 2^31 wraps to the lowest 32-bit value
  EXPECT_EQ(totals.claimedScore(), INT32_MIN);
}

}  // namespace
}  // namespace kalmo
