// The key map of the three field editors: the exit code each key hands back
// to the entry cycle, or that the editor goes on.
#include <gtest/gtest.h>

#include <optional>

#include "entry_fixture.h"

namespace kalmo {
namespace {

enum class Field { kCall, kRs, kNrr };

// One key in one field. The name goes into the test's name, so it has to be unique in the table
// and made of letters, digits or underscores.
struct ExitCase {
  const char* name;
  Field field;
  uint16_t key;
  std::optional<FieldExit> exit;  // none: the editor goes on
};

// GoogleTest builds a new fixture for each row, so a key that wipes the line or changes the band
// leaves nothing behind for the next row.
class FieldExitTest : public EntryTest, public ::testing::WithParamInterface<ExitCase> {
 protected:
  // One logged QSO, the cursor on the entry line with a call and a number.
  FieldExitTest() {
    // The logged QSO is record 1, so the entry line is record 2; its row is set by hand to match
    // the line that edit() passes.
    logQso("SM5ABC", "20 ");
    logger.desk.logRow = 2;
    record(2).call = "OH1AA";
    record(2).rstSent = "59 ";
    // The number must not be empty: '+' accepts a filled number field, as NrrPlus expects, but is
    // ignored on an empty one.
    record(2).numberReceived = "12";
  }

  // The editor either returns an exit or asks for another key, and then the empty fake keyboard
  // throws NoMoreKeys. The exception thus means that the editor went on; it does not tell a key
  // that did something from one that was ignored.
  std::optional<FieldExit> edit(Field field, uint16_t key) {
    fake.keyboard.pushKey(key);
    try {
      switch (field) {
        case Field::kCall:
          // Column, line and width as on a drawn log line: the call starts in column 14 and takes
          // 14 characters, the report 33 and 3, the number 41 and 4.
          return editCallField(logger, 14, 2, 14, record(2).call);
        case Field::kRs:
          return editReportField(logger, 33, 2, 3, record(2).rstSent);
        case Field::kNrr:
          return editNumberField(logger, 41, 2, 4, record(2).numberReceived);
      }
    } catch (const testing_support::NoMoreKeys&) {
    }
    return std::nullopt;
  }
};

TEST_P(FieldExitTest, KeyGivesExit) {
  const ExitCase& c = GetParam();
  EXPECT_EQ(edit(c.field, c.key), c.exit);
}

using E = FieldExit;
constexpr auto kCall = Field::kCall, kRs = Field::kRs, kNrr = Field::kNrr;
const std::optional<FieldExit> kGoesOn;

// One key can give different exits: PgUp pages in CALL but moves in RS, and F1 sends in RS but
// goes on in CALL and NRR. Scan codes count up within a row of function keys, so kAltF1 + 3 is
// Alt-F4.
INSTANTIATE_TEST_SUITE_P(
    KeyMap, FieldExitTest,
    ::testing::Values(
        ExitCase{"CallEnter", kCall, kEnter, E::kAccept},
        ExitCase{"CallTab", kCall, kTab, E::kBack}, ExitCase{"CallSpace", kCall, kSpace, E::kJump},
        ExitCase{"CallUp", kCall, ext(scan::kUp), E::kMoved},
        ExitCase{"CallDown", kCall, ext(scan::kDown), E::kMoved},
        ExitCase{"CallPgUp", kCall, ext(scan::kPgUp), E::kPaged},
        ExitCase{"CallPgDn", kCall, ext(scan::kPgDn), E::kPaged},
        ExitCase{"CallCtrlHome", kCall, ext(scan::kCtrlHome), E::kMoved},
        ExitCase{"CallAltB", kCall, ext(scan::kAltB), E::kMoved},
        ExitCase{"CallAltE", kCall, ext(scan::kAltE), E::kMoved},
        ExitCase{"CallAltP", kCall, ext(scan::kAltP), E::kPartialCheck},
        ExitCase{"CallAltF1", kCall, ext(scan::kAltF1), E::kPaged},
        ExitCase{"CallAltF4", kCall, ext(scan::kAltF1 + 3), E::kPaged},
        ExitCase{"CallAltF8", kCall, kAltF8, E::kWiped},
        ExitCase{"CallF11", kCall, ext(scan::kF11), E::kWiped},
        ExitCase{"CallAltX", kCall, ext(scan::kAltX), E::kQuit},
        ExitCase{"CallHome", kCall, ext(scan::kHome), E::kMoved},
        ExitCase{"CallF1", kCall, ext(scan::kF1), kGoesOn},
        ExitCase{"CallIns", kCall, ext(scan::kIns), kGoesOn},
        ExitCase{"CallCtrlLeft", kCall, ext(scan::kCtrlLeft), kGoesOn},
        ExitCase{"CallEsc", kCall, kEsc, kGoesOn}, ExitCase{"CallPlus", kCall, '+', kGoesOn},
        ExitCase{"CallAltI", kCall, ext(scan::kAltI), kGoesOn},
        ExitCase{"CallAltFOnTheEntryLine", kCall, ext(scan::kAltF), kGoesOn},
        ExitCase{"RsEnter", kRs, kEnter, E::kAccept}, ExitCase{"RsTab", kRs, kTab, E::kBack},
        ExitCase{"RsSpace", kRs, kSpace, E::kJump},
        ExitCase{"RsUp", kRs, ext(scan::kUp), E::kMoved},
        ExitCase{"RsPgUp", kRs, ext(scan::kPgUp), E::kMoved},
        ExitCase{"RsCtrlEnd", kRs, ext(scan::kCtrlEnd), E::kMoved},
        ExitCase{"RsF1", kRs, ext(scan::kF1), E::kSent},
        ExitCase{"RsIns", kRs, ext(scan::kIns), E::kSent},
        ExitCase{"RsCtrlRight", kRs, ext(scan::kCtrlRight), E::kKeyerChanged},
        ExitCase{"RsCtrlF1", kRs, ext(scan::kCtrlF1), E::kKeyerChanged},
        ExitCase{"RsCtrlPgUp", kRs, ext(scan::kCtrlPgUp), E::kKeyerChanged},
        ExitCase{"RsAltF8OnTheEntryLine", kRs, kAltF8, E::kWiped},
        ExitCase{"RsAltX", kRs, ext(scan::kAltX), E::kQuit},
        ExitCase{"RsHome", kRs, ext(scan::kHome), E::kMoved},
        ExitCase{"RsAltP", kRs, ext(scan::kAltP), kGoesOn},
        ExitCase{"RsAltF1", kRs, ext(scan::kAltF1), kGoesOn},
        ExitCase{"RsAltB", kRs, ext(scan::kAltB), kGoesOn},
        ExitCase{"RsShiftF1", kRs, ext(scan::kShiftF1), kGoesOn},
        ExitCase{"RsPlus", kRs, '+', kGoesOn}, ExitCase{"RsLetter", kRs, 'A', kGoesOn},
        ExitCase{"NrrEnter", kNrr, kEnter, E::kAccept}, ExitCase{"NrrPlus", kNrr, '+', E::kAccept},
        ExitCase{"NrrTab", kNrr, kTab, E::kBack}, ExitCase{"NrrSpace", kNrr, kSpace, E::kJump},
        ExitCase{"NrrPgDn", kNrr, ext(scan::kPgDn), E::kMoved},
        ExitCase{"NrrCtrlPgDn", kNrr, ext(scan::kCtrlPgDn), E::kKeyerChanged},
        ExitCase{"NrrAltF8OnTheEntryLine", kNrr, kAltF8, E::kWiped},
        ExitCase{"NrrAltX", kNrr, ext(scan::kAltX), E::kQuit},
        ExitCase{"NrrF1", kNrr, ext(scan::kF1), kGoesOn},
        ExitCase{"NrrIns", kNrr, ext(scan::kIns), kGoesOn}),
    [](const auto& info) { return std::string(info.param.name); });

// The key map compares exits by name and would still pass if an enumerator were inserted or moved;
// the shift shows here. The values have gaps, from 6 to 8 and from 9 to 254.
TEST(FieldExitValues, AreTheProgramsOwn) {
  EXPECT_EQ(static_cast<int>(FieldExit::kAccept), 0);
  EXPECT_EQ(static_cast<int>(FieldExit::kBack), 1);
  EXPECT_EQ(static_cast<int>(FieldExit::kJump), 2);
  EXPECT_EQ(static_cast<int>(FieldExit::kMoved), 3);
  EXPECT_EQ(static_cast<int>(FieldExit::kSent), 4);
  EXPECT_EQ(static_cast<int>(FieldExit::kKeyerChanged), 5);
  EXPECT_EQ(static_cast<int>(FieldExit::kPartialCheck), 6);
  EXPECT_EQ(static_cast<int>(FieldExit::kPaged), 8);
  EXPECT_EQ(static_cast<int>(FieldExit::kWiped), 9);
  EXPECT_EQ(static_cast<int>(FieldExit::kQuit), 254);
  EXPECT_EQ(static_cast<int>(FieldExit::kNone), 255);
}

// The whole script is queued before the cycle starts, so the 5 is already waiting when Alt-M is
// read. It ends the screen saver without being used up, and the call field then takes it: SM
// becomes SM5.
TEST_F(EntryTest, AltMShowsTheScreenSaverUntilAKeyThatStaysForTheField) {
  logger.params.stationCall = "DL1ABC";
  run({"SM", ext(scan::kAltM), "5"});
  EXPECT_EQ(record(1).call.str(), "SM5");
  EXPECT_TRUE(logger.desk.countOperatingTime);
  EXPECT_EQ(fake.screen.window(), kLogWindow);
}

}  // namespace
}  // namespace kalmo
