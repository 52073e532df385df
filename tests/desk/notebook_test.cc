// The notebook as the operator meets it: loaded at start, saved by Ctrl-N
// with its status line, and the editor's window, moves and copy to the log.
#include "contest/notebook.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "desk/logger_fixture.h"
#include "desk/notebook_editor.h"
#include "desk/notebook_file.h"
#include "desk/session_windows.h"
#include "support/notebook_entries.h"
#include "ui/ui.h"

namespace kalmo {
namespace {

using ui::key::kCtrlEnter;
using ui::key::kDown;
using ui::key::kEnter;
using ui::key::kEsc;
using ui::key::kTab;
using ui::key::kUp;

using testing_support::notebookEntry;
using testing_support::notebookFileOf;

// Runs the notebook editor on the fake platform. Keys are queued first, editNotebook then reads
// them until Esc or Ctrl-Enter closes it, and the test looks at the entries, the screen or the
// saved file. A test that queues neither closing key would leave the editor waiting for input.
class NotebookTest : public LoggerTest {
 protected:
  NotebookTest() {
    // Enough records for the tests that copy a call to the log, where the highest index used is 5.
    logger.log.records.resize(20);
    selectLogWindow(logger);
  }

  void press(std::initializer_list<uint16_t> keys) {
    for (uint16_t k : keys) fake.keyboard.pushKey(k);
  }
  void type(std::string_view text) { fake.keyboard.type(text); }

  // One entry typed: its call, Enter, its remarks, Enter.
  void typeEntry(std::string_view call, std::string_view remarks) {
    type(call);
    press({kEnter});
    type(remarks);
    press({kEnter});
  }

  // Goes through a real file instead of filling the entries by hand, so the first free entry is
  // set by loadNotebook: count + 1.
  void loadEntries(int count) {
    dir.write("TEST.NOT", notebookFileOf(count));
    loadNotebook(logger);
  }

  // Text of a notebook window line (1..5): the call and the remarks columns.
  std::string windowLine(int line) const { return fake.screen.rowText(2 + line, 42, 75); }

  // Looks at the notebook window on every key read.
  void watchWindow() {
    // Takes its look before the key acts. The first element is therefore the window as opened, and
    // the last is the state just before the closing key.
    fake.keyboard.beforeRead = [this] {
      std::vector<std::string> lines;
      for (int line = 1; line <= 5; ++line) lines.push_back(windowLine(line));
      seen.push_back(lines);
      cursors.push_back({fake.screen.whereX(), fake.screen.whereY()});
    };
  }

  std::vector<std::vector<std::string>> seen;
  std::vector<std::pair<int, int>> cursors;
};

// A window line showing a call and its remarks.
std::string shown(std::string_view call, std::string_view remarks) {
  // Builds the 34 cells windowLine reads: 15 for the call with its gap, then 19 for the remarks,
  // both padded with blanks.
  std::string line(call);
  line.resize(15, ' ');
  line += remarks;
  line.resize(34, ' ');
  return line;
}
// Stands for a free entry as well as for a line below it, since both are blank.
const std::string kEmptyLine(34, ' ');

TEST_F(NotebookTest, NewContestOpensOnEntryOneAndSavesAnEmptyFile) {
  watchWindow();
  press({kEsc});
  editNotebook(logger);
  EXPECT_EQ(logger.notebook.notebookIndex, 1);
  ASSERT_EQ(cursors.size(), 1u);
  EXPECT_EQ(cursors[0], std::make_pair(2, 1));
  // No entry was completed, so the first free one is still number 1 and the file is created with
  // nothing in it.
  saveNotebook(logger);
  ASSERT_TRUE(dir.exists("TEST.NOT"));
  EXPECT_EQ(dir.read("TEST.NOT"), "");
}

TEST_F(NotebookTest, ThreeEntriesMake105Bytes) {
  typeEntry("sm5abc", "heard 14025");
  typeEntry("OH2XYZ", "QRX 5 MIN");
  // Empty remarks do not stop Enter from completing the entry, so this one counts as the third.
  typeEntry("LA9Q", "");
  press({kEsc});
  editNotebook(logger);
  EXPECT_EQ(logger.notebook.notebookNextFree, 4);
  // Parks the cursor at a known place, so the checks at the end can tell that the status line puts
  // it back.
  fake.screen.gotoXY(14, 3);
  saveNotebook(logger);
  const std::string bytes = dir.read("TEST.NOT");
  // Three entries of 35 bytes each, so the third starts at byte 70. The typed lower case is stored
  // as capitals.
  ASSERT_EQ(bytes.size(), 105u);
  EXPECT_EQ(bytes.substr(0, 35), notebookEntry("SM5ABC", "HEARD 14025").toBytes());
  EXPECT_EQ(bytes.substr(70, 35), notebookEntry("LA9Q", "").toBytes());
  EXPECT_EQ(fake.screen.rowText(20, 14, 48), "  NOTE-BOOK SAVED -> TEST.NOT      ");
  EXPECT_EQ(fake.screen.whereX(), 14);
  EXPECT_EQ(fake.screen.whereY(), 3);
}

TEST_F(NotebookTest, LoadAndSaveKeepTheEntriesAsTheyAre) {
  loadEntries(3);
  EXPECT_EQ(logger.notebook.notebookNextFree, 4);
  EXPECT_EQ(logger.notebook[2].call.str(), "SM2");
  saveNotebook(logger);
  EXPECT_EQ(dir.read("TEST.NOT"), notebookFileOf(3));
}

TEST_F(NotebookTest, WindowsAndHelpAreDrawnAndRestored) {
  const auto before = fake.screen.cells();
  std::vector<std::string> rows;
  // Esc is the single key read, so this runs once and collects seven rows of the notebook window,
  // then seven of the help window: rows[0] and rows[7] are the two top borders.
  fake.keyboard.beforeRead = [&] {
    for (int y = 2; y <= 8; ++y) rows.push_back(fake.screen.rowText(y, 40, 78));
    for (int y = 18; y <= 24; ++y) rows.push_back(fake.screen.rowText(y, 45, 78));
    EXPECT_EQ(fake.screen.cell(42, 3).attr, 0x1F);  // white on blue
  };
  press({kEsc});
  editNotebook(logger);
  ASSERT_EQ(rows.size(), 14u);
  EXPECT_EQ(rows[0], "\xC9" + std::string(7, '\xCD') + "CALL" + std::string(11, '\xCD') +
                         "REMARKS" + std::string(8, '\xCD') + "\xBB");
  EXPECT_EQ(rows[7], "\xDA" + std::string(8, '\xC4') + " NOTEBOOK HELP " + std::string(9, '\xC4') +
                         "\xBF");  // inactive under the notebook
  EXPECT_EQ(rows[8], "\xB3 \x18       -  ONE UP" + std::string(14, ' ') + "\xB3");
  EXPECT_EQ(rows[9], "\xB3 \x19       -  ONE DOWN" + std::string(12, ' ') + "\xB3");
  EXPECT_EQ(rows[10], "\xB3 TAB     -  JUMP TO NEXT FIELD  \xB3");
  EXPECT_EQ(rows[11], "\xB3 CTR-ENT -  COPY RECORD TO LOG  \xB3");
  EXPECT_EQ(rows[12], "\xB3 ESC     -  EXIT" + std::string(16, ' ') + "\xB3");
  // Both windows must be closed again and whatever they covered put back, cell for cell.
  EXPECT_EQ(fake.screen.cells(), before);
  EXPECT_EQ(logger.ui.openWindowCount(), 0u);
  EXPECT_EQ(fake.screen.window(), kLogWindow);
  EXPECT_EQ(fake.screen.attr() >> 4, 2);  // green background
}

TEST_F(NotebookTest, ListEndsWithTheFirstFreeEntryOnLineFour) {
  loadEntries(7);
  watchWindow();
  press({kEsc});
  editNotebook(logger);
  EXPECT_EQ(logger.notebook.notebookIndex, 8);
  EXPECT_EQ(logger.notebook.notebookRow, 4);
  ASSERT_EQ(seen.size(), 1u);
  EXPECT_EQ(seen[0], (std::vector<std::string>{shown("SM5", "NOTE 5"), shown("SM6", "NOTE 6"),
                                               shown("SM7", "NOTE 7"), kEmptyLine, kEmptyLine}));
  EXPECT_EQ(cursors[0], std::make_pair(2, 4));
}

TEST_F(NotebookTest, ShortListStartsOnLineOne) {
  loadEntries(2);
  watchWindow();
  press({kEsc});
  editNotebook(logger);
  EXPECT_EQ(logger.notebook.notebookRow, 3);
  EXPECT_EQ(seen[0], (std::vector<std::string>{shown("SM1", "NOTE 1"), shown("SM2", "NOTE 2"),
                                               kEmptyLine, kEmptyLine, kEmptyLine}));
}

TEST_F(NotebookTest, UpOnEntryOneAndDownOnTheFirstFreeEntryDoNothing) {
  // Both arrows are refused here, so the A lands in entry 1. Typing alone does not complete an
  // entry, which is why the first free one is still number 1.
  press({kUp, kUp});
  type("A");
  press({kDown, kEsc});
  editNotebook(logger);
  EXPECT_EQ(logger.notebook.notebookIndex, 1);
  EXPECT_EQ(logger.notebook[1].call.str(), "A");
  EXPECT_EQ(logger.notebook.notebookNextFree, 1);

  // Loading replaces what the first half typed. The editor opens on entry 3, the refused arrows
  // keep it there, and the X leaves entry 2 untouched.
  loadEntries(2);
  press({kDown, kDown});
  type("X");
  press({kEsc});
  editNotebook(logger);
  EXPECT_EQ(logger.notebook.notebookIndex, 3);
  EXPECT_EQ(logger.notebook[3].call.str(), "X");
  EXPECT_EQ(logger.notebook[2].call.str(), "SM2");
}

TEST_F(NotebookTest, UpOnLineOneRedrawsFromTheNewEntry) {
  loadEntries(7);
  watchWindow();
  press({kUp, kUp, kUp, kUp, kEsc});
  editNotebook(logger);
  EXPECT_EQ(logger.notebook.notebookIndex, 4);
  EXPECT_EQ(logger.notebook.notebookRow, 1);
  ASSERT_EQ(seen.size(), 9u);  // each arrow is two bytes
  EXPECT_EQ(seen.back(),
            (std::vector<std::string>{shown("SM4", "NOTE 4"), shown("SM5", "NOTE 5"),
                                      shown("SM6", "NOTE 6"), shown("SM7", "NOTE 7"), kEmptyLine}));
  EXPECT_EQ(cursors.back(), std::make_pair(2, 1));
}

TEST_F(NotebookTest, DownOnLineFiveRedrawsUpToTheNewEntry) {
  loadEntries(7);
  watchWindow();
  // Up from entry 8 (line 4) to entry 3 (line 1), then down again to 8.
  press({kUp, kUp, kUp, kUp, kUp, kDown, kDown, kDown, kDown, kDown, kEsc});
  editNotebook(logger);
  EXPECT_EQ(logger.notebook.notebookIndex, 8);
  EXPECT_EQ(logger.notebook.notebookRow, 5);
  EXPECT_EQ(seen.back(),
            (std::vector<std::string>{shown("SM4", "NOTE 4"), shown("SM5", "NOTE 5"),
                                      shown("SM6", "NOTE 6"), shown("SM7", "NOTE 7"), kEmptyLine}));
  EXPECT_EQ(cursors.back(), std::make_pair(2, 5));
}

TEST_F(NotebookTest, EnterOnLineFiveScrolls) {
  loadEntries(7);
  watchWindow();
  typeEntry("OZ1AB", "ONE");  // entry 8: line 4 to line 5
  typeEntry("OZ2CD", "TWO");  // entry 9: line 5, scrolls
  press({kEsc});
  editNotebook(logger);
  EXPECT_EQ(logger.notebook.notebookIndex, 10);
  EXPECT_EQ(logger.notebook.notebookNextFree, 10);
  EXPECT_EQ(logger.notebook.notebookRow, 5);
  EXPECT_EQ(seen.back(),
            (std::vector<std::string>{shown("SM6", "NOTE 6"), shown("SM7", "NOTE 7"),
                                      shown("OZ1AB", "ONE"), shown("OZ2CD", "TWO"), kEmptyLine}));
}

TEST_F(NotebookTest, TabSwitchesBetweenTheFields) {
  type("SM5ABC");
  press({kTab});
  type("FIRST");
  // The second Tab returns to the call with the cursor at its start, not behind the text typed
  // earlier.
  press({kTab});
  type("X");  // replaces the S under the cursor
  press({kEsc});
  editNotebook(logger);
  EXPECT_EQ(logger.notebook[1].call.str(), "XM5ABC");
  EXPECT_EQ(logger.notebook[1].remarks.str(), "FIRST");
  EXPECT_EQ(logger.notebook.notebookNextFree, 1);  // Tab never takes a new entry
}

TEST_F(NotebookTest, CtrlEnterCopiesTheCallToTheEntryLineOnly) {
  // The entry line and the QSO under the cursor are made different records, so the test can tell
  // which of them receives the call.
  logger.log.nextFreeIndex = 5;
  logger.log.currentIndex = 2;  // an older QSO is being edited
  logger.log[2].call = "DL1OLD";
  loadEntries(3);
  // The editor opens on the free entry 4; one move up selects SM3, the call to be copied.
  // Ctrl-Enter also closes the editor, so no Esc follows.
  press({kUp});
  press({kCtrlEnter});
  editNotebook(logger);
  EXPECT_EQ(logger.log[5].call.str(), "SM3");
  EXPECT_EQ(logger.log[2].call.str(), "DL1OLD");
  EXPECT_EQ(logger.ui.openWindowCount(), 0u);
  EXPECT_EQ(fake.keyboard.remaining(), 0u);
}

TEST_F(NotebookTest, CtrlEnterInTheRemarksCopiesTheCallAsEdited) {
  logger.log.nextFreeIndex = 1;
  // The call is copied in capitals, as the entry holds it, although the cursor has moved on to the
  // remarks by then.
  type("oh2");
  press({kEnter});
  type("QRV 7");
  press({kCtrlEnter});
  editNotebook(logger);
  EXPECT_EQ(logger.log[1].call.str(), "OH2");
}

TEST_F(NotebookTest, EnterInTheRemarksOfTheLastEntryStaysThere) {
  // Leaves entry 1000 as the free one. It is the last, so completing it neither moves on nor
  // raises the first free number.
  loadEntries(999);
  type("LAST");
  press({kEnter});
  type("R");
  press({kEnter});
  type("Z");  // the call of entry 1000 again, cursor at its start
  press({kEsc});
  editNotebook(logger);
  EXPECT_EQ(logger.notebook.notebookIndex, 1000);
  EXPECT_EQ(logger.notebook.notebookNextFree, 1000);
  EXPECT_EQ(logger.notebook[1000].call.str(), "ZAST");
  EXPECT_EQ(logger.notebook[1000].remarks.str(), "R");
}

TEST_F(NotebookTest, QuitWithoutCtrlNLeavesTheFileAsItWas) {
  // Gives the quit a complete log table to work with, in place of the 20 bare records from the
  // constructor.
  allocate();
  logger.contestLoaded = true;
  loadEntries(3);
  typeEntry("NEW1", "NOT SAVED");
  press({kEsc});
  editNotebook(logger);
  shutdown(logger);
  // The added entry existed in memory only. Its absence from the file shows that shutdown does not
  // save the notebook; saveNotebook has to be called for that.
  EXPECT_EQ(dir.read("TEST.NOT"), notebookFileOf(3));
  EXPECT_TRUE(dir.exists("TEST.PAR"));  // the quit did write its own files
}

// ---- The two field editors ------------------------------------------------

struct FieldCase {
  // Becomes part of the test's name, so it must be unique in the list and hold only letters,
  // digits and underscores.
  const char* name;
  bool remarks;
  const char* initial;
  std::vector<uint16_t> keys;
  const char* result;
};

class NotebookFieldTest : public NotebookTest, public ::testing::WithParamInterface<FieldCase> {};

TEST_P(NotebookFieldTest, Edits) {
  const FieldCase& c = GetParam();
  // The text is put straight into entry 1, where the editor opens because no entry is complete.
  // Remarks need a Tab ahead of the case's own keys, as the editor starts in the call.
  if (c.remarks) {
    logger.notebook[1].remarks = c.initial;
    press({kTab});
  } else {
    logger.notebook[1].call = c.initial;
  }
  for (uint16_t k : c.keys) fake.keyboard.pushKey(k);
  press({kEsc});
  editNotebook(logger);
  const NotebookEntry& e = logger.notebook[1];
  EXPECT_EQ(c.remarks ? e.remarks.str() : e.call.str(), c.result);
}

std::vector<uint16_t> keysOf(std::string_view text) {
  std::vector<uint16_t> keys;
  // Goes through uint8_t because char may be signed: the byte 0x84 would otherwise be extended to
  // 0xFF84 and arrive as another key.
  for (char c : text) keys.push_back(static_cast<uint8_t>(c));
  return keys;
}

// Joins two key lists, so that a case can put a run of moves before its text. The first list is a
// copy, which makes it free to grow.
std::vector<uint16_t> operator+(std::vector<uint16_t> a, const std::vector<uint16_t>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

const uint16_t kLeft = ui::key::kLeft, kRight = ui::key::kRight, kDel = ui::key::kDel,
               kBackspace = ui::key::kBackspace;

// A call holds 14 characters and remarks 19, and the two differ when full: the call refuses
// typing, the remarks replace. Eighteen moves right reach the 19th character, where X replaces S
// and then Y and Z are dropped. Backspace removes the last character wherever the cursor stands,
// so ABCD becomes ABC and the X follows it. The literal with \x84 is split because a B right
// behind it would be read as another hex digit.
INSTANTIATE_TEST_SUITE_P(
    Cases, NotebookFieldTest,
    ::testing::Values(
        FieldCase{"LettersAreUpperCased", false, "", keysOf("sm5/p"), "SM5/P"},
        FieldCase{"TypingReplacesFromTheStart", false, "DL1ABC", keysOf("OH"), "OH1ABC"},
        FieldCase{"IgnoredCharacters", false, "",
                  keysOf("A!\"#$%{|}~\x84"
                         "B"),
                  "AB"},
        FieldCase{"BlankAndAmpersandAreTaken", true, "", keysOf("R&R OK"), "R&R OK"},
        FieldCase{"FullCallTakesNothing", false, "ABCDEFGHIJKLMN", keysOf("XY"), "ABCDEFGHIJKLMN"},
        FieldCase{"FullRemarkIsReplacedUnderTheCursor", true, "ABCDEFGHIJKLMNOPQRS", keysOf("XY"),
                  "XYCDEFGHIJKLMNOPQRS"},
        FieldCase{"FullRemarkDropsAtItsEnd", true, "ABCDEFGHIJKLMNOPQRS",
                  std::vector<uint16_t>(18, kRight) + keysOf("XYZ"), "ABCDEFGHIJKLMNOPQRX"},
        FieldCase{"RightStopsAtTheWidth", false, "AB",
                  std::vector<uint16_t>(20, kRight) + keysOf("C"), "ABC"},
        FieldCase{"LeftStopsAtTheStart", false, "AB", {kRight, kLeft, kLeft, 'X'}, "XB"},
        FieldCase{"DelDeletesUnderTheCursor", false, "ABCD", {kRight, kDel, kDel}, "AD"},
        FieldCase{"DelPastTheTextDoesNothing", false, "AB", {kRight, kRight, kDel}, "AB"},
        FieldCase{"BackspaceTakesTheLastAndMovesBehind",
                  false,
                  "ABCD",
                  {kRight, kBackspace, 'X'},
                  "ABCX"},
        FieldCase{"BackspaceOnEmptyField", true, "", {kBackspace, 'Q'}, "Q"}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace kalmo
