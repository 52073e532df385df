/*
 * Checks the time stamps for QSOs, the clock on the screen, and the two windows that change a
 * time: the system's and that of a logged QSO. All of it runs on a fake clock that a test sets and
 * moves. Ticks make the clock due, and a separate call then draws it. The windows read their keys
 * until they close, so a test queues the whole key sequence first, calls the window, and looks at
 * the clock or the log afterwards. What is on the screen while a window is open is checked from a
 * hook that runs before a key is read.
 */
#include "desk/clock.h"

#include <gtest/gtest.h>

#include <string>

#include "desk/logger_fixture.h"
#include "ui/ui.h"

namespace kalmo {
namespace {

using platform::DateTime;
using namespace ui::key;
using namespace std::string_literals;

class ClockTest : public LoggerTest {
 protected:
  void setNow(int year, int month, int day, int hour, int minute, int second, int hundredths = 0) {
    fake.clock.set(DateTime{year, month, day, hour, minute, second, hundredths});
  }
  void type(const std::string& text) { fake.keyboard.type(text); }
  void key(uint16_t code) { fake.keyboard.pushKey(code); }
  DateTime now() { return fake.clock.now(); }
};

struct StampCase {
  DateTime time;
  const char* qsoTime;
  const char* qsoDate;
  const char* clock;
};

class ClockStampTest : public ClockTest, public ::testing::WithParamInterface<StampCase> {};

// The date is day, month and two digits of the year, so 28 November 2026 gives 281126. Parts are
// cut and not rounded: 23:59:59.99 is still 2359 on the same day.
TEST_P(ClockStampTest, StampsAreTheExactUtcTime) {
  fake.clock.set(GetParam().time);
  EXPECT_EQ(qsoTimeNow(logger), GetParam().qsoTime);
  EXPECT_EQ(qsoDateNow(logger), GetParam().qsoDate);
  EXPECT_EQ(clockText(logger), GetParam().clock);
}

INSTANTIATE_TEST_SUITE_P(
    Stamps, ClockStampTest,
    ::testing::Values(StampCase{{2026, 11, 28, 0, 0, 0, 0}, "0000", "281126", "00:00:00"},
                      StampCase{{2026, 11, 28, 12, 0, 0, 0}, "1200", "281126", "12:00:00"},
                      StampCase{{1999, 11, 27, 9, 5, 7, 50}, "0905", "271199", "09:05:07"},
                      StampCase{{2027, 1, 1, 23, 59, 59, 99}, "2359", "010127", "23:59:59"}));

// Eight ticks leave the frame line untouched and the ninth puts the time on it. Only the
// characters change, so the clock takes on the colours of whatever lies under it.
TEST_F(ClockTest, ClockIsShownEveryNinthTickOverWhateverIsOnTheScreen) {
  setNow(2026, 11, 28, 13, 45, 30);
  // A full-screen window's top frame line under the clock.
  fake.screen.fillAt(1, 1, 80, 0xCD, 0x1E);
  for (int tick = 1; tick <= 8; ++tick) {
    clockTick(logger);
    showClockIfDue(logger);
  }
  EXPECT_EQ(fake.screen.rowText(1, 71, 78), std::string(8, '\xCD'));
  clockTick(logger);
  showClockIfDue(logger);
  // The literal is in two pieces because a hex escape takes in every hex digit after it: in one
  // piece, the 13 of the time would become part of \xCD.
  EXPECT_EQ(fake.screen.rowText(1, 70, 79),
            "\xCD"
            "13:45:30\xCD");
  for (int x = 71; x <= 78; ++x) EXPECT_EQ(fake.screen.cell(x, 1).attr, 0x1E);
  // Shown once per due tick: the cells stay until the next ninth tick.
  setNow(2026, 11, 28, 13, 45, 31);
  // The drawing above used up the due mark, so this call does nothing although the time has moved
  // on.
  showClockIfDue(logger);
  EXPECT_EQ(fake.screen.rowText(1, 71, 78), "13:45:30");
  for (int tick = 1; tick <= 9; ++tick) clockTick(logger);
  showClockIfDue(logger);
  EXPECT_EQ(fake.screen.rowText(1, 71, 78), "13:45:31");
}

// The tick thread wakes the key wait each time the clock is due, so that the
// clock turns on time while nothing else happens.
TEST_F(ClockTest, TheDueClockWakesTheKeyWait) {
  int idleTurns = 0;
  fake.keyboard.idle = [&] { ++idleTurns; };
  for (int round = 1; round <= 2; ++round) {
    for (int tick = 1; tick <= 8; ++tick) clockTick(logger);
    type("a");
    fake.keyboard.readKey();
    EXPECT_EQ(idleTurns, round - 1) << round;
    clockTick(logger);
    type("b");
    fake.keyboard.readKey();
    EXPECT_EQ(idleTurns, round) << round;
  }
}

TEST_F(ClockTest, GmtWindowShowsTheTimeAndDate) {
  setNow(2026, 11, 28, 9, 7, 0);
  fake.keyboard.beforeRead = [this] {
    // Two keys are queued, so this lets the checks run at the first read only, with the window
    // just opened.
    if (fake.keyboard.remaining() != 2) return;
    EXPECT_EQ(fake.screen.rowText(10, 45, 72),
              "\xC9" + std::string(8, '\xCD') + " GMT OK? " + std::string(9, '\xCD') + "\xBB");
    EXPECT_EQ(fake.screen.rowText(11, 47, 59), "TIME : 0907  ");
    EXPECT_EQ(fake.screen.rowText(12, 47, 59), "DATE : 281126");
    EXPECT_EQ(fake.screen.cell(47, 11).attr >> 4, 2);
    // The cursor is counted inside the frame: column 46 is 1, so 9 is column 54, the first digit
    // of the time.
    EXPECT_EQ(fake.screen.whereX(), 9);
  };
  fake.screen.fillAt(1, 10, 80, 'x', 0x07);
  type("\r\r");
  checkSystemTime(logger);
  // The window is gone and the screen under it back.
  EXPECT_EQ(fake.screen.rowText(10, 45, 72), std::string(28, 'x'));
}

TEST_F(ClockTest, EnterEnterSetsNoTimeAndTheShownDate) {
  // Each key read moves the clock on by 300 ms: 59.50 becomes 59.80 and then 00:00:00.10 on the
  // 29th. The second Enter sets the date still shown, so the clock ends on the 28th just after
  // midnight, with its time left running.
  setNow(2026, 11, 28, 23, 59, 59, 50);
  // Midnight passes while the window is open: the date shown is set again.
  fake.keyboard.beforeRead = [this] { fake.clock.advanceMs(300); };
  type("\r\r");
  checkSystemTime(logger);
  const DateTime t = now();
  EXPECT_EQ(t.day, 28);
  EXPECT_EQ(t.month, 11);
  EXPECT_EQ(t.hour, 0);
  EXPECT_EQ(t.minute, 0);
}

struct DateCase {
  const char* typed;
  DateTime expected;
};

class GmtDateTest : public ClockTest, public ::testing::WithParamInterface<DateCase> {};

// Tab leaves the time field without setting it, so only the date may change and 09:07 has to stay.
TEST_P(GmtDateTest, DateFieldSetsTheDateItHolds) {
  setNow(2026, 11, 28, 9, 7, 0);
  type("\t");
  type(GetParam().typed);
  type("\r");
  checkSystemTime(logger);
  EXPECT_EQ(now(), GetParam().expected);
}

// Two digits of the year stand for 1951 to 2050: 50 is 2050, 51 is 1951, 99 is 1999. A day or
// month that does not exist, such as 30 February, leaves the whole date as it was.
INSTANTIATE_TEST_SUITE_P(
    Dates, GmtDateTest,
    ::testing::Values(DateCase{"010250", {2050, 2, 1, 9, 7, 0, 0}},
                      // 1951 is before any date the system takes: refused, nothing changes.
                      DateCase{"010251", {2026, 11, 28, 9, 7, 0, 0}},
                      DateCase{"311299", {1999, 12, 31, 9, 7, 0, 0}},
                      DateCase{"311280", {1980, 12, 31, 9, 7, 0, 0}},
                      DateCase{"150326", {2026, 3, 15, 9, 7, 0, 0}},
                      DateCase{"321226", {2026, 11, 28, 9, 7, 0, 0}},
                      DateCase{"011326", {2026, 11, 28, 9, 7, 0, 0}},
                      DateCase{"300226", {2026, 11, 28, 9, 7, 0, 0}},
                      DateCase{"0A0126", {2026, 11, 28, 9, 7, 0, 0}}));

struct GmtKeysCase {
  const char* name;
  std::string keys;
  DateTime expected;  // from 28 Nov 2026, 09:07:33
};

class GmtKeysTest : public ClockTest, public ::testing::WithParamInterface<GmtKeysCase> {};

TEST_P(GmtKeysTest, KeysInTheTimeFieldSetTheTimeOrNothing) {
  setNow(2026, 11, 28, 9, 7, 33);
  type(GetParam().keys);
  checkSystemTime(logger);
  EXPECT_EQ(now(), GetParam().expected);
  // Keys left over would mean that the window closed sooner than the case expects.
  EXPECT_EQ(fake.keyboard.remaining(), 0u);
}

// The 33 seconds tell the cases apart: setting a time puts the seconds to 0, so they survive only
// if nothing was set.
const DateTime kUnchanged{2026, 11, 28, 9, 7, 33, 0};

// Enter stores a field at once, and a later Esc does not take it back. The Up key arrives as a
// zero and 0x48; the s suffix keeps that zero, where a plain literal would end. A group of letters
// counts as 0, so AB15 is 00:15, but 2530 and 1260 are refused whole.
INSTANTIATE_TEST_SUITE_P(
    Keys, GmtKeysTest,
    ::testing::Values(
        GmtKeysCase{"TypedTimeIsSet", "1230\r\x1B", {2026, 11, 28, 12, 30, 0, 0}},
        GmtKeysCase{"EscInTheDateKeepsTheTimeSet", "0815\r010199\x1B", {2026, 11, 28, 8, 15, 0, 0}},
        GmtKeysCase{"GroupThatIsNoNumberReadsAsZero", "AB15\r\x1B", {2026, 11, 28, 0, 15, 0, 0}},
        GmtKeysCase{"EscInTheTimeSetsNothing", "1111\x1B", kUnchanged},
        GmtKeysCase{"TabLeavesTheTimeUnset", "1111\t\x1B", kUnchanged},
        GmtKeysCase{"UpInTheDateGoesBackToTheTime",
                    "\t\x00\x48"s + "1000\r\r",
                    {2026, 11, 28, 10, 0, 0, 0}},
        GmtKeysCase{"HourOutOfRangeChangesNothing", "2530\r\x1B", kUnchanged},
        GmtKeysCase{"MinuteOutOfRangeChangesNothing", "1260\r\x1B", kUnchanged},
        GmtKeysCase{"BothOutOfRangeChangeNothing", "9999\r\x1B", kUnchanged}),
    [](const auto& info) { return std::string(info.param.name); });

// Enter on the time field with nothing typed into it sets nothing.
TEST_F(ClockTest, GmtWindowSetsNoTimeThatWasNotTypedInto) {
  setNow(2026, 11, 28, 9, 7, 33);
  type("\r");
  key(kEsc);
  checkSystemTime(logger);
  EXPECT_EQ(now(), (DateTime{2026, 11, 28, 9, 7, 33, 0}));
}

class EditQsoDateTimeTest : public ClockTest {
 protected:
  // The QSO sits at index 3 with nextFreeIndex just past it, and its stamp differs from the values
  // typed in the tests.
  void SetUp() override {
    allocate();
    logger.log[3] = qso(3, "SM5ABC");
    logger.log[3].qsoTime = "1203";
    logger.log[3].qsoDate = "281126";
    logger.log.nextFreeIndex = 4;
  }
};

// The whole record is compared as bytes, so a change to a field other than the time and date would
// show too.
TEST_F(EditQsoDateTimeTest, EnterEnterLeavesTheQsoAsItWas) {
  const std::string before = logger.log[3].toBytes();
  fake.keyboard.beforeRead = [this] {
    EXPECT_EQ(fake.screen.rowText(10, 35, 62).substr(10, 8), " SM5ABC ");
    EXPECT_EQ(fake.screen.rowText(11, 37, 47), "TIME : 1203");
    EXPECT_EQ(fake.screen.rowText(12, 37, 49), "DATE : 281126");
    EXPECT_EQ(fake.screen.cell(37, 11).attr >> 4, 5);
  };
  type("\r\r");
  editQsoDateTime(logger, 3);
  EXPECT_EQ(logger.log[3].toBytes(), before);
}

// One digit too many is typed into each field: 23595 is stored as 2359 and 0101277 as 010127, so
// the surplus is dropped from the end.
TEST_F(EditQsoDateTimeTest, EnteredFieldsAreStoredCutToTheirLength) {
  type("23595\r");
  type("0101277\r");
  editQsoDateTime(logger, 3);
  EXPECT_EQ(logger.log[3].qsoTime.str(), "2359");
  EXPECT_EQ(logger.log[3].qsoDate.str(), "010127");
  // In memory only: nothing was written.
  EXPECT_FALSE(dir.exists("TEST.LOG"));
}

// Only Enter stores. The 1111 is lost with Tab and the date with Esc, while in the second round
// 0930 was entered before Esc and stays.
TEST_F(EditQsoDateTimeTest, TabSkipsTheTimeAndEscClosesKeepingWhatWasStored) {
  type("1111\t");
  type("020227");
  key(kEsc);
  editQsoDateTime(logger, 3);
  EXPECT_EQ(logger.log[3].qsoTime.str(), "1203");
  EXPECT_EQ(logger.log[3].qsoDate.str(), "281126");

  type("0930\r");
  key(kEsc);
  editQsoDateTime(logger, 3);
  EXPECT_EQ(logger.log[3].qsoTime.str(), "0930");
  EXPECT_EQ(logger.log[3].qsoDate.str(), "281126");
}

}  // namespace
}  // namespace kalmo
