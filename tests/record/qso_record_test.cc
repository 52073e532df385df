/*
 * Pins down the byte layout of a stored contact: text fields at fixed offsets, each behind a
 * length byte, and a points byte after them. One sample record is written out, read back, damaged
 * and wiped, so a change to a field's place or width fails here before it makes existing logs
 * unreadable.
 */
#include "record/qso_record.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>

namespace kalmo {
namespace {

QsoRecord sampleRecord() {
  QsoRecord r;
  r.qsoNumber = "  12";
  r.qsoDate = "241126";
  r.qsoTime = "1234";
  r.band = "20 ";
  r.call = "OH0/SM5ABCD/M";
  r.rstSent = "599";
  r.rstReceived = "579";
  r.numberReceived = "007";
  r.mode = "CW ";
  r.newMultiplier = "OH0";
  r.points = 3;
  return r;
}

struct FieldCase {
  size_t offset;  // of the length byte
  std::string_view text;
};

TEST(QsoRecord, EveryFieldAtItsOffsetInTheStoredBytes) {
  const std::string bytes = sampleRecord().toBytes();
  ASSERT_EQ(bytes.size(), QsoRecord::kSize);
  // Each offset is the one before plus a length byte and the field's capacity: 0 + 1 + 4 = 5, then
  // 5 + 1 + 6 = 12. The call has room for 14 characters, hence 21 + 1 + 14 = 36.
  const FieldCase cases[] = {
      {0, "  12"}, {5, "241126"}, {12, "1234"}, {17, "20 "}, {21, "OH0/SM5ABCD/M"},
      {36, "599"}, {40, "579"},   {44, "007"},  {49, "CW "}, {53, "OH0"},
  };
  for (const FieldCase& c : cases) {
    EXPECT_EQ(static_cast<uint8_t>(bytes[c.offset]), c.text.size()) << "offset " << c.offset;
    EXPECT_EQ(bytes.substr(c.offset + 1, c.text.size()), c.text) << "offset " << c.offset;
  }
  EXPECT_EQ(static_cast<uint8_t>(bytes[57]), 3);
}

TEST(QsoRecord, BytesReadBackAsTheSameRecord) {
  const QsoRecord r = sampleRecord();
  const QsoRecord back = QsoRecord::fromBytes(r.toBytes());
  EXPECT_EQ(back.toBytes(), r.toBytes());
  EXPECT_EQ(back.call.str(), "OH0/SM5ABCD/M");
  EXPECT_EQ(back.points, 3);
}

TEST(QsoRecord, ALengthByteBeyondTheFieldReadsAsItsMaximum) {
  std::string bytes = sampleRecord().toBytes();
  bytes[17] = '\x7F';  // the band field's length byte, damaged
  const QsoRecord r = QsoRecord::fromBytes(bytes);
  // The length is held to the band field's capacity of 3, so the text cannot run on into the call
  // field that starts at offset 21.
  EXPECT_EQ(r.band.length(), 3u);
  EXPECT_EQ(r.band.str(), "20 ");
  EXPECT_EQ(static_cast<uint8_t>(r.toBytes()[17]), 0x7F);  // stored as read
}

TEST(QsoRecord, ALongerTextIsCutToTheFieldAndTheOldBytesAfterItStay) {
  QsoRecord r;
  r.call = "SM5ABCDEFGHIJKLMN";
  EXPECT_EQ(r.call.str(), "SM5ABCDEFGHIJK");
  r.call = "K1";
  EXPECT_EQ(r.call.str(), "K1");
  // The new call overwrites the length byte and two characters only: from offset 21 come 2, 'K',
  // '1' and the '5' left over from "SM5ABC...".
  EXPECT_EQ(r.toBytes().substr(21, 4), std::string("\x02K15", 4));
}

TEST(QsoRecord, AWipedRecordCarriesTheMarkerAndNoPoints) {
  QsoRecord r = sampleRecord();
  EXPECT_FALSE(r.isWiped());
  r.wipe();
  EXPECT_TRUE(r.isWiped());
  EXPECT_EQ(r.qsoNumber.str(), kWipeMarker);
  EXPECT_EQ(r.points, 0);
  EXPECT_EQ(r.call.str(), "OH0/SM5ABCD/M");  // the rest stays for the log file
  r.qsoNumber = "\xFE\xFE\xFE";              // a shorter number is no marker
  EXPECT_FALSE(r.isWiped());
}

}  // namespace
}  // namespace kalmo
