// The field editors and the moves between the fields of the entry line, key
// by key as the operator types them.
#include <gtest/gtest.h>

#include "entry_fixture.h"

namespace kalmo {
namespace {

using log_column::kCall, log_column::kNrr, log_column::kRr, log_column::kRs;

struct MoveCase {
  const char* name;
  std::vector<uint16_t> keys;  // after "SM5ABC" in the CALL field
  int column;                  // the field the cursor ends in
};

class FieldMoveTest : public EntryTest, public ::testing::WithParamInterface<MoveCase> {};

// The keys come from a vector, which run() cannot take as its initializer list, so they are queued
// directly and run({}) works through them.
TEST_P(FieldMoveTest, EndsInTheField) {
  fake.keyboard.type("SM5ABC");
  for (uint16_t k : GetParam().keys) fake.keyboard.pushKey(k);
  run({});
  // The cursor column tells the field. A field just entered has the cursor at its start, while
  // staying in CALL leaves it behind the six typed characters, at kCall + 6.
  EXPECT_EQ(cursorColumn(), GetParam().column);
  // None of the moves may log the QSO.
  EXPECT_EQ(logger.log.nextFreeIndex, 1);
}

// Enter walks CALL, RS, RR, NRR. Tab goes from CALL to RR and then backwards through RS to CALL,
// and from NRR to RR. Space takes the short way from CALL to NRR and from there back to CALL.
INSTANTIATE_TEST_SUITE_P(
    Keys, FieldMoveTest,
    ::testing::Values(MoveCase{"EnterInCallToRs", {kEnter}, kRs},
                      MoveCase{"TabInCallToRr", {kTab}, kRr},
                      MoveCase{"SpaceInCallToNrr", {kSpace}, kNrr},
                      MoveCase{"EnterInRsToRr", {kEnter, kEnter}, kRr},
                      MoveCase{"SpaceInRsToRr", {kEnter, kSpace}, kRr},
                      MoveCase{"TabInRsToCall", {kEnter, kTab}, kCall},
                      MoveCase{"EnterInRrToNrr", {kTab, kEnter}, kNrr},
                      MoveCase{"TabInRrToRs", {kTab, kTab}, kRs},
                      MoveCase{"TabInNrrToRr", {kSpace, kTab}, kRr},
                      MoveCase{"SpaceInNrrToCall", {kSpace, kSpace}, kCall},
                      // F-keys: in RR they send and move on, elsewhere they stay.
                      MoveCase{"F2InCallStays", {ext(scan::kF1 + 1)}, kCall + 6},
                      MoveCase{"F2InRsStays", {kEnter, ext(scan::kF1 + 1)}, kRs},
                      MoveCase{"F2InRrToNrr", {kTab, ext(scan::kF1 + 1)}, kNrr},
                      MoveCase{"F2InNrrStays", {kSpace, ext(scan::kF1 + 1)}, kNrr},
                      MoveCase{"InsInRrToNrr", {kTab, ext(scan::kIns)}, kNrr},
                      // '+' on an empty NRR is ignored.
                      MoveCase{"PlusOnEmptyNrrStays", {kSpace, '+'}, kNrr},
                      // Home reopens the field at its start.
                      MoveCase{"HomeInRrReopensRr", {kTab, ext(scan::kHome)}, kRr},
                      MoveCase{"HomeInCallReopensCall", {ext(scan::kHome)}, kCall},
                      // A speed key changes the keyer and reopens RR, stays in CALL.
                      MoveCase{"CtrlRightInRr", {kTab, ext(scan::kCtrlRight)}, kRr},
                      MoveCase{"CtrlRightInCall", {ext(scan::kCtrlRight)}, kCall + 6}),
    [](const auto& info) { return std::string(info.param.name); });

// F2 queues message 2 and F3 message 3, with a blank behind each. The macros stand unexpanded in
// the buffer.
TEST_F(EntryTest, FunctionKeysQueueTheirMessages) {
  run({"SM5ABC", ext(scan::kF1 + 1), kEnter, ext(scan::kF1 + 2)});
  EXPECT_EQ(sendBuffer(), "%2 %3 TU ");
}

// Ins queues message 10 without a blank behind it. What is typed afterwards goes both into the
// call and into typedAhead, so BC appears in both places.
TEST_F(EntryTest, InsSendsTheCallAndCapturesWhatIsTypedAfter) {
  run({"SM5A", ext(scan::kIns), "BC"});
  EXPECT_EQ(sendBuffer(), "%1####");
  EXPECT_EQ(logger.keyer.snapshot().typedAhead, "BC");
  EXPECT_TRUE(logger.desk.callSent);
  EXPECT_TRUE(logger.desk.callCorrected);
  EXPECT_EQ(record(1).call.str(), "SM5ABC");
  EXPECT_EQ(cursorColumn(), kCall + 6);
}

// Esc has to clear the queued text and the captured letters and also end the capture.
TEST_F(EntryTest, EscStopsSendingAndTheCapture) {
  run({"SM5A", ext(scan::kIns), "B", kEsc});
  EXPECT_EQ(sendBuffer(), "");
  EXPECT_EQ(logger.keyer.snapshot().typedAhead, "");
  EXPECT_FALSE(logger.desk.captureTypedAhead);
}

// Letters are raised to capitals, and '-', '.' and '+' are dropped without using up a place.
// SM5ABC/PXY makes 10 characters, so four of the ten digits still fit.
TEST_F(EntryTest, TheCallTakesFourteenCallCharacters) {
  run({"sm5abc/p-x.y+1234567890"});
  EXPECT_EQ(record(1).call.str(), "SM5ABC/PXY1234");
  EXPECT_EQ(logText(kCall, 1, 14), "SM5ABC/PXY1234");
}

// Three Lefts put the cursor on the A, yet Backspace takes the C from the end and moves the cursor
// behind the new last letter. The width of 7 also checks that the old cell is blanked.
TEST_F(EntryTest, BackspaceRemovesTheLastCharacterWhereverTheCursorIs) {
  run({"SM5ABC", ext(scan::kLeft), ext(scan::kLeft), ext(scan::kLeft), kBackspace});
  EXPECT_EQ(record(1).call.str(), "SM5AB");
  EXPECT_EQ(logText(kCall, 1, 7), "SM5AB  ");
  EXPECT_EQ(cursorColumn(), kCall + 5);
}

// Del at the start turns SM5ABC into M5ABC; one step right the cursor is on the 5, and the second
// Del leaves MABC. The cursor does not move when a character is deleted.
TEST_F(EntryTest, DelRemovesTheCharacterAtTheCursor) {
  run({"SM5ABC", ext(scan::kHome), ext(scan::kDel), ext(scan::kRight), ext(scan::kDel)});
  EXPECT_EQ(record(1).call.str(), "MABC");
  EXPECT_EQ(logText(kCall, 1, 6), "MABC  ");
  EXPECT_EQ(cursorColumn(), kCall + 1);
}

// The later runs carry on with the same record and the same mode. Alt-I switches to insert, so X
// pushes OH5ABC to the right, and the third run has to switch it back; the cursor shape tells the
// two modes apart.
TEST_F(EntryTest, OverwriteAndInsertMode) {
  run({"SM5ABC", ext(scan::kHome), "O", "H"});
  EXPECT_EQ(record(1).call.str(), "OH5ABC");
  EXPECT_EQ(fake.screen.cursorShape(), (platform::CursorShape{30, 31}));
  run({ext(scan::kHome), ext(scan::kAltI), "X"});
  EXPECT_EQ(record(1).call.str(), "XOH5ABC");
  EXPECT_EQ(fake.screen.cursorShape(), (platform::CursorShape{0, 31}));
  run({ext(scan::kAltI)});
  EXPECT_EQ(fake.screen.cursorShape(), (platform::CursorShape{30, 31}));
}

// The letter is ignored, so 5, 7 and 8 fill the report. End then stays on the third digit instead
// of moving behind the field.
TEST_F(EntryTest, ReportsTakeThreeDigitsAndEndStaysOnTheLast) {
  run({"SM5ABC", kEnter, "5a7", "8", ext(scan::kEnd)});
  EXPECT_EQ(record(1).rstSent.str(), "578");
  EXPECT_EQ(cursorColumn(), kRs + 2);
}

// The typed 57 is given up on the way back to CALL. The default follows the mode at that moment:
// 59 in SSB, 599 once the mode is CW, where the second run comes back from RR by way of RS.
TEST_F(EntryTest, ReturningToCallResetsTheReports) {
  run({"SM5ABC", kEnter, "57", kTab});
  EXPECT_EQ(record(1).rstSent.str(), "59 ");
  EXPECT_EQ(logText(kRs, 1, 3), "59 ");
  logger.desk.currentMode = Mode::kCw;
  run({kTab, "55", kTab, kTab});
  EXPECT_EQ(record(1).rstReceived.str(), "599");
}

TEST_F(EntryTest, TheNumberTakesFourDigits) {
  run({"SM5ABC", kSpace, "123456"});
  EXPECT_EQ(record(1).numberReceived.str(), "1234");
}

struct PadCase {
  const char* typed;
  const char* stored;
};

class NumberPaddingTest : public EntryTest, public ::testing::WithParamInterface<PadCase> {};

// Padding goes up to three digits: 7 becomes 007 and 12 becomes 012, while longer numbers stay as
// typed. An empty number is left empty and the QSO is logged all the same. The screen must show
// the stored form, filled to four cells.
TEST_P(NumberPaddingTest, OneOrTwoDigitsGetLeadingZeros) {
  run({"SM5ABC", kSpace, GetParam().typed, kEnter});
  EXPECT_EQ(logger.log.nextFreeIndex, 2);
  EXPECT_EQ(record(1).numberReceived.str(), GetParam().stored);
  EXPECT_EQ(logText(kNrr, 1, 4),
            std::string(GetParam().stored).append(4 - strlen(GetParam().stored), ' '));
}

INSTANTIATE_TEST_SUITE_P(Cases, NumberPaddingTest,
                         ::testing::Values(PadCase{"7", "007"}, PadCase{"12", "012"},
                                           PadCase{"123", "123"}, PadCase{"1234", "1234"},
                                           PadCase{"", ""}));

// '?' on the entry line stands for one character in the partial lists; a
// line holding it is not logged, whichever key would take it on; a logged
// line's call never takes it.
TEST_F(EntryTest, AWildcardOnTheEntryLineFindsCallsAndIsNeverLogged) {
  run({"SM5ABC", kSpace, "1", kEnter});
  ASSERT_EQ(logger.log.nextFreeIndex, 2);
  // The wildcard matches the B of the call logged just before, so SM5A?C finds SM5ABC.
  run({"SM5A?C"});
  EXPECT_EQ(record(2).call.str(), "SM5A?C");
  EXPECT_EQ(screenText(3, 20, 6), "SM5ABC");  // the live list's first place
  // Enter, Tab and Space would each leave CALL by a different way, so each is tried alone. The
  // line must stay unchanged and the status row must give the reason.
  for (uint16_t key : {kEnter, kTab, kSpace}) {
    run({key});
    EXPECT_EQ(cursorColumn(), kCall) << key;  // still in CALL
    EXPECT_EQ(record(2).call.str(), "SM5A?C") << key;
    EXPECT_NE(fake.screen.rowText(kStatusRow).find("CALL: ? STANDS FOR ONE CHARACTER"),
              std::string::npos)
        << fake.screen.rowText(kStatusRow);
  }
  // End and two Backspaces remove the C and the '?', then BC completes the call. It is logged
  // although record 1 holds the same call.
  run({ext(scan::kEnd), kBackspace, kBackspace, "BC", kSpace, "2", kEnter});
  EXPECT_EQ(logger.log.nextFreeIndex, 3);
  EXPECT_EQ(record(2).call.str(), "SM5ABC");
  EXPECT_EQ(dir.read("TEST.LOG").find('?'), std::string::npos);
  // On a logged line it is no key of the CALL field.
  run({ext(scan::kUp), ext(scan::kEnd), "?"});
  EXPECT_EQ(record(1).call.str(), "SM5ABC");
}

// The moves stop at record 1 and at the entry line, index 3. With so few records logRow equals the
// index.
TEST_F(EntryTest, UpAndDownMoveThroughTheLog) {
  run({"SM5ABC", kSpace, "1", kEnter, "OH1AA", kSpace, "2", kEnter});
  ASSERT_EQ(logger.log.currentIndex, 3);
  run({ext(scan::kUp), ext(scan::kUp)});
  EXPECT_EQ(logger.log.currentIndex, 1);
  EXPECT_EQ(logger.desk.logRow, 1);
  run({ext(scan::kUp)});
  EXPECT_EQ(logger.log.currentIndex, 1);
  run({ext(scan::kDown), ext(scan::kDown), ext(scan::kDown)});
  EXPECT_EQ(logger.log.currentIndex, 3);
  EXPECT_EQ(logger.desk.logRow, 3);
}

// Alt-F1 steps from 20 m to 15, then past 10 round to 160, and Alt-F2 steps back from 160 to 10.
// On the entry line the desk's mode and band are written into the record too, along with the
// report that suits the mode.
TEST_F(EntryTest, BandAndModeKeysOnTheEntryLine) {
  run({ext(scan::kAltF1)});
  EXPECT_EQ(logger.desk.currentBand, Band::k15);
  run({ext(scan::kAltF1), ext(scan::kAltF1)});
  EXPECT_EQ(logger.desk.currentBand, Band::k160);
  run({ext(scan::kAltF1 + 1)});
  EXPECT_EQ(logger.desk.currentBand, Band::k10);
  run({ext(scan::kAltF1 + 3)});
  EXPECT_EQ(logger.desk.currentMode, Mode::kCw);
  EXPECT_EQ(record(1).mode.str(), "CW ");
  EXPECT_EQ(record(1).band.str(), "10 ");
  EXPECT_EQ(record(1).rstSent.str(), "599");
  EXPECT_EQ(logText(log_column::kMode, 1, 3), "CW ");
  run({ext(scan::kAltF1 + 2)});
  EXPECT_EQ(logger.desk.currentMode, Mode::kSsb);
}

// On a logged line the same keys change that record alone: 20 becomes 40 and the report turns to
// 599, while the desk keeps its band and mode for the next QSO.
TEST_F(EntryTest, BandAndModeKeysOnALoggedLineChangeThatRecord) {
  run({"SM5ABC", kSpace, "1", kEnter, ext(scan::kUp), ext(scan::kAltF1 + 1),
       ext(scan::kAltF1 + 3)});
  EXPECT_EQ(record(1).band.str(), "40 ");
  EXPECT_EQ(record(1).mode.str(), "CW ");
  EXPECT_EQ(record(1).rstReceived.str(), "599");
  EXPECT_EQ(logger.desk.currentBand, Band::k20);
  EXPECT_EQ(logger.desk.currentMode, Mode::kSsb);
}

// run() returns true when the cycle ends by itself, so this separates a confirmed quit from
// running out of keys.
TEST_F(EntryTest, AltXAndYQuits) {
  EXPECT_TRUE(run({"SM5", ext(scan::kAltX), "Y"}));
  EXPECT_TRUE(logger.desk.quitConfirmed);
}

// After N the editing goes on in the same field, so the 5 ends up in the number.
TEST_F(EntryTest, AltXInTheNumberFieldAndNoGoesOn) {
  EXPECT_FALSE(run({"SM5ABC", kSpace, ext(scan::kAltX), "N", "5"}));
  EXPECT_EQ(record(1).numberReceived.str(), "5");
}

// Enter in CALL would normally move on to RS. After a command the cursor stays in the emptied
// field and nothing is logged.
TEST_F(EntryTest, ACommandIsCarriedOutAndLeavesTheCallEmpty) {
  run({"ABBREV", kEnter});
  EXPECT_EQ(record(1).call.str(), "");
  EXPECT_EQ(cursorColumn(), kCall);
  EXPECT_EQ(logger.log.nextFreeIndex, 1);
}

}  // namespace
}  // namespace kalmo
