// The scoring rules on values: prefix lookup and points, the dupe
// normalisation, needed bands, new multipliers per band, the counting of a
// log, its rescoring and the multiplier hand-over after a wipe.
#include "contest/scoring.h"

#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "contest/log_file.h"
#include "contest_fixture.h"
#include "support/qso_builder.h"

namespace kalmo {
namespace {

using testing_support::qsoRecord;

struct ClassifyCase {
  Location location;
  const char* call;
  // No value stands for a record whose band text names no contest band.
  std::optional<Band> band;
  const char* mult;
  int points;
};

class ClassifyTest : public ::testing::TestWithParam<ClassifyCase> {};

TEST_P(ClassifyTest, GivesMultiplierAndPoints) {
  const ClassifyCase& c = GetParam();
  ScoringState scoring;
  // classify() finds nothing without a prefix table, so each case starts from a fresh state with
  // the shipped one.
  scoring.prefixTable = shippedPrefixTable();
  CallClass got = classify(scoring, c.location, c.call, c.band);
  EXPECT_EQ(got.mult, c.mult);
  EXPECT_EQ(got.points, c.points);
}

constexpr Location kEu = Location::kEurope, kDx = Location::kDx;

// From Europe a listed call is worth 1 point on each band tried here. From DX it is worth 3 on
// 160, 80 and 40 m and 1 on 20, 15 and 10 m. The multiplier is the area of the matching prefix
// followed by the third character of the call: "SM/DL1ABC" is looked up as "SM0" and gives SM0.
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
                                           // A record of no band keeps its multiplier
                                           // text but scores nothing: it counts on no band.
                                           ClassifyCase{kDx, "OZ1ABC", std::nullopt, "OZ1", 0},
                                           // Blanks are removed before the lookup.
                                           ClassifyCase{kEu, " SM 5ABC", Band::k20, "SM5", 1},
                                           // A '/' in third place is looked up as '0'.
                                           ClassifyCase{kEu, "SM/DL1ABC", Band::k20, "SM0", 1},
                                           ClassifyCase{kDx, "OH/K1AR", Band::k80, "OH0", 3},
                                           // Unlisted calls score nothing, also from DX on 80 m.
                                           ClassifyCase{kDx, "DL1ABC", Band::k80, "", 0},
                                           ClassifyCase{kEu, "K1AR", Band::k20, "", 0},
                                           ClassifyCase{kEu, "", Band::k20, "", 0}));

// The first three characters select an entry, whose area replaces the first two: SA5 belongs to
// area SM and gives SM5. The digit matters for the area too, as OJ0 is an area of its own while
// OJ1 and OJ9 belong to OH. All blocks that share an area therefore share its multipliers, and
// working SA5 after SM5 on a band brings nothing new.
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

// The key is as long as the call allows, up to three characters. With only two there is no third
// character to append, so the multiplier is the bare area "SM".
TEST(Classify, LooksUpATwoCharacterCallWithATwoCharacterKey) {
  ScoringState scoring;
  scoring.prefixTable = parsePrefixList({"SM  SM,SM5,"});
  EXPECT_EQ(classify(scoring, kEu, "SM", Band::k20).points, 1);
  EXPECT_EQ(classify(scoring, kEu, "SM", Band::k20).mult, "SM");
  EXPECT_EQ(classify(scoring, kEu, "SM5X", Band::k20).mult, "SM5");
  // Three characters never match a two-character prefix.
  EXPECT_EQ(classify(scoring, kEu, "SM4X", Band::k20).points, 0);
}

// Both lines list SM5, under different areas. The entry from the earlier line supplies the area
// OH, and the call adds its 5.
TEST(Classify, TheFirstMatchingEntryWins) {
  ScoringState scoring;
  scoring.prefixTable = parsePrefixList({"OH  SM5,", "SM  SM5,"});
  EXPECT_EQ(classify(scoring, kEu, "SM5ABC", Band::k20).mult, "OH5");
}

struct NormaliseCase {
  const char* call;
  const char* normalised;
};

class NormaliseCallTest : public ::testing::TestWithParam<NormaliseCase> {};

TEST_P(NormaliseCallTest, GivesTheStation) {
  EXPECT_EQ(normaliseCall(GetParam().call), GetParam().normalised);
}

// Positions count from 1. In "SM5/ABC" the '/' is fourth and only the sign goes; in "SM5A/P" it is
// fifth and everything from it on goes. The rule looks at the position and not at the meaning, so
// "SM5AB/DL1ABC" is taken for SM5AB.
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

// A table of QSOs and the scoring with the shipped prefix list, counted as
// the log reader counts them.
class CountingTest : public ::testing::Test {
 protected:
  // The prefix table has to be there before the first log(), since counting a QSO classifies its
  // call.
  CountingTest() { scoring.prefixTable = shippedPrefixTable(); }

  // Logs a QSO at the entry line and counts it; returns its index.
  int log(std::string_view call, std::string_view band, Location location = kEu) {
    // The old entry line becomes the logged QSO and nextFreeIndex moves past it, so that
    // countLog(), rescoreLog() and moveMultiplier() see the record.
    const int index = table.nextFreeIndex++;
    // Points start at 0, so whatever a test finds there was set by the counting.
    table[index] = qsoRecord(index, call, {.band = band, .points = 0});
    // The last argument says whether the QSO is a dupe. This helper passes false without checking,
    // so a test that needs a dupe has to count the record itself or go through countLog().
    countLoggedQso(scoring, table[index], location, false);
    return index;
  }

  // Rescoring with the records the callback saw, and whether each was new.
  std::vector<std::pair<int, bool>> rescore(Location location = kEu) {
    // The callback adds one pair per record, so the list shows the order of the visits as well as
    // the result of each.
    std::vector<std::pair<int, bool>> seen;
    rescoreLog(scoring, table, location, [&](int j, bool isNew) { seen.push_back({j, isNew}); });
    return seen;
  }

  ScoringState scoring;
  // An empty log with room for 60 QSOs, so the first log() returns index 1.
  LogTable table = readLog("", 60);
};

TEST_F(CountingTest, NewMultipliersAreCountedPerBand) {
  struct Step {
    const char* call;
    const char* band;
    const char* mark;
  };
  // SA5XYZ belongs to multiplier SM5, already worked on 20 m, and gets no mark. SM5ABC on 40 m
  // gets one because each band keeps its own list. DL1ABC is unlisted and has no multiplier to
  // bring.
  const Step steps[] = {{"SM5ABC", "20 ", "SM5"}, {"SA5XYZ", "20 ", ""}, {"SM5ABC", "40 ", "SM5"},
                        {"SM6A", "20 ", "SM6"},   {"DL1ABC", "20 ", ""}, {"SM6B", "40 ", "SM6"}};
  for (const Step& s : steps) {
    const int index = log(s.call, s.band);
    EXPECT_EQ(table[index].newMultiplier.str(), s.mark) << s.call << " on " << s.band;
  }
  // The per-band arrays are indexed by band number: 4 is 20 m, 3 is 40 m and 2 is 80 m.
  EXPECT_EQ(scoring.multCountByBand[4], 2);
  EXPECT_EQ(scoring.multCountByBand[3], 2);
  // Slots fill from the front in the order the multipliers were first worked, and the first empty
  // text marks the end of the list.
  EXPECT_EQ(scoring.workedMults[4][0], "SM5");
  EXPECT_EQ(scoring.workedMults[4][1], "SM6");
  EXPECT_EQ(scoring.workedMults[4][2], "");
  EXPECT_EQ(scoring.filledMultSlots(Band::k20), 2);
  // The unlisted DL1ABC counts as a QSO on 20 m but adds no points, hence 4 QSOs and 3 points.
  EXPECT_EQ(scoring.qsoCountByBand[4], 4);
  EXPECT_EQ(scoring.pointsByBand[4], 3);
  EXPECT_EQ(table[5].points, 0);  // the unlisted call
}

TEST_F(CountingTest, CountingRecomputesThePointsAndGivesADupeNone) {
  log("SM5ABC", "80 ", kDx);
  // The record is placed directly because log() would count it as no dupe. Its stored point must
  // not survive the counting.
  table[2] = qsoRecord(2, "SM5ABC", {.band = "80 ", .points = 1});
  countLoggedQso(scoring, table[2], kDx, true);
  EXPECT_EQ(table[1].points, 3);
  EXPECT_EQ(table[2].points, 0);
  // Only the first QSO's 3 points are in the sum, though the dupe still counts as a QSO.
  EXPECT_EQ(scoring.pointsByBand[2], 3);
  EXPECT_EQ(scoring.qsoCountByBand[2], 2);
}

TEST_F(CountingTest, CountLogCountsEveryQsoButTheWiped) {
  std::string bytes;
  QsoRecord wiped = qsoRecord(2, "OH1AA", {.points = 0});
  wiped.wipe();
  // The wiped QSO stands between two valid ones, so the reader has to step over it and go on.
  bytes += qsoRecord(1, "SM5ABC", {.points = 0}).toBytes() + wiped.toBytes() +
           qsoRecord(3, "LA1X", {.band = "40 ", .points = 0}).toBytes();
  table = readLog(bytes, 60);
  countLog(scoring, table, kDx);
  EXPECT_EQ(scoring.qsoCountByBand[4], 1);
  EXPECT_EQ(scoring.qsoCountByBand[3], 1);
  // LA1X on 40 m is worth 3 points from DX. The stored 0 is replaced, so reading a log recomputes
  // the points instead of trusting the file.
  EXPECT_EQ(scoring.pointsByBand[3], 3);
  EXPECT_EQ(table[1].newMultiplier.str(), "SM5");
  EXPECT_EQ(table[2].newMultiplier.str(), "");
  EXPECT_EQ(table[2].points, 0);
  // SM5 takes the first slot on 20 m. OH1 from the wiped record would stand in the second if it
  // were registered.
  EXPECT_EQ(scoring.workedMults[4][1], "");
}

TEST_F(CountingTest, CountLogAppliesTheDupeRuleOfTheWorkedBeforeCheck) {
  struct Logged {
    const char* call;
    const char* band;
    bool wiped;
    int points;  // as the reader must count them
  };
  // Calls are compared in normalised form and on the same band: SM5ABC/P becomes SM5ABC and is a
  // dupe, while OH/SM5ABC becomes OHSM5ABC and is not. A wiped QSO still makes a later one a dupe,
  // so the second OH2BH gets 0 points although the first counts nowhere.
  const Logged logged[] = {
      {"SM5ABC", "20 ", false, 1},    {"SM5ABC", "40 ", false, 1},  // another band: no dupe
      {"SM5ABC/P", "20 ", false, 0},                                // the same station
      {"OH2BH", "20 ", true, 0},      {"OH2BH", "20 ", false, 0},   // after a wiped QSO
      {"OH/SM5ABC", "20 ", false, 1},                               // another station
      {"SM6ABC", "2  ", false, 0},    {"SM6ABC", "2  ", false, 0},  // a band of no table
  };
  std::string bytes;
  for (int i = 0; i < static_cast<int>(std::size(logged)); ++i) {
    QsoRecord r = qsoRecord(i + 1, logged[i].call, {.band = logged[i].band});
    // Wiped only after the call and band are set, because the dupe check still finds both in a
    // wiped record.
    if (logged[i].wiped) r.wipe();
    bytes += r.toBytes();
  }
  table = readLog(bytes, 60);
  countLog(scoring, table, kEu);
  for (int i = 0; i < static_cast<int>(std::size(logged)); ++i)
    EXPECT_EQ(table[i + 1].points, logged[i].points) << "QSO " << i + 1;
  // QSOs 1, 3, 5 and 6 count on 20 m. Two of them are dupes, which leaves 1 + 1 = 2 points.
  EXPECT_EQ(scoring.qsoCountByBand[4], 4);
  EXPECT_EQ(scoring.pointsByBand[4], 2);
  // Both QSOs with the band text "2  " are counted here, since no per-band counter can take them.
  EXPECT_EQ(scoring.qsosOfNoBand, 2);
  // The dupe on 20 m still holds the multiplier it brought.
  EXPECT_EQ(table[5].newMultiplier.str(), "OH2");
}

TEST_F(CountingTest, AFullBandKeepsItsFirst130Multipliers) {
  auto& slots = scoring.workedMults[4];
  // Fills each slot with a text no call can give, X0 to X129, so that SM5 is missing from the list
  // but finds no free slot.
  for (int i = 0; i < ScoringState::kMultSlots; ++i) slots[i] = "X" + std::to_string(i);
  const int index = log("SM5ABC", "20 ");
  // A multiplier that cannot be stored is not marked as new either; otherwise each later SM5 would
  // be marked again.
  EXPECT_EQ(table[index].newMultiplier.str(), "");
  // The last slot keeps its text: the search must stop at the end of the list without overwriting
  // it.
  EXPECT_EQ(slots[ScoringState::kMultSlots - 1], "X129");
  EXPECT_EQ(scoring.filledMultSlots(Band::k20), ScoringState::kMultSlots);
}

TEST_F(CountingTest, IsNewMultWithoutRegisteringCountsNothing) {
  log("SM5ABC", "20 ");
  table[2] = qsoRecord(2, "SM6ABC");
  // isNewMult() takes the multiplier from currentMult, not from the record's call, so the caller
  // has to set it first. The record supplies the band and takes the mark.
  scoring.currentMult = "SM6";
  // With false as the last argument the question has no effect: neither the band's list nor the
  // record changes, as the next two checks show.
  EXPECT_TRUE(isNewMult(scoring, table[2], false));
  EXPECT_EQ(scoring.workedMults[4][1], "");
  EXPECT_EQ(table[2].newMultiplier.str(), "");
  scoring.currentMult = "SM5";
  EXPECT_FALSE(isNewMult(scoring, table[2], false));
  // An empty multiplier equals the first empty slot: never new.
  scoring.currentMult = "";
  EXPECT_FALSE(isNewMult(scoring, table[2], true));
  // SM6 was never registered, so it would be new here. The wiped record alone makes the answer
  // false, even when registering is asked for.
  scoring.currentMult = "SM6";
  table[2].wipe();
  EXPECT_FALSE(isNewMult(scoring, table[2], true));
}

TEST_F(CountingTest, NeededBandsAreTheBandsWithoutTheMultiplier) {
  log("SM5ABC", "20 ");
  log("SM5XYZ", "80 ");
  markNeededBands(scoring, "SM5");
  // SM5 was worked on 80 m and 20 m, so entries 2 and 4 are false and the others true.
  const std::array<bool, 7> needed{true, true, false, true, false, true, true};
  EXPECT_EQ(scoring.multNeededOnBand, needed);
  // An unlisted call's empty text matches an empty slot on every band.
  markNeededBands(scoring, "");
  // The search for the empty text succeeds at the first free slot, so a call without a multiplier
  // is needed nowhere. This relies on free slots holding empty texts.
  for (int b = 2; b <= 6; ++b) EXPECT_FALSE(scoring.multNeededOnBand[b]) << b;
}

TEST_F(CountingTest, RescoringRebuildsCountersAndMarksInLogOrderKeepingThePoints) {
  log("SM5ABC", "20 ");
  log("SM5XYZ", "20 ");
  log("OH1AA", "20 ");
  log("SM5QQ", "40 ");
  // The first QSO's call is corrected to an unlisted one; its stored points
  // stay as the commit set them.
  table[1].call = "DL1ABC";
  table[2].points = 0;  // logged as a dupe
  // A leftover from before the rescoring, on a band without any QSO. It disappears only if the
  // lists of all bands are emptied first, not just those the log uses.
  scoring.workedMults[6][0] = "STALE";
  const auto seen = rescore();
  // Record 1 no longer has a multiplier, so SM5 on 20 m passes to record 2, the next QSO that has
  // it. Record 4 is new as well because it is on 40 m.
  EXPECT_EQ(seen, (std::vector<std::pair<int, bool>>{{1, false}, {2, true}, {3, true}, {4, true}}));
  EXPECT_EQ(table[1].newMultiplier.str(), "");
  // The mark does not depend on points: record 2 was logged as a dupe with 0 points and still
  // receives it.
  EXPECT_EQ(table[2].newMultiplier.str(), "SM5");
  EXPECT_EQ(table[3].newMultiplier.str(), "OH1");
  EXPECT_EQ(scoring.qsoCountByBand[4], 3);
  // The sum uses the stored points of the three QSOs on 20 m, 1 + 0 + 1. Unlike countLog(),
  // rescoring does not classify them anew for points.
  EXPECT_EQ(scoring.pointsByBand[4], 2);
  EXPECT_EQ(scoring.filledMultSlots(Band::k20), 2);
  EXPECT_EQ(scoring.filledMultSlots(Band::k10), 0);
  EXPECT_EQ(scoring.currentMult, "SM5");  // of the last record looked up
}

TEST_F(CountingTest, RescoringCountsNothingForWipedRecordsAndBandsOfNoTable) {
  log("SM5ABC", "20 ");
  log("SM5ABC", "2  ");
  log("SM6ABC", "20 ");
  table[1].wipe();
  // Set by hand, since a QSO of no band gets no mark when counted. Rescoring has to clear it.
  table[2].newMultiplier = "SM5";
  const auto seen = rescore();
  // The callback also runs for records that count nothing, so a caller following the progress sees
  // each index.
  EXPECT_EQ(seen, (std::vector<std::pair<int, bool>>{{1, false}, {2, false}, {3, true}}));
  EXPECT_EQ(table[1].newMultiplier.str(), "");
  EXPECT_EQ(table[2].newMultiplier.str(), "");
  // Only SM6ABC is left on 20 m: the wiped QSO has dropped out of both the count and the points.
  EXPECT_EQ(scoring.qsoCountByBand[4], 1);
  EXPECT_EQ(scoring.pointsByBand[4], 1);
  EXPECT_EQ(scoring.qsosOfNoBand, 1);  // the QSO of no band; the wiped one counts nowhere
}

TEST_F(CountingTest, AfterAWipeTheNextQsoWithTheMultiplierOnTheBandHoldsIt) {
  log("SM5ABC", "20 ");
  log("SM5XYZ", "40 ");
  // SA5QQ gives SM5 too, but got no mark because QSO 1 already held it on 20 m. This makes it the
  // first heir.
  log("SA5QQ", "20 ");
  log("SM5ZZ", "20 ");
  std::vector<int> looked;
  // The search starts after index 1 and takes the multiplier and band as texts. QSO 2 is on 40 m
  // and is passed over, QSO 3 matches and takes the mark, and the search ends there, so QSO 4 is
  // not looked at.
  moveMultiplier(scoring, table, kEu, 1, "SM5", "20 ", [&](int i) { looked.push_back(i); });
  EXPECT_EQ(looked, (std::vector<int>{2, 3}));
  // The old holder loses its mark in moveMultiplier() itself; this test never wipes the record.
  EXPECT_EQ(table[1].newMultiplier.str(), "");
  EXPECT_EQ(table[3].newMultiplier.str(), "SM5");
  EXPECT_EQ(table[2].newMultiplier.str(), "SM5");  // 40 m kept its own
  EXPECT_EQ(table[4].newMultiplier.str(), "");
}

TEST_F(CountingTest, AWipedQsoNeverTakesTheMark) {
  log("SM5ABC", "20 ");
  log("SM5XYZ", "20 ");
  // QSO 2 has the right band and multiplier, so being wiped is the only reason to refuse it.
  table[2].wipe();
  std::vector<int> looked;
  moveMultiplier(scoring, table, kEu, 1, "SM5", "20 ", [&](int i) { looked.push_back(i); });
  // The wiped record is still visited and reported to the callback. With no other candidate the
  // search runs out, and no record holds SM5 on 20 m afterwards.
  EXPECT_EQ(looked, (std::vector<int>{2}));
  EXPECT_EQ(table[1].newMultiplier.str(), "");
  EXPECT_EQ(table[2].newMultiplier.str(), "");
}

}  // namespace
}  // namespace kalmo
