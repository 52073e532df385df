/*
 * Checks how QSOs from several positions are merged: which version of a record wins, which records
 * are refused, and how a position's records go into a file and back. The qso and version helpers
 * build a record and wrap its bytes with an owner, a place and a version number. The union then
 * judges it against the prefix table and location that check() supplies. Within a test the order
 * of the take calls matters, because an accepted record sets what later ones are compared with.
 */
#include "contest/station_union.h"

#include <gtest/gtest.h>

#include "contest/contest_fixture.h"
#include "contest/log_file.h"
#include "support/qso_builder.h"

namespace kalmo {
namespace {

// The number is four characters, right-aligned, and has to agree with the index given to
// version(): place 2 needs "   2". Otherwise the record is refused for its number and the test
// never reaches the rule it is after.
QsoRecord qso(std::string_view call, std::string_view number = "   1") {
  return testing_support::qsoRecord(
      {.number = number, .date = "140926", .time = "1203", .call = call});
}

// The receiving position's prefix table and location.
class StationUnionTest : public ::testing::Test {
 protected:
  // What a call may earn, and which multiplier mark it may carry, is judged by this list.
  StationUnionTest() { scoring.prefixTable = shippedPrefixTable(); }
  RecordCheck check() const { return {scoring, Location::kEurope}; }

  ScoringState scoring;
};

platform::QsoVersion version(std::string position, uint32_t index, uint64_t v, const QsoRecord& r,
                             uint64_t hz = 0) {
  platform::QsoVersion q{std::move(position), index, v, hz, {}};
  // The record travels as its raw bytes, so take() has to decode them before it can judge them.
  std::string bytes = r.toBytes();
  std::copy(bytes.begin(), bytes.end(), q.record.begin());
  return q;
}

TEST_F(StationUnionTest, TheNewestVersionOfEachOwnersQsoWins) {
  StationUnion u;
  using O = StationUnion::Outcome;
  EXPECT_EQ(u.take(check(), version("MULT", 2, 10, qso("SM5ABC", "   2"), 7'010'000)), O::kChanged);
  EXPECT_EQ(u.take(check(), version("MULT", 2, 9, qso("OH1XX", "   2"))), O::kUnchanged);  // older
  EXPECT_EQ(u.take(check(), version("MULT", 2, 10, qso("OH1XX", "   2"))),
            O::kUnchanged);  // not newer
  // Equal record bytes count as no change even under a newer version, and although the frequency
  // is now 0 instead of 7,010,000 Hz.
  EXPECT_EQ(u.take(check(), version("MULT", 2, 11, qso("SM5ABC", "   2"))),
            O::kUnchanged);  // the same bytes
  // Version 1 is enough here: versions are compared only within one owner's QSO, so MULT's higher
  // ones do not matter.
  EXPECT_EQ(u.take(check(), version("RUN", 2, 1, qso("LA1A", "   2"))),
            O::kChanged);  // another owner
  EXPECT_EQ(u.take(check(), version("MULT", 2, 12, qso("SM5ABD", "   2"))),
            O::kChanged);  // an edit
  const StationUnion::PositionQsos& mult = u.positions().at("MULT");
  // The list is indexed by QSO number, which starts at 1, so place 2 needs three slots.
  ASSERT_EQ(mult.size(), 3u);
  EXPECT_FALSE(mult[1].known);
  EXPECT_EQ(mult[2].record.call.str(), "SM5ABD");
  EXPECT_EQ(mult[2].version, 12u);
  // Version 12 came without a frequency, and the one sent with version 10 does not outlive it.
  EXPECT_EQ(mult[2].frequencyHz, 0u);
  EXPECT_EQ(u.knownCount(), 2);
}

TEST_F(StationUnionTest, RecordsThisProgramCouldNotHaveWrittenAreRefused) {
  using testing_support::QsoFields;
  const std::string esc = "SM5\x1B[2J";
  // Each case starts from the QsoFields defaults, which pass as they are (the first entry of good
  // below), so the refusal comes from the fields it names. Texts with a zero byte inside need
  // their length given, or the view would end at that byte.
  const struct {
    const char* what;
    QsoFields fields;
  } cases[] = {
      {"band bytes of no band", {.band = std::string_view("\xFF\x00\x07", 3)}},
      {"a band text of no band", {.band = "17 "}},
      {"mode bytes of no mode", {.mode = std::string_view("\x07\x00Z", 3)}},
      {"a date of no calendar", {.date = "999999"}},
      {"the 30th of February", {.date = "300226"}},
      {"a time of no day", {.time = "7799"}},
      {"a time past 23:59", {.time = "2400"}},
      {"a date of letters", {.date = "0110AB"}},
      {"no date", {.date = ""}},
      {"a call with escape sequences", {.call = esc}},
      {"a call in lower case", {.call = "sm5abc"}},
      {"no call", {.call = ""}},
      {"a report of letters", {.sent = "5NN"}},
      {"a report of blanks", {.received = "   "}},
      {"a number received with a letter", {.numberReceived = "0A1"}},
      {"another QSO's number", {.number = "   2"}},
      {"a number of letters", {.number = "ABCD"}},
      {"more points than the call earns", {.points = 3}},
      {"points past any", {.points = 200}},
      {"points for a call of no prefix", {.call = "XX1XX", .points = 1}},
      {"another multiplier's mark", {.mult = "OH2"}},
      {"a mark of bytes", {.mult = std::string_view("\x1B[m", 3)}},
  };
  for (const auto& c : cases) {
    StationUnion u;
    QsoRecord bad = testing_support::qsoRecord(c.fields);
    EXPECT_FALSE(isSoundRecord(bad, 1, check())) << c.what;
    EXPECT_EQ(u.take(check(), version("MULT", 1, 5, bad)), StationUnion::Outcome::kRefused)
        << c.what;
    EXPECT_EQ(u.knownCount(), 0) << c.what;
  }
  // These are the offsets of the length bytes. From one to the next there are at most 15 bytes, so
  // a length of 32 fits none of them.
  for (size_t at : {0u, 5u, 12u, 17u, 21u, 36u, 40u, 44u, 49u, 53u}) {
    std::string bytes = qso("SM5ABC").toBytes();
    bytes[at] = static_cast<char>(0x20);  // a length past every field
    EXPECT_FALSE(isSoundRecord(QsoRecord::fromBytes(bytes), 1, check())) << at;
  }
  EXPECT_FALSE(isSoundRecord(QsoRecord{}, 1, check()));

  // What the entry writes is taken: a dupe's 0 points, the call's own mark,
  // a two-digit report, no number received, a wiped QSO.
  const QsoFields good[] = {
      {},
      {.points = 0},
      {.call = "OH2BH", .mult = "OH2"},
      {.call = "OH0/SM5A"},
      {.sent = "59 ", .received = "57 ", .mode = "SSB"},
      {.numberReceived = ""},
      {.date = "290224", .time = "2359"},
  };
  // The last entry sits on two limits: 29 February exists in 2024, and 2359 is the last minute
  // taken, while 2400 is refused above.
  for (const QsoFields& fields : good)
    EXPECT_TRUE(isSoundRecord(testing_support::qsoRecord(fields), 1, check())) << fields.call;
  QsoRecord wiped = qso("SM5ABC");
  wiped.wipe();
  // Built with number 1 but checked at place 7: a wiped record is not held to its place's number.
  EXPECT_TRUE(isSoundRecord(wiped, 7, check()));
}

// An owner numbers its QSOs in order: a place far past the last one known
// is no QSO of its and would fill its file with places not heard of.
TEST_F(StationUnionTest, APlaceFarPastTheOwnersQsosIsRefused) {
  StationUnion u;
  // The number follows the index, so distance alone can cause a refusal here.
  auto at = [](uint32_t index) {
    return testing_support::qsoRecord(static_cast<int>(index), "SM5ABC", {});
  };
  using O = StationUnion::Outcome;
  // For an owner not heard of yet the distance counts from 0, so the first place may be
  // kMaxIndexAhead at most.
  EXPECT_EQ(u.take(check(), version("MULT", kMaxIndexAhead + 1, 1, at(kMaxIndexAhead + 1))),
            O::kRefused);
  EXPECT_EQ(u.take(check(), version("MULT", 2, 1, at(2))), O::kChanged);  // one not yet heard
  EXPECT_EQ(u.take(check(), version("MULT", 2 + kMaxIndexAhead + 1, 1, at(2 + kMaxIndexAhead + 1))),
            O::kRefused);
  EXPECT_EQ(u.take(check(), version("MULT", 2 + kMaxIndexAhead, 1, at(2 + kMaxIndexAhead))),
            O::kChanged);
  // The size also shows that the refused place left nothing behind: had it been stored, the file
  // would be one record longer.
  EXPECT_EQ(u.positionBytes("MULT").size(), (2 + kMaxIndexAhead) * QsoRecord::kSize);
  // Each owner has its own numbering.
  EXPECT_EQ(u.take(check(), version("M2", 40, 1, at(40))), O::kRefused);
}

TEST_F(StationUnionTest, APositionsFileGoesThroughByteForByte) {
  StationUnion u;
  u.take(check(), version("MULT", 1, 3, qso("SM5ABC", "   1")));
  u.take(check(), version("MULT", 3, 4, qso("OH2BH", "   3")));
  std::string bytes = u.positionBytes("MULT");
  ASSERT_EQ(bytes.size(), 3 * QsoRecord::kSize);
  // The place not heard of is written as zero bytes, which keeps record 3 at its own offset.
  EXPECT_EQ(bytes.substr(QsoRecord::kSize, QsoRecord::kSize), std::string(QsoRecord::kSize, '\0'));
  EXPECT_EQ(recordOffset(3), 2 * QsoRecord::kSize);  // the log's layout

  StationUnion read;
  // The seven extra bytes stand for a record cut short; they are dropped and the whole records
  // before them are kept.
  read.loadPosition(check(), "MULT", bytes + "partial");
  EXPECT_EQ(read.positionBytes("MULT"), bytes);
  EXPECT_EQ(read.knownCount(), 2);
  // What the file held is older than anything the link brings.
  EXPECT_EQ(read.take(check(), version("MULT", 3, 1, qso("OH2BH", "   3"))),
            StationUnion::Outcome::kUnchanged);
  EXPECT_EQ(read.take(check(), version("MULT", 3, 2, qso("OH2BI", "   3"))),
            StationUnion::Outcome::kChanged);

  // A damaged file's unsound records are left out.
  std::string damaged = bytes;
  // Offset 21 is a length byte of record 1, so that record is lost and record 3 remains.
  damaged[21] = static_cast<char>(0x7F);
  StationUnion fromDamaged;
  fromDamaged.loadPosition(check(), "MULT", damaged);
  EXPECT_EQ(fromDamaged.knownCount(), 1);
}

TEST(StationUnion, PositionFilesAreFoundByTheirNames) {
  EXPECT_EQ(positionFileName("SAC26", "MULT"), "SAC26-MULT.QSO");
  EXPECT_EQ(positionOfFile("SAC26", "SAC26-MULT.QSO"), "MULT");
  // Case does not matter in the file name, and the position comes back in upper case.
  EXPECT_EQ(positionOfFile("SAC26", "sac26-m2.qso"), "M2");
  for (const char* other :
       {"SAC26.LOG", "SAC26-.QSO", "SAC26-MULTIPL.QSO", "SAC26-M-2.QSO", "SAC25-MULT.QSO",
        "SAC26-MULT.LOG", "SAC26MULT.QSO", "X-SAC26-MULT.QSO"})
    EXPECT_EQ(positionOfFile("SAC26", other), std::nullopt) << other;
  // A contest whose name has a hyphen keeps its files apart from another's.
  EXPECT_EQ(positionOfFile("A", "A-RUN-M.QSO"), std::nullopt);
  // The same file name gives a position only for the longer contest name. For "A" the rest would
  // be "RUN-M", and a position may not hold a hyphen.
  EXPECT_EQ(positionOfFile("A-RUN", "A-RUN-M.QSO"), "M");
}

}  // namespace
}  // namespace kalmo
