// The scoring rules as tables: prefix lookup and points, the shipped prefix
// list, the dupe normalisation, and the score totals.
#include <gtest/gtest.h>

#include "desk/prefix_list.h"
#include "desk/scoring.h"
#include "scoring_fixture.h"

namespace kalmo {
namespace {

struct ClassifyCase {
  int location;
  const char* call;
  int band;
  const char* mult;
  int points;
};

class ClassifyTest : public ::testing::TestWithParam<ClassifyCase> {};

TEST_P(ClassifyTest, GivesMultiplierAndPoints) {
  const ClassifyCase& c = GetParam();
  ScoringState scoring;
  scoring.prefixTable = parsePrefixList(shippedPrefixList());
  CallClass got = classify(scoring, c.location, c.call, c.band);
  EXPECT_EQ(got.mult, c.mult);
  EXPECT_EQ(got.points, c.points);
}

INSTANTIATE_TEST_SUITE_P(
    PointsByLocationAndBand, ClassifyTest,
    ::testing::Values(
        ClassifyCase{1, "SM5ABC", 1, "SM5", 1}, ClassifyCase{1, "SM5ABC", 2, "SM5", 1},
        ClassifyCase{1, "SM5ABC", 4, "SM5", 1}, ClassifyCase{2, "SM5ABC", 1, "SM5", 3},
        ClassifyCase{2, "SM5ABC", 2, "SM5", 3}, ClassifyCase{2, "LA1X", 3, "LA1", 3},
        ClassifyCase{2, "SM5ABC", 4, "SM5", 1}, ClassifyCase{2, "OH2BH", 5, "OH2", 1},
        ClassifyCase{2, "OZ1ABC", 6, "OZ1", 1},
        // Blanks are removed before the lookup.
        ClassifyCase{1, " SM 5ABC", 4, "SM5", 1},
        // A '/' in third place is looked up as '0'.
        ClassifyCase{1, "SM/DL1ABC", 4, "SM0", 1}, ClassifyCase{2, "OH/K1AR", 2, "OH0", 3},
        // Unlisted calls score nothing, also from DX on 80 m.
        ClassifyCase{2, "DL1ABC", 2, "", 0}, ClassifyCase{1, "K1AR", 4, "", 0},
        ClassifyCase{1, "", 4, "", 0}));

INSTANTIATE_TEST_SUITE_P(
    ShippedPrefixList, ClassifyTest,
    ::testing::Values(ClassifyCase{1, "SA5ABC", 4, "SM5", 1}, ClassifyCase{1, "7S5X", 4, "SM5", 1},
                      ClassifyCase{1, "8S0A", 4, "SM0", 1}, ClassifyCase{1, "SL7ZZ", 4, "SM7", 1},
                      ClassifyCase{1, "OG0A", 4, "OH0", 1}, ClassifyCase{1, "OF1X", 4, "OH1", 1},
                      ClassifyCase{1, "OI9Z", 4, "OH9", 1}, ClassifyCase{1, "OH0X", 4, "OH0", 1},
                      ClassifyCase{1, "OJ0B", 4, "OJ0", 1}, ClassifyCase{1, "XP2B", 4, "OX2", 1},
                      ClassifyCase{1, "OX3XR", 4, "OX3", 1}, ClassifyCase{1, "5P1A", 4, "OZ1", 1},
                      ClassifyCase{1, "5Q2T", 4, "OZ2", 1}, ClassifyCase{1, "OU5W", 4, "OZ5", 1},
                      ClassifyCase{1, "OW9A", 4, "OY9", 1}, ClassifyCase{1, "OY1CT", 4, "OY1", 1},
                      ClassifyCase{1, "LN8W", 4, "LA8", 1}, ClassifyCase{1, "LB2T", 4, "LA2", 1},
                      ClassifyCase{1, "JW7QIA", 4, "JW7", 1}, ClassifyCase{1, "JX9A", 4, "JX9", 1},
                      ClassifyCase{1, "TF3CW", 4, "TF3", 1},
                      // Every block of Norway (LA-LN) and Finland (OF-OJ).
                      ClassifyCase{1, "LD1A", 4, "LA1", 1}, ClassifyCase{1, "LE8X", 4, "LA8", 1},
                      ClassifyCase{1, "LF5B", 4, "LA5", 1}, ClassifyCase{1, "LH3C", 4, "LA3", 1},
                      ClassifyCase{1, "LK7T", 4, "LA7", 1}, ClassifyCase{1, "LL2M", 4, "LA2", 1},
                      ClassifyCase{2, "LM9L", 2, "LA9", 3}, ClassifyCase{1, "OJ1A", 4, "OH1", 1},
                      ClassifyCase{1, "OJ9B", 4, "OH9", 1},
                      // Not Scandinavian: no multiplier, no points.
                      ClassifyCase{1, "LO1A", 4, "", 0}, ClassifyCase{1, "OK1ABC", 4, "", 0},
                      ClassifyCase{1, "SN5A", 4, "", 0}, ClassifyCase{1, "G4ABC", 4, "", 0}));

TEST(ClassifyTwoCharacters, LooksUpWithATwoCharacterKey) {
  ScoringState scoring;
  scoring.prefixTable = parsePrefixList({"SM  SM,SM5,"});
  EXPECT_EQ(classify(scoring, 1, "SM", 4).points, 1);
  EXPECT_EQ(classify(scoring, 1, "SM", 4).mult, "SM");
  EXPECT_EQ(classify(scoring, 1, "SM5X", 4).mult, "SM5");
  // Three characters never match a two-character prefix.
  EXPECT_EQ(classify(scoring, 1, "SM4X", 4).points, 0);
}

struct NormaliseCase {
  const char* call;
  const char* normalised;
};

class NormaliseCallTest : public ::testing::TestWithParam<NormaliseCase> {};

TEST_P(NormaliseCallTest, GivesTheStation) {
  EXPECT_EQ(normaliseCall(GetParam().call), GetParam().normalised);
}

INSTANTIATE_TEST_SUITE_P(
    Rules, NormaliseCallTest,
    ::testing::Values(NormaliseCase{"SM5ABC", "SM5ABC"},
                      // A '/' in positions 2..4 is dropped alone.
                      NormaliseCase{"S/M5ABC", "SM5ABC"}, NormaliseCase{"SM/5ABC", "SM5ABC"},
                      NormaliseCase{"SM5/ABC", "SM5ABC"},
                      // From position 5 on, the '/' cuts the rest.
                      NormaliseCase{"SM5A/P", "SM5A"}, NormaliseCase{"SM5ABC/P", "SM5ABC"},
                      NormaliseCase{"SM5ABC/MM", "SM5ABC"}, NormaliseCase{"SM5ABC/3/P", "SM5ABC"},
                      // A prefix in front is another station.
                      NormaliseCase{"OH/DL1ABC", "OHDL1ABC"},
                      NormaliseCase{"OH0/DL1ABC", "OH0DL1ABC"},
                      NormaliseCase{"SM5AB/DL1ABC", "SM5AB"},
                      // A leading '/' stays.
                      NormaliseCase{"/SM5ABC", "/SM5ABC"},
                      // Only 14 characters are looked at.
                      NormaliseCase{"SM5ABCDEFGHIJKLMN", "SM5ABCDEFGHIJK"}, NormaliseCase{"", ""}));

struct ScoreCase {
  std::vector<std::pair<int, int32_t>> pointsOnBand;
  std::vector<std::pair<int, const char*>> multOnBand;
  int32_t points, mults, score;
};

class ScoreTest : public ::testing::TestWithParam<ScoreCase> {};

TEST_P(ScoreTest, SumsPointsAndFilledSlots) {
  const ScoreCase& c = GetParam();
  ScoringState scoring;
  for (auto [band, points] : c.pointsOnBand) scoring.pointsByBand[band] += points;
  for (auto [band, mult] : c.multOnBand) {
    auto& slots = scoring.workedMults[band];
    *std::find(slots.begin(), slots.end(), std::string()) = mult;
  }
  EXPECT_EQ(scoring.pointsTotal(), c.points);
  EXPECT_EQ(scoring.multsTotal(), c.mults);
  EXPECT_EQ(scoring.claimedScore(), c.score);
}

INSTANTIATE_TEST_SUITE_P(
    Totals, ScoreTest,
    ::testing::Values(ScoreCase{{}, {}, 0, 0, 0},
                      ScoreCase{{{4, 1}, {3, 1}}, {{4, "SM5"}, {3, "SM5"}}, 2, 2, 4},
                      ScoreCase{
                          {{2, 30}, {6, 7}}, {{2, "SM5"}, {2, "OH1"}, {6, "LA9"}}, 37, 3, 111},
                      ScoreCase{{{1, 3}}, {{1, "OZ1"}, {1, "OZ2"}}, 3, 2, 6}));

}  // namespace
}  // namespace kalmo
