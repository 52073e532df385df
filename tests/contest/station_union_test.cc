/*
 * Feeds QSO versions from other positions into a StationUnion and checks which ones it takes, what
 * it then holds and which file bytes it gives. The helpers build a record with a fixed date and
 * time and wrap its bytes as a received version. Versions go in through take, or as file bytes
 * through loadPosition, and the results are read back from the outcome, positions(), knownCount()
 * and positionBytes(). Steps within a test build on one another where they share a union.
 */
#include "contest/station_union.h"

#include <gtest/gtest.h>

#include "contest/log_file.h"
#include "support/qso_builder.h"

namespace kalmo {
namespace {

QsoRecord qso(std::string_view call, std::string_view number = "1") {
  return testing_support::qsoRecord(
      {.number = number, .date = "140926", .time = "1203", .call = call});
}

// The copy has no bound of its own, so toBytes() must give no more bytes than q.record can hold.
platform::QsoVersion version(std::string position, uint32_t index, uint64_t v, const QsoRecord& r,
                             uint64_t hz = 0) {
  platform::QsoVersion q{std::move(position), index, v, hz, {}};
  std::string bytes = r.toBytes();
  std::copy(bytes.begin(), bytes.end(), q.record.begin());
  return q;
}

TEST(StationUnion, TheNewestVersionOfEachOwnersQsoWins) {
  StationUnion u;
  using O = StationUnion::Outcome;
  EXPECT_EQ(u.take(version("MULT", 2, 10, qso("SM5ABC"), 7'010'000)), O::kChanged);
  EXPECT_EQ(u.take(version("MULT", 2, 9, qso("OH1XX"))), O::kUnchanged);    // older
  EXPECT_EQ(u.take(version("MULT", 2, 10, qso("OH1XX"))), O::kUnchanged);   // not newer
  // The first version carried 7,010,000 Hz and this one 0, yet the outcome is kUnchanged: it goes
  // by the record's bytes.
  EXPECT_EQ(u.take(version("MULT", 2, 11, qso("SM5ABC"))), O::kUnchanged);  // the same bytes
  EXPECT_EQ(u.take(version("RUN", 2, 1, qso("LA1A"))), O::kChanged);        // another owner
  EXPECT_EQ(u.take(version("MULT", 2, 12, qso("SM5ABD"))), O::kChanged);    // an edit
  const StationUnion::PositionQsos& mult = u.positions().at("MULT");
  // Slots are found by QSO index, so index 2 alone needs three of them, and slots 0 and 1 stay
  // unknown.
  ASSERT_EQ(mult.size(), 3u);
  EXPECT_FALSE(mult[1].known);
  EXPECT_EQ(mult[2].record.call.str(), "SM5ABD");
  EXPECT_EQ(mult[2].version, 12u);
  EXPECT_EQ(mult[2].frequencyHz, 0u);
  EXPECT_EQ(u.knownCount(), 2);
}

TEST(StationUnion, RecordsThisProgramCouldNotHaveWrittenAreRefused) {
  StationUnion u;
  for (size_t at : {0u, 5u, 12u, 17u, 21u, 36u, 40u, 44u, 49u, 53u}) {
    std::string bytes = qso("SM5ABC").toBytes();
    bytes[at] = static_cast<char>(0x20);  // a length past every field
    QsoRecord bad = QsoRecord::fromBytes(bytes);
    EXPECT_FALSE(isSoundRecord(bad)) << at;
    EXPECT_EQ(u.take(version("MULT", 1, 5, bad)), StationUnion::Outcome::kRefused) << at;
  }
  QsoRecord points = qso("SM5ABC");
  points.points = 4;
  EXPECT_EQ(u.take(version("MULT", 1, 5, points)), StationUnion::Outcome::kRefused);
  EXPECT_TRUE(u.positions().empty() || !u.positions().at("MULT")[1].known);

  EXPECT_EQ(u.take(version("MULT", 1, 5, QsoRecord{})), StationUnion::Outcome::kRefused);

  // Wiping leaves a record sound, so a wiped QSO can still pass between positions.
  QsoRecord wiped = qso("SM5ABC");
  wiped.wipe();
  EXPECT_TRUE(isSoundRecord(wiped));
}

TEST(StationUnion, APositionsFileGoesThroughByteForByte) {
  StationUnion u;
  u.take(version("MULT", 1, 3, qso("SM5ABC", "1")));
  u.take(version("MULT", 3, 4, qso("OH2BH", "3")));
  std::string bytes = u.positionBytes("MULT");
  ASSERT_EQ(bytes.size(), 3 * QsoRecord::kSize);
  // Index 2 was never taken, so zero bytes fill its place and keep index 3 at its own offset.
  EXPECT_EQ(bytes.substr(QsoRecord::kSize, QsoRecord::kSize), std::string(QsoRecord::kSize, '\0'));
  EXPECT_EQ(recordOffset(3), 2 * QsoRecord::kSize);  // the log's layout

  StationUnion read;
  // The seven extra bytes are less than a record and are dropped.
  read.loadPosition("MULT", bytes + "partial");
  EXPECT_EQ(read.positionBytes("MULT"), bytes);
  EXPECT_EQ(read.knownCount(), 2);
  // What the file held is older than anything the link brings.
  EXPECT_EQ(read.take(version("MULT", 3, 1, qso("OH2BH", "3"))), StationUnion::Outcome::kUnchanged);
  // Version 2 replaces a record first taken as version 4: the file holds the records without their
  // versions.
  EXPECT_EQ(read.take(version("MULT", 3, 2, qso("OH2BI", "3"))), StationUnion::Outcome::kChanged);

  // A damaged file's unsound records are left out.
  std::string damaged = bytes;
  // Byte 21 lies in the first record, so index 1 is lost while index 3 still loads.
  damaged[21] = static_cast<char>(0x7F);
  StationUnion fromDamaged;
  fromDamaged.loadPosition("MULT", damaged);
  EXPECT_EQ(fromDamaged.knownCount(), 1);
}

TEST(StationUnion, PositionFilesAreFoundByTheirNames) {
  EXPECT_EQ(positionFileName("SAC26", "MULT"), "SAC26-MULT.QSO");
  EXPECT_EQ(positionOfFile("SAC26", "SAC26-MULT.QSO"), "MULT");
  // Letter case is ignored in the match, and the position comes back in upper case.
  EXPECT_EQ(positionOfFile("SAC26", "sac26-m2.qso"), "M2");
  for (const char* other :
       {"SAC26.LOG", "SAC26-.QSO", "SAC26-MULTIPL.QSO", "SAC26-M-2.QSO", "SAC25-MULT.QSO",
        "SAC26-MULT.LOG", "SAC26MULT.QSO", "X-SAC26-MULT.QSO"})
    EXPECT_EQ(positionOfFile("SAC26", other), std::nullopt) << other;
  // A contest whose name has a hyphen keeps its files apart from another's.
  EXPECT_EQ(positionOfFile("A", "A-RUN-M.QSO"), std::nullopt);
  EXPECT_EQ(positionOfFile("A-RUN", "A-RUN-M.QSO"), "M");
}

}  // namespace
}  // namespace kalmo
