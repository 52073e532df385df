#include "contest/station_scoring.h"

#include <gtest/gtest.h>

#include "contest/contest_fixture.h"
#include "contest/log_file.h"
#include "support/qso_builder.h"

namespace kalmo {
namespace {

using testing_support::qsoRecord;

platform::QsoVersion version(std::string position, uint32_t index, const QsoRecord& r) {
  platform::QsoVersion q{std::move(position), index, 1, 0, {}};
  std::string bytes = r.toBytes();
  std::copy(bytes.begin(), bytes.end(), q.record.begin());
  return q;
}

// This position (RUN) with its log, and the QSOs the others sent.
class StationScoringTest : public ::testing::Test {
 protected:
  StationScoringTest() { scoring.prefixTable = shippedPrefixTable(); }

  void logOwn(std::string_view call, std::string_view band, std::string_view time,
              std::string_view date = "211001") {
    const int index = table.nextFreeIndex++;
    table[index] = qsoRecord(index, call, {.date = date, .time = time, .band = band});
  }
  void logOther(std::string position, uint32_t index, std::string_view call, std::string_view band,
                std::string_view time, std::string_view mult = "") {
    station.take(check(), version(std::move(position), index,
                                  qsoRecord(static_cast<int>(index), call,
                                            {.time = time, .band = band, .mult = mult})));
  }
  RecordCheck check() const { return {scoring, Location::kEurope}; }
  int totalPoints() const {
    int sum = 0;
    for (int p : scoring.pointsByBand) sum += p;
    return sum;
  }
  int totalQsos() const {
    int sum = 0;
    for (int n : scoring.qsoCountByBand) sum += n;
    return sum;
  }

  ScoringState scoring;
  LogTable table = readLog("", 60);
  StationUnion station;
};

TEST_F(StationScoringTest, TheStationsQsosComeInTimeOrderThenByPositionAndIndex) {
  logOwn("SM5A", "20 ", "1200");
  logOwn("SM5B", "20 ", "1100", "201001");  // the day before
  logOther("MULT", 1, "OH1A", "40 ", "1200");
  logOther("M2", 4, "LA1A", "40 ", "1200");
  logOther("M2", 2, "LA2A", "40 ", "1159");
  auto order = [&] {
    std::vector<std::string> names;
    for (const StationQso& q : stationQsos(table, "RUN", station))
      names.push_back(std::string(q.position) + ":" + std::to_string(q.index));
    return names;
  };
  EXPECT_EQ(order(), (std::vector<std::string>{"RUN:2", "M2:2", "M2:4", "MULT:1", "RUN:1"}));
  // In one minute, a QSO its owner logged as a dupe comes after the others.
  platform::QsoVersion dupe =
      version("M2", 4, qsoRecord(4, "LA1A", {.time = "1200", .band = "40 ", .points = 0}));
  dupe.version = 2;
  station.take(check(), dupe);
  EXPECT_EQ(order(), (std::vector<std::string>{"RUN:2", "M2:2", "MULT:1", "RUN:1", "M2:4"}));
  // A position's own file, should one be there, is not counted twice.
  logOther("RUN", 1, "SM5A", "20 ", "1200");
  EXPECT_EQ(stationQsos(table, "RUN", station).size(), 5u);
}

TEST_F(StationScoringTest, ADupeAcrossPositionsCountsOnceAndTheFirstHoldsTheMultiplier) {
  logOwn("SM5ABC", "20 ", "1205");  // the other position worked it first
  logOwn("SM6XYZ", "20 ", "1210");
  logOther("MULT", 1, "SM5ABC", "20 ", "1201");  // sent with a mark of its owner's
  logOther("MULT", 2, "SM5ABC", "40 ", "1202");  // another band: no dupe
  logOther("MULT", 3, "SM6XYZ", "20 ", "1230", "SM6");
  countStation(scoring, table, "RUN", station, Location::kEurope);

  EXPECT_EQ(totalQsos(), 5);
  EXPECT_EQ(totalPoints(), 3);    // SM5ABC on 20 and 40, SM6XYZ on 20
  EXPECT_EQ(table[1].points, 0);  // this position's dupe
  EXPECT_EQ(table[2].points, 1);
  EXPECT_EQ(table[1].newMultiplier.str(), "");
  EXPECT_EQ(table[2].newMultiplier.str(), "SM6");  // first on the band in time
  EXPECT_EQ(scoring.filledMultSlots(Band::k20), 2);
  EXPECT_EQ(scoring.filledMultSlots(Band::k40), 1);
  // The other position's records stay as they came.
  EXPECT_EQ(station.positions().at("MULT")[3].record.newMultiplier.str(), "SM6");
}

TEST_F(StationScoringTest, WipedQsosOfAnyPositionCountNothingButStillMakeDupes) {
  logOwn("SM5ABC", "20 ", "1205");
  QsoRecord wiped = qsoRecord(1, "SM5ABC", {.time = "1200", .mult = "SM5"});
  wiped.wipe();
  station.take(check(), version("MULT", 1, wiped));
  countStation(scoring, table, "RUN", station, Location::kEurope);
  EXPECT_EQ(totalQsos(), 1);
  EXPECT_EQ(totalPoints(), 0);  // as in one log: a wiped QSO still makes a dupe
  EXPECT_EQ(table[1].points, 0);
}

TEST_F(StationScoringTest, TimeKeys) {
  EXPECT_EQ(timeKey(qsoRecord(1, "X", {.date = "311226", .time = "2359"})), 202612312359LL);
  // A year above 90 is of the 1900s, as the outputs date it: 1999 comes before 2026.
  EXPECT_LT(timeKey(qsoRecord(1, "X", {.date = "311299", .time = "2359"})),
            timeKey(qsoRecord(1, "X", {.date = "010126", .time = "0000"})));
  EXPECT_LT(timeKey(qsoRecord(1, "X", {.date = "311226", .time = "2359"})),
            timeKey(qsoRecord(1, "X", {.date = "010127", .time = "0000"})));
  EXPECT_EQ(timeKey(qsoRecord(1, "X", {.date = "", .time = "1200"})), 0);
  EXPECT_EQ(timeKey(qsoRecord(1, "X", {.date = "3112x6", .time = "1200"})), 0);
}

}  // namespace
}  // namespace kalmo
