/*
 * Checks how a spotted call on a band is rated against a log of earlier QSOs. Each case fills a
 * small log, counts it into the scoring state, collects the bands worked with the call, and hands
 * both to classifySpot, so the rating rests on the two being built from the same log.
 */
#include "spots/spot_class.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "contest/contest_fixture.h"
#include "support/qso_builder.h"

namespace kalmo {
namespace {

using testing_support::QsoFields;
using testing_support::qsoRecord;

struct ClassCase {
  // Becomes the test's name through the lambda at the end, so it must be unique and hold no blanks
  // or punctuation, as gtest requires.
  const char* name;
  std::string call;
  Band band;
  std::vector<QsoRecord> log;
  SpotClass expected;
  bool wipeFirst = false;
};

class SpotClassTest : public testing::TestWithParam<ClassCase> {};

TEST_P(SpotClassTest, ClassifiesAgainstTheStationsQsos) {
  const ClassCase& c = GetParam();
  ScoringState scoring;
  scoring.prefixTable = shippedPrefixTable();
  LogTable log;
  log.logCapacity = 10;
  allocateTables(log);
  for (const QsoRecord& r : c.log) log[log.nextFreeIndex++] = r;
  // The first record sits at index 1, as in the loop below. Wiping comes before countLog and note,
  // so both see the QSO as wiped.
  if (c.wipeFirst) log[1].wipe();
  countLog(scoring, log, Location::kEurope);
  WorkedBands worked;
  worked.want(c.call);
  for (int i = 1; i < log.nextFreeIndex; ++i) worked.note(log[i]);
  EXPECT_EQ(classifySpot(scoring, Location::kEurope, worked, c.call, c.band), c.expected);
}

const QsoRecord kSm5On20 = qsoRecord(1, "SM5ABC");
const QsoRecord kSm5On40 = qsoRecord(1, "SM5ABC", QsoFields{.band = "40 "});
const QsoRecord kOtherSm5On20 = qsoRecord(1, "SM5XYZ");
// classifySpot is given a band but no mode, so this QSO makes the same call on 20 m a dupe
// whatever the mode.
const QsoRecord kSm5On20Ssb = qsoRecord(1, "SM5ABC", QsoFields{.mode = "SSB"});

// Multipliers count per band: SM5ABC worked on 40 m still leaves one on 20 m, while SM5XYZ worked
// on 20 m has already taken it there and SM5ABC brings points only.
INSTANTIATE_TEST_SUITE_P(
    Rules, SpotClassTest,
    testing::Values(
        ClassCase{"NewMultiplierOnAnEmptyLog", "SM5ABC", Band::k20, {}, SpotClass::kMultiplier},
        ClassCase{"NotScandinavian", "DL1ABC", Band::k20, {}, SpotClass::kNoCount},
        ClassCase{"Dupe", "SM5ABC", Band::k20, {kSm5On20}, SpotClass::kDupe},
        ClassCase{"DupeInTheOtherMode", "SM5ABC", Band::k20, {kSm5On20Ssb}, SpotClass::kDupe},
        ClassCase{"DupeAsAPortableForm", "SM5ABC/P", Band::k20, {kSm5On20}, SpotClass::kDupe},
        ClassCase{"WorkedOnAnotherBandIsAMultiplierHere",
                  "SM5ABC",
                  Band::k20,
                  {kSm5On40},
                  SpotClass::kMultiplier},
        ClassCase{"MultiplierWorkedWithAnotherStation",
                  "SM5ABC",
                  Band::k20,
                  {kOtherSm5On20},
                  SpotClass::kPoints},
        ClassCase{"AWipedQsoWorkedNobody",
                  "SM5ABC",
                  Band::k20,
                  {kSm5On20},
                  SpotClass::kMultiplier,
                  true}),
    [](const testing::TestParamInfo<ClassCase>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace kalmo
