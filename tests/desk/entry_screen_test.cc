// A log line as showQsoLine draws it: each column blanked over its own width,
// then its field written, whatever was on the line before.
#include <gtest/gtest.h>

#include "entry_fixture.h"

namespace kalmo {
namespace {

TEST_F(EntryTest, ALogLineBlanksEachColumnOverItsWidthThenWritesTheField) {
  QsoRecord& r = record(7);
  r.qsoNumber = "7";
  r.qsoTime = "1405";
  r.call = "SM5ABC/P";
  r.band = "20 ";
  r.rstSent = "599";
  r.rstReceived = "579";
  r.numberReceived = "1234";
  r.mode = "CW ";
  r.points = 3;
  r.newMultiplier = "SM5";
  fake.screen.fillAt(1, 3, kLogWindow.width(), 'X', 0x07);  // window coordinates

  showQsoLine(logger, 7, 3);

  // Window columns 1-3, 45 (NRR is blanked over three), 50 and 52-53 (the
  // points are not blanked) and 57-59 are left as they were.
  EXPECT_EQ(logText(1, 3, 59), "XXX   7 1405 SM5ABC/P       20  599 579 1234XCW  X3XXSM5XXX");
  EXPECT_EQ(logAttr(4, 3), kLogWindowAttr);
  EXPECT_EQ(logAttr(51, 3), kLogWindowAttr);
  EXPECT_EQ(logAttr(45, 3), 0x07);
}

}  // namespace
}  // namespace kalmo
