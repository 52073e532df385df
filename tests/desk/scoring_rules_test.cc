// The scoring rules as tables: prefix lookup and points, the shipped prefix
// list, the dupe normalisation, and the score totals.
#include <gtest/gtest.h>

#include "desk/prefix_list.h"
#include "desk/scoring.h"
#include "scoring_fixture.h"

namespace kalmo {
namespace {

constexpr Location kEu = Location::kEurope, kDx = Location::kDx;

// One call, worked from one location on one band, with the multiplier and points it must give. An
// empty band stands for a record whose band text is in no table.
struct ClassifyCase {
  Location location;
  const char* call;
  std::optional<Band> band;
  const char* mult;
  int points;
};

class ClassifyTest : public ::testing::TestWithParam<ClassifyCase> {};

// classify() needs only a ScoringState, no logger or screen. Each case gets a fresh state with the
// shipped list and no QSOs, so the cases cannot influence one another.
TEST_P(ClassifyTest, GivesMultiplierAndPoints) {
  const ClassifyCase& c = GetParam();
  ScoringState scoring;
  scoring.prefixTable = parsePrefixList(shippedPrefixList());
  CallClass got = classify(scoring, c.location, c.call, c.band);
  EXPECT_EQ(got.mult, c.mult);
  EXPECT_EQ(got.points, c.points);
}

// From kEurope a listed call gives 1 point on each band tried; from kDx it gives 3 on 160, 80 and
// 40 m and 1 on 20, 15 and 10 m. The multiplier is the same either way. SM/DL1ABC counts as SM0
// here, whereas the dupe check drops the '/' and knows the station as SMDL1ABC.
INSTANTIATE_TEST_SUITE_P(PointsByLocationAndBand, ClassifyTest,
                         ::testing::Values(ClassifyCase{kEu, "SM5ABC", Band::k160, "SM5", 1},
                                           ClassifyCase{kEu, "SM5ABC", Band::k80, "SM5", 1},
                                           ClassifyCase{kEu, "SM5ABC", Band::k20, "SM5", 1},
                                           ClassifyCase{kDx, "SM5ABC", Band::k160, "SM5", 3},
                                           ClassifyCase{kDx, "SM5ABC", Band::k80, "SM5", 3},
                                           ClassifyCase{kDx, "LA1X", Band::k40, "LA1", 3},
                                           ClassifyCase{kDx, "SM5ABC", Band::k20, "SM5", 1},
                                           ClassifyCase{kDx, "OH2BH", Band::k15, "OH2", 1},
                                           ClassifyCase{kDx, "OZ1ABC", Band::k10, "OZ1", 1},
                                           // Blanks are removed before the lookup.
                                           ClassifyCase{kEu, " SM 5ABC", Band::k20, "SM5", 1},
                                           // A '/' in third place is looked up as '0'.
                                           ClassifyCase{kEu, "SM/DL1ABC", Band::k20, "SM0", 1},
                                           ClassifyCase{kDx, "OH/K1AR", Band::k80, "OH0", 3},
                                           // A record of no band keeps its multiplier
                                           // text but scores nothing: it counts on no band.
                                           ClassifyCase{kDx, "SM5ABC", std::nullopt, "SM5", 0},
                                           // Unlisted calls score nothing, also from DX on 80 m.
                                           ClassifyCase{kDx, "DL1ABC", Band::k80, "", 0},
                                           ClassifyCase{kEu, "K1AR", Band::k20, "", 0},
                                           ClassifyCase{kEu, "", Band::k20, "", 0}));

// The multiplier is the area under which the call's first three characters are listed, followed by
// the third character. 7S5X has the key 7S5, listed under SM, and gives SM5; XP2B gives OX2 in the
// same way, so the various prefixes of one district are a single multiplier. The area goes by all
// three characters: OJ0 is an area of its own, while OJ1 and OJ9 belong to OH. Moving a prefix to
// another area in the data file changes these results.
INSTANTIATE_TEST_SUITE_P(ShippedPrefixList, ClassifyTest,
                         ::testing::Values(ClassifyCase{kEu, "SA5ABC", Band::k20, "SM5", 1},
                                           ClassifyCase{kEu, "7S5X", Band::k20, "SM5", 1},
                                           ClassifyCase{kEu, "8S0A", Band::k20, "SM0", 1},
                                           ClassifyCase{kEu, "SL7ZZ", Band::k20, "SM7", 1},
                                           ClassifyCase{kEu, "OG0A", Band::k20, "OH0", 1},
                                           ClassifyCase{kEu, "OF1X", Band::k20, "OH1", 1},
                                           ClassifyCase{kEu, "OI9Z", Band::k20, "OH9", 1},
                                           ClassifyCase{kEu, "OH0X", Band::k20, "OH0", 1},
                                           ClassifyCase{kEu, "OJ0B", Band::k20, "OJ0", 1},
                                           ClassifyCase{kEu, "XP2B", Band::k20, "OX2", 1},
                                           ClassifyCase{kEu, "OX3XR", Band::k20, "OX3", 1},
                                           ClassifyCase{kEu, "5P1A", Band::k20, "OZ1", 1},
                                           ClassifyCase{kEu, "5Q2T", Band::k20, "OZ2", 1},
                                           ClassifyCase{kEu, "OU5W", Band::k20, "OZ5", 1},
                                           ClassifyCase{kEu, "OW9A", Band::k20, "OY9", 1},
                                           ClassifyCase{kEu, "OY1CT", Band::k20, "OY1", 1},
                                           ClassifyCase{kEu, "LN8W", Band::k20, "LA8", 1},
                                           ClassifyCase{kEu, "LB2T", Band::k20, "LA2", 1},
                                           ClassifyCase{kEu, "JW7QIA", Band::k20, "JW7", 1},
                                           ClassifyCase{kEu, "JX9A", Band::k20, "JX9", 1},
                                           ClassifyCase{kEu, "TF3CW", Band::k20, "TF3", 1},
                                           // Every block of Norway (LA-LN) and Finland (OF-OJ).
                                           ClassifyCase{kEu, "LD1A", Band::k20, "LA1", 1},
                                           ClassifyCase{kEu, "LE8X", Band::k20, "LA8", 1},
                                           ClassifyCase{kEu, "LF5B", Band::k20, "LA5", 1},
                                           ClassifyCase{kEu, "LH3C", Band::k20, "LA3", 1},
                                           ClassifyCase{kEu, "LK7T", Band::k20, "LA7", 1},
                                           ClassifyCase{kEu, "LL2M", Band::k20, "LA2", 1},
                                           ClassifyCase{kDx, "LM9L", Band::k80, "LA9", 3},
                                           ClassifyCase{kEu, "OJ1A", Band::k20, "OH1", 1},
                                           ClassifyCase{kEu, "OJ9B", Band::k20, "OH9", 1},
                                           // Not Scandinavian: no multiplier, no points.
                                           ClassifyCase{kEu, "LO1A", Band::k20, "", 0},
                                           ClassifyCase{kEu, "OK1ABC", Band::k20, "", 0},
                                           ClassifyCase{kEu, "SN5A", Band::k20, "", 0},
                                           ClassifyCase{kEu, "G4ABC", Band::k20, "", 0}));

// A call of two characters is its own key, and its multiplier is the area with no third character
// added. Keys are compared whole: SM5X passes over the entry SM and finds SM5, and SM4X finds
// nothing although it begins with SM.
TEST(ClassifyTwoCharacters, LooksUpWithATwoCharacterKey) {
  ScoringState scoring;
  scoring.prefixTable = parsePrefixList({"SM  SM,SM5,"});
  EXPECT_EQ(classify(scoring, Location::kEurope, "SM", Band::k20).points, 1);
  EXPECT_EQ(classify(scoring, Location::kEurope, "SM", Band::k20).mult, "SM");
  EXPECT_EQ(classify(scoring, Location::kEurope, "SM5X", Band::k20).mult, "SM5");
  // Three characters never match a two-character prefix.
  EXPECT_EQ(classify(scoring, Location::kEurope, "SM4X", Band::k20).points, 0);
}

struct NormaliseCase {
  const char* call;
  const char* normalised;
};

class NormaliseCallTest : public ::testing::TestWithParam<NormaliseCase> {};

// Calls that come out equal here are one station to the dupe check.
TEST_P(NormaliseCallTest, GivesTheStation) {
  EXPECT_EQ(normaliseCall(GetParam().call), GetParam().normalised);
}

// Positions count from 1, and the place of the first '/' decides. In SM5ABC/3/P it is the seventh
// character, so everything from there on goes; in OH/DL1ABC it is the third, so only the '/' goes.
// The call of seventeen characters is cut to fourteen, which means that two calls differing only
// after the fourteenth are the same station.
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
  // Band number and points; the numbers run from 1 for 160 m to 6 for 10 m.
  std::vector<std::pair<int, int32_t>> pointsOnBand;
  // Band number and multiplier; each pair fills a slot of its own, also when the same multiplier
  // stands on another band.
  std::vector<std::pair<int, const char*>> multOnBand;
  int32_t points, mults, score;
};

class ScoreTest : public ::testing::TestWithParam<ScoreCase> {};

TEST_P(ScoreTest, SumsPointsAndFilledSlots) {
  const ScoreCase& c = GetParam();
  ScoringState scoring;
  // Added, not assigned, so a case may list a band more than once.
  for (auto [band, points] : c.pointsOnBand) scoring.pointsByBand[band] += points;
  for (auto [band, mult] : c.multOnBand) {
    // An empty string marks a free slot, and the multiplier goes into the first one. A case must
    // not list more multipliers for a band than it has slots, since find would then return end().
    auto& slots = scoring.workedMults[band];
    *std::find(slots.begin(), slots.end(), std::string()) = mult;
  }
  EXPECT_EQ(scoring.pointsTotal(), c.points);
  EXPECT_EQ(scoring.multsTotal(), c.mults);
  EXPECT_EQ(scoring.claimedScore(), c.score);
}

// The score is all points times all multipliers, and a multiplier counts once on each band where
// it is worked: SM5 on 20 m and 40 m makes 2, and 2 x 2 = 4. In the third case 30 + 7 = 37 points
// meet two multipliers on 80 m and one on 10 m, and 37 x 3 = 111. Multiplying band by band would
// give 30 x 2 + 7 x 1 = 67 instead.
INSTANTIATE_TEST_SUITE_P(
    Totals, ScoreTest,
    ::testing::Values(ScoreCase{{}, {}, 0, 0, 0},
                      ScoreCase{{{4, 1}, {3, 1}}, {{4, "SM5"}, {3, "SM5"}}, 2, 2, 4},
                      ScoreCase{
                          {{2, 30}, {6, 7}}, {{2, "SM5"}, {2, "OH1"}, {6, "LA9"}}, 37, 3, 111},
                      ScoreCase{{{1, 3}}, {{1, "OZ1"}, {1, "OZ2"}}, 3, 2, 6}));

}  // namespace
}  // namespace kalmo
