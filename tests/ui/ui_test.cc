/*
 * Drives Ui against a fake screen, keyboard and clock and compares cells, attributes, cursor and
 * return values with exact expectations. Many tests copy the screen's cells before a call and
 * compare them again after a window, bar or box is gone. Calls that block on input get their keys
 * beforehand or through pressOneByOne, whose hook runs before a byte is read; tests that must see
 * the screen in the middle of such a call wrap that hook. Menus and the line editor run from case
 * tables, and the screen saver is watched through a clock that looks at the screen during its
 * waits.
 */
#include "ui/ui.h"

#include <gtest/gtest.h>

#include <deque>

#include "support/fake_platform.h"

namespace ui {
namespace {

using platform::Cell;
using testing_support::FakePlatform;

class UiTest : public ::testing::Test {
 protected:
  // Keys arrive one press at a time, as from a person at the keyboard: the
  // next press is pending only once everything before it has been read.
  void pressOneByOne(std::vector<uint16_t> keys) {
    presses_.assign(keys.begin(), keys.end());
    // The hook runs before a byte is read, not before a key. An extended key is two bytes, so at
    // its second byte something still remains and no further press is pushed. A test that sets its
    // own hook must copy this one first and call it, or no keys arrive.
    fp.keyboard.beforeRead = [this] {
      if (fp.keyboard.remaining() == 0 && !presses_.empty()) {
        fp.keyboard.pushKey(presses_.front());
        presses_.pop_front();
      }
    };
  }

  // Fills the screen with a pattern that a restore must bring back.
  void paintPattern() {
    // Letter and attribute both depend on the position, so a cell restored to the wrong place
    // shows up. Cell (1,1) gets 'C' with attribute 8; the mask keeps attributes below 0x80.
    for (int y = 1; y <= 25; ++y)
      for (int x = 1; x <= 80; ++x)
        fp.screen.setCell(x, y,
                          Cell{static_cast<uint8_t>('A' + (x + y) % 26),
                               static_cast<uint8_t>((x * 7 + y) & 0x7F)});
  }

  uint8_t ch(int x, int y) const { return fp.screen.cell(x, y).ch; }
  uint8_t attr(int x, int y) const { return fp.screen.cell(x, y).attr; }

  FakePlatform fp;
  // Built from the parts of fp, so fp has to be declared before it.
  Ui ui{fp.screen, fp.keyboard, fp.clock};

 private:
  std::deque<uint16_t> presses_;
};

// ---- Windows ----------------------------------------------------------------

TEST_F(UiTest, OpenWindowDrawsDoubleFrameAndCentredTitle) {
  ui.openWindow(10, 5, 30, 10, "TITLE", 0x1E, 0x1B);
  // Cells are character and attribute, here the double line corners of code page 437 in the frame
  // colour. The parentheses around the braces keep the comma from splitting the macro's arguments.
  EXPECT_EQ(Cell({0xC9, 0x1B}), fp.screen.cell(10, 5));
  EXPECT_EQ(Cell({0xBB, 0x1B}), fp.screen.cell(30, 5));
  EXPECT_EQ(Cell({0xC8, 0x1B}), fp.screen.cell(10, 10));
  EXPECT_EQ(Cell({0xBC, 0x1B}), fp.screen.cell(30, 10));
  EXPECT_EQ(Cell({0xCD, 0x1B}), fp.screen.cell(11, 5));
  EXPECT_EQ(Cell({0xCD, 0x1B}), fp.screen.cell(29, 10));
  EXPECT_EQ(Cell({0xBA, 0x1B}), fp.screen.cell(10, 6));
  EXPECT_EQ(Cell({0xBA, 0x1B}), fp.screen.cell(30, 9));
  // Width 21: the title starts at (21 - 5) div 2 + 1 = column 9 of the frame.
  EXPECT_EQ(fp.screen.rowText(5, 18, 22), "TITLE");
  EXPECT_EQ(attr(18, 5), 0x1E);
  EXPECT_EQ(attr(22, 5), 0x1E);
  EXPECT_EQ(Cell({0xCD, 0x1B}), fp.screen.cell(17, 5));
  // Opening a window makes its interior, one cell in from the frame on each side, the screen's
  // current window.
  EXPECT_EQ(fp.screen.window(), (platform::Rect{11, 6, 29, 9}));
  EXPECT_EQ(ui.openWindowCount(), 1u);
}

TEST_F(UiTest, InteriorIsNotCleared) {
  paintPattern();
  const Cell inside = fp.screen.cell(15, 7);
  ui.openWindow(10, 5, 30, 10, "", 0x1E, 0x1B);
  EXPECT_EQ(fp.screen.cell(15, 7), inside);
  // Without a title the top line is unbroken: columns 10 to 30 are 21 cells, two corners and 19
  // line pieces.
  EXPECT_EQ(fp.screen.rowText(5, 10, 30), "\xC9" + std::string(19, '\xCD') + "\xBB");
}

TEST_F(UiTest, SecondWindowTurnsFirstInactiveAndClosingRestoresExactly) {
  paintPattern();
  const auto original = fp.screen.cells();
  ui.openWindow(5, 3, 40, 12, "FIRST", 0x1F, 0x1A);
  // Gives the first window a colour, a content and a cursor position of its own, which closing the
  // second window must bring back.
  fp.screen.setAttr(0x30);
  fp.screen.clrScr();
  fp.screen.write("inside");
  // Taken while the first window is active, so the comparison after the close also demands its
  // double frame and its title colour again.
  const auto withFirst = fp.screen.cells();
  const int cursorX = fp.screen.whereX();

  ui.openWindow(20, 8, 60, 20, "SECOND", 0x4F, 0x4E);
  // The first window: single frame, title in the frame colour.
  EXPECT_EQ(Cell({0xDA, 0x1A}), fp.screen.cell(5, 3));
  EXPECT_EQ(Cell({0xC4, 0x1A}), fp.screen.cell(6, 3));
  EXPECT_EQ(Cell({0xB3, 0x1A}), fp.screen.cell(5, 4));
  EXPECT_EQ(Cell({0xC0, 0x1A}), fp.screen.cell(5, 12));
  // The first frame is 36 wide, so its title starts at (36 - 5) div 2 + 1 = 16 of the frame, which
  // is screen column 20.
  EXPECT_EQ(fp.screen.rowText(3, 20, 24), "FIRST");
  EXPECT_EQ(attr(20, 3), 0x1A);
  // The parts of the first frame under the second window are covered.
  EXPECT_EQ(Cell({0xC9, 0x4E}), fp.screen.cell(20, 8));
  EXPECT_EQ(ui.openWindowCount(), 2u);

  ui.closeWindow();
  EXPECT_EQ(fp.screen.cells(), withFirst);
  EXPECT_EQ(fp.screen.window(), (platform::Rect{6, 4, 39, 11}));
  EXPECT_EQ(fp.screen.whereX(), cursorX);
  EXPECT_EQ(fp.screen.whereY(), 1);
  EXPECT_EQ(fp.screen.attr(), 0x30);

  ui.closeWindow();
  EXPECT_EQ(fp.screen.cells(), original);
  EXPECT_EQ(fp.screen.window(), (platform::Rect{1, 1, 80, 25}));
  // The attribute from before the first window opened, not the 0x30 that was set inside it.
  EXPECT_EQ(fp.screen.attr(), 0x07);
  EXPECT_EQ(ui.openWindowCount(), 0u);
}

// A line drawn over two windows and kept under them stays where it is as
// they close; everything else comes back as it was.
TEST_F(UiTest, CellsKeptUnderTheWindowsStayAsTheyClose) {
  paintPattern();
  auto expected = fp.screen.cells();
  ui.openWindow(5, 3, 40, 12, "FIRST", 0x1F, 0x1A);
  ui.openWindow(30, 10, 60, 20, "SECOND", 0x4F, 0x4E);
  // Row 11 from column 20 to 39: inside the first window, then across the
  // second one's left frame.
  const platform::Rect line{20, 11, 39, 11};
  for (int x = line.x1; x <= line.x2; ++x) {
    fp.screen.setCell(x, line.y1, Cell{'#', 0x5F});
    // The cells lie row by row from index 0: column 20 of row 11 is at 10 * 80 + 19 = 819.
    expected[static_cast<size_t>((line.y1 - 1) * 80 + x - 1)] = Cell{'#', 0x5F};
  }
  // Closing puts back the cells saved when a window opened, which is before the line was drawn.
  // This call has to carry the line into what both windows saved, since it lies over both.
  ui.keepUnderWindows(line);
  ui.closeWindow();
  EXPECT_EQ(fp.screen.rowText(11, 20, 39), std::string(20, '#'));
  ui.closeWindow();
  EXPECT_EQ(fp.screen.cells(), expected);
}

TEST_F(UiTest, CloseRestoresCursorAndAttributeOfTheOpener) {
  fp.screen.gotoXY(33, 17);
  fp.screen.setAttr(0x5A);
  ui.openWindow(1, 1, 20, 5, "X", 0x1E, 0x1B);
  fp.screen.setAttr(0x12);
  // Window coordinates, while the position set before opening was in those of the full screen. The
  // close must bring back the old window as well as the cursor, or 33, 17 would not fit.
  fp.screen.gotoXY(3, 2);
  ui.closeWindow();
  EXPECT_EQ(fp.screen.whereX(), 33);
  EXPECT_EQ(fp.screen.whereY(), 17);
  EXPECT_EQ(fp.screen.attr(), 0x5A);
}

TEST_F(UiTest, CloseWithNoWindowIsIgnored) {
  paintPattern();
  const auto before = fp.screen.cells();
  // With nothing saved there is nothing to restore; the cells and the full-screen window must stay
  // as they are.
  ui.closeWindow();
  EXPECT_EQ(fp.screen.cells(), before);
  EXPECT_EQ(fp.screen.window(), (platform::Rect{1, 1, 80, 25}));
}

TEST_F(UiTest, LongTitleIsCutToTheInteriorWidth) {
  ui.openWindow(1, 1, 10, 4, "ABCDEFGHIJKLMNOP", 0x1E, 0x1B);
  // The frame is 10 wide, which leaves 8 letters between the corners. The literal is in pieces
  // because a hex escape takes all hex digits that follow: A to F would be read as part of \xC9.
  EXPECT_EQ(fp.screen.rowText(1, 1, 10),
            "\xC9"
            "ABCDEFGH"
            "\xBB");
}

TEST_F(UiTest, TitleIsCutTo63CharactersFirst) {
  std::string title;
  for (int i = 0; i < 70; ++i) title.push_back(static_cast<char>('A' + i % 26));
  // The interior is 78 wide and would hold all 70 characters, so what cuts here is the limit of 63
  // alone.
  ui.openWindow(1, 1, 80, 5, title, 0x1E, 0x1B);
  // 63 characters on an 80-wide frame start at column (80 - 63) div 2 + 1 = 9.
  EXPECT_EQ(fp.screen.rowText(1, 9, 71), title.substr(0, 63));
  EXPECT_EQ(ch(8, 1), 0xCD);
  EXPECT_EQ(ch(72, 1), 0xCD);
  // The inactive frame shows the same cut title.
  ui.openWindow(30, 10, 50, 15, "", 0x1E, 0x1B);
  EXPECT_EQ(fp.screen.rowText(1, 9, 71), title.substr(0, 63));
}

// ---- Boxes, bars, fields ----------------------------------------------------

TEST_F(UiTest, DoubleBoxKeepsBackgroundAndLeavesTheColourSet) {
  // Background 1 stays and the foreground becomes colour 14, so 0x17 turns into 0x1E, which is
  // also left as the current attribute.
  fp.screen.setAttr(0x17);
  ui.drawDoubleBox(2, 2, 6, 5, 14);
  EXPECT_EQ(fp.screen.rowText(2, 2, 6), "\xC9\xCD\xCD\xCD\xBB");
  EXPECT_EQ(fp.screen.rowText(3, 2, 6), "\xBA   \xBA");
  EXPECT_EQ(fp.screen.rowText(4, 2, 6), "\xBA   \xBA");
  EXPECT_EQ(fp.screen.rowText(5, 2, 6), "\xC8\xCD\xCD\xCD\xBC");
  EXPECT_EQ(attr(2, 2), 0x1E);
  EXPECT_EQ(attr(6, 5), 0x1E);
  EXPECT_EQ(fp.screen.attr(), 0x1E);
}

TEST_F(UiTest, DoubleBoxIsRelativeToTheWindow) {
  ui.openWindow(10, 10, 30, 20, "", 0x1E, 0x1B);
  // The interior starts at screen cell (11, 11), so box corner (1, 1) lands there and (5, 3) lands
  // on (15, 13).
  ui.drawDoubleBox(1, 1, 5, 3, 15);
  EXPECT_EQ(ch(11, 11), 0xC9);
  EXPECT_EQ(ch(15, 13), 0xBC);
}

TEST_F(UiTest, ToggleBarTwiceRestoresTheCells) {
  paintPattern();
  const auto before = fp.screen.cells();
  ui.openWindow(10, 5, 40, 15, "", 0x1E, 0x1B);
  const auto opened = fp.screen.cells();
  const Cell first = fp.screen.cell(12, 8);
  // Window position (2, 3) is screen cell (12, 8), and a length of 5 covers columns 12 to 16. The
  // bar is an exclusive or on the attributes, which is why a second call with the same mask undoes
  // it.
  ui.toggleBar(2, 3, 5, 0x7F);
  EXPECT_EQ(fp.screen.cell(12, 8), (Cell{first.ch, static_cast<uint8_t>(first.attr ^ 0x7F)}));
  EXPECT_EQ(attr(16, 8), opened[7 * 80 + 15].attr ^ 0x7F);  // the last cell of the bar
  EXPECT_EQ(attr(17, 8), opened[7 * 80 + 16].attr);         // one past the bar
  EXPECT_EQ(fp.screen.whereX(), 6);                         // the cursor on the last cell
  EXPECT_EQ(fp.screen.whereY(), 3);
  ui.toggleBar(2, 3, 5, 0x7F);
  EXPECT_EQ(fp.screen.cells(), opened);
  ui.closeWindow();
  EXPECT_EQ(fp.screen.cells(), before);
}

TEST_F(UiTest, BlankFieldShowsBackgroundAsFullBlocks) {
  fp.screen.setAttr(0x4F);
  ui.blankField(3, 2, 4);
  // A full block shows just its foreground, so background 4 of 0x4F is drawn as foreground 4. The
  // field covers columns 3 to 6, and column 7 keeps its start value.
  for (int x = 3; x <= 6; ++x) EXPECT_EQ(Cell({219, 0x04}), fp.screen.cell(x, 2)) << x;
  EXPECT_EQ(Cell({' ', 0x07}), fp.screen.cell(7, 2));
  ui.writeAt(3, 2, "AB");
  EXPECT_EQ(Cell({'A', 0x4F}), fp.screen.cell(3, 2));
  // Neither the field nor the text moved the cursor from where it started.
  EXPECT_EQ(fp.screen.whereX(), 1);
}

TEST_F(UiTest, HotkeyItemColoursItsFirstLetter) {
  ui.writeHotkeyItem(5, 3, "A.  PRINTER", 0x0F, 0x0B);
  EXPECT_EQ(Cell({'A', 0x0B}), fp.screen.cell(5, 3));
  // The second colour is for the first letter alone; from the point on the item has the first
  // colour.
  EXPECT_EQ(Cell({'.', 0x0F}), fp.screen.cell(6, 3));
  EXPECT_EQ(fp.screen.rowText(3, 5, 15), "A.  PRINTER");
  EXPECT_EQ(attr(15, 3), 0x0F);
  EXPECT_EQ(fp.screen.whereX(), 1);
}

TEST_F(UiTest, CursorShapes) {
  ui.hideCursor();
  // The menu and error box tests use this pair and the one below to tell a hidden cursor from a
  // shown one.
  EXPECT_EQ(fp.screen.cursorShape(), (platform::CursorShape{0x20, 0x20}));
  ui.showCursor();
  EXPECT_EQ(fp.screen.cursorShape(), (platform::CursorShape{6, 7}));
}

// ---- Keys -------------------------------------------------------------------

TEST_F(UiTest, ReadKeyCodeGivesCharactersAndScanCodesTimes256) {
  fp.keyboard.pushByte('a');
  // A zero byte announces an extended key and the byte after it is the scan code: 0 and 0x48 give
  // the single code 0x48 * 256 = 0x4800.
  fp.keyboard.pushByte(0);
  fp.keyboard.pushByte(0x48);
  fp.keyboard.pushByte(13);
  EXPECT_EQ(ui.readKeyCode(), 'a');
  EXPECT_EQ(ui.readKeyCode(), 0x4800);
  EXPECT_EQ(ui.readKeyCode(), 13);
}

TEST_F(UiTest, FlushKeyboardDiscardsPendingKeys) {
  fp.keyboard.type("abc");
  ui.flushKeyboard();
  EXPECT_FALSE(fp.keyboard.keyPending());
}

TEST_F(UiTest, WaitMillisecondsDelaysThroughTheClock) {
  ui.waitMilliseconds(140);
  // The fake clock lists the delays asked for, so the test can check the length of the wait.
  EXPECT_EQ(fp.clock.delays(), std::vector<uint32_t>{140});
}

// ---- Menus ------------------------------------------------------------------

struct MenuCase {
  // Becomes part of the test's name, so it has to be unique and made of letters, digits or
  // underscores.
  const char* name;
  int lines;
  // Counted from 0, as the result is; a negative one is taken as the first line.
  int start;
  // Letter k of the string moves the bar to line k; empty when the menu has no letters.
  const char* letters;
  std::vector<uint16_t> keys;
  // Chooses the call: true for chooseFromMenuOrKeep, where Esc gives the start line, false for
  // chooseFromMenu, where Esc gives 255.
  bool keep;
  int result;
};

// UiTest is already a test fixture, so the parameter comes in through the interface class and not
// through TestWithParam.
class MenuTest : public UiTest, public ::testing::WithParamInterface<MenuCase> {};

TEST_P(MenuTest, ChoosesALine) {
  const MenuCase& c = GetParam();
  for (int i = 0; i < c.lines; ++i) fp.screen.writeAt(5, 3 + i, "LINE " + std::to_string(i), 0x1F);
  const auto before = fp.screen.cells();
  for (uint16_t k : c.keys) fp.keyboard.pushKey(k);
  // The menu's corners take in its last line: three lines from row 3 end at row 5.
  const int x2 = 15, y2 = 3 + c.lines - 1;
  const int result = c.keep ? ui.chooseFromMenuOrKeep(5, 3, x2, y2, c.start, 0x7F, c.letters)
                            : ui.chooseFromMenu(5, 3, x2, y2, c.start, 0x7F, c.letters);
  EXPECT_EQ(result, c.result);
  // Holds for Enter and for Esc alike, as the cases contain both.
  EXPECT_EQ(fp.screen.cells(), before);  // the bar is gone
  EXPECT_EQ(fp.screen.cursorShape(), (platform::CursorShape{6, 7}));
}

const uint16_t kEnter = key::kEnter, kEsc = key::kEsc, kUp = key::kUp, kDown = key::kDown;

INSTANTIATE_TEST_SUITE_P(
    Cases, MenuTest,
    ::testing::Values(MenuCase{"UpOnFirstLineStays", 3, 0, "", {kUp, kEnter}, false, 0},
                      MenuCase{"DownOnLastLineStays", 3, 2, "", {kDown, kEnter}, false, 2},
                      MenuCase{"DownThenUp", 4, 0, "", {kDown, kDown, kUp, kEnter}, false, 1},
                      MenuCase{"LetterMovesWithoutEnding", 3, 0, "ABC", {'b', kEnter}, false, 1},
                      MenuCase{"LetterBeyondLastLine", 2, 0, "123", {'3', kEnter}, false, 0},
                      MenuCase{"UnknownLetter", 3, 2, "ABC", {'x', kEnter}, false, 2},
                      MenuCase{"OtherExtendedKey", 3, 1, "", {key::kF1, kEnter}, false, 1},
                      MenuCase{"EscGives255", 3, 1, "", {kDown, kEsc}, false, 255},
                      MenuCase{"EscKeepsStart", 3, 1, "", {kDown, kEsc}, true, 1},
                      MenuCase{"EnterInKeepForm", 3, 1, "", {kDown, kEnter}, true, 2},
                      MenuCase{"NegativeStartCountsAsZero", 3, -1, "", {kEnter}, false, 0}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(UiTest, MenuBarFollowsTheKeys) {
  for (int i = 0; i < 3; ++i) fp.screen.writeAt(5, 3 + i, "ITEM", 0x1F);
  std::vector<int> barRows;
  // 'C' takes the bar from row 3 to row 5, Up takes it to row 4, and Enter chooses that line,
  // number 1.
  pressOneByOne({'C', kUp, kEnter});
  // Copied before the hook is replaced, so that the new one can look at the screen first and then
  // still supply the keys.
  auto feed = fp.keyboard.beforeRead;
  fp.keyboard.beforeRead = [&] {
    int row = 0;
    for (int y = 3; y <= 5; ++y)
      if (attr(5, y) == (0x1F ^ 0x70)) row = y;
    // Stays 0 when no row carries the bar's attribute, so a missing bar fails the comparison too.
    barRows.push_back(row);
    EXPECT_EQ(fp.screen.cursorShape(), (platform::CursorShape{0x20, 0x20}));
    feed();
  };
  EXPECT_EQ(ui.chooseFromMenu(5, 3, 9, 5, 0, 0x70, "ABC"), 1);
  EXPECT_EQ(barRows, (std::vector<int>{3, 5, 5, 4}));  // Up is two bytes
  // The bar is x2 - x1 cells wide: column 9 never changes.
  EXPECT_EQ(attr(9, 3), 0x07);
}

// ---- Line editor ------------------------------------------------------------

struct EditCase {
  const char* name;
  const char* initial;
  int maxLen;
  std::vector<uint16_t> keys;
  std::string result;
};

class EditLineTest : public UiTest, public ::testing::WithParamInterface<EditCase> {};

TEST_P(EditLineTest, Edits) {
  const EditCase& c = GetParam();
  // Fed one press at a time because keys typed ahead could be discarded: ExtendedLaterIsFlushed
  // expects the 'B' after F1 to arrive.
  pressOneByOne(c.keys);
  EXPECT_EQ(ui.editLine(2, 2, c.maxLen, c.initial), c.result);
}

// Turns text into key codes and puts the closing keys behind it. The text has to be plain ASCII:
// where char is signed, a byte above 0x7F would widen to a code of 0xFF00 or more.
std::vector<uint16_t> typed(const std::string& s, std::vector<uint16_t> tail) {
  std::vector<uint16_t> keys(s.begin(), s.end());
  keys.insert(keys.end(), tail.begin(), tail.end());
  return keys;
}

// The first key decides what becomes of the old text: a character replaces it, while an extended
// key keeps it, so Up and then 'X' make "CQX" out of "CQ". Esc empties the text at any point.
// KeepsTheNewestMaxLen types 40 characters into a field of 35, and the first five, A to E, drop
// out at the front.
INSTANTIATE_TEST_SUITE_P(
    Cases, EditLineTest,
    ::testing::Values(
        EditCase{"FirstKeyTypesOver", "CQ TEST", 20, {'T', 'U', kEnter}, "TU"},
        EditCase{"BackspaceFirstIsIgnored", "CQ TEST", 20, {key::kBackspace, kEnter}, "CQ TEST"},
        EditCase{"EnterKeeps", "CQ TEST", 20, {kEnter}, "CQ TEST"},
        EditCase{"EscEmpties", "CQ TEST", 20, {kEsc}, ""},
        EditCase{"EscLaterEmpties", "CQ", 20, {'A', 'B', kEsc}, ""},
        EditCase{"ExtendedFirstKeepsText", "CQ", 20, {kUp, 'X', kEnter}, "CQX"},
        EditCase{"ExtendedLaterIsFlushed", "", 20, {'A', key::kF1, 'B', kEnter}, "AB"},
        EditCase{"BackspacesRemoveFromTheEnd",
                 "AB",
                 20,
                 {key::kBackspace, key::kBackspace, key::kBackspace, key::kBackspace, 'C', kEnter},
                 "C"},
        EditCase{"ControlKeysLaterChangeNothing", "", 20, {'A', key::kTab, 1, 'B', kEnter}, "AB"},
        EditCase{"HighCharactersAreAppended", "", 20, {'A', 0x84, kEnter}, "A\x84"},
        EditCase{"KeepsTheNewestMaxLen", "", 35,
                 typed("ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789abcd", {kEnter}),
                 "FGHIJKLMNOPQRSTUVWXYZ0123456789abcd"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(UiTest, EditLineDrawsTheFieldWithCursorMarkAndWithoutAtTheEnd) {
  fp.screen.setAttr(0x1E);
  std::vector<std::string> shown;
  pressOneByOne({'A', 'B', kEnter});
  auto feed = fp.keyboard.beforeRead;
  // Records the field before a byte is read, so three plain keys give three pictures: the old
  // text, then the text after 'A' and after 'B'.
  fp.keyboard.beforeRead = [&] {
    shown.push_back(fp.screen.rowText(4, 3, 7));
    feed();
  };
  EXPECT_EQ(ui.editLine(3, 4, 4, "XY"), "AB");
  const std::string block(1, '\xDB');
  // A field of 4 takes 5 cells, columns 3 to 7, so the mark has room behind a full text. "XY" and
  // the mark leave two blocks.
  EXPECT_EQ(shown, (std::vector<std::string>{"XY_" + block + block, "A_" + block + block + block,
                                             "AB_" + block + block}));
  // After Enter a block stands where the mark was.
  EXPECT_EQ(fp.screen.rowText(4, 3, 7), "AB" + block + block + block);
  EXPECT_EQ(Cell({'A', 0x1E}), fp.screen.cell(3, 4));
  // The fill takes background 1 of 0x1E as its foreground. Column 7 is the last cell of the field,
  // and column 8 must be untouched.
  EXPECT_EQ(Cell({0xDB, 0x01}), fp.screen.cell(7, 4));
  EXPECT_EQ(Cell({' ', 0x07}), fp.screen.cell(8, 4));
}

TEST_F(UiTest, ReadLineEchoesAndTakesBackspace) {
  fp.screen.setAttr(0x1E);
  fp.screen.gotoXY(10, 3);
  // The backspace takes the 'x' away; Up and the control code 1 are neither echoed nor taken, so
  // the '1' follows "op".
  pressOneByOne({'o', 'p', 'x', key::kBackspace, key::kUp, 1, '1', kEnter});
  EXPECT_EQ(ui.readLine(), "op1");
  EXPECT_EQ(fp.screen.rowText(3, 10, 13), "op1 ");
  EXPECT_EQ(attr(10, 3), 0x1E);
  // Enter ends the echoed line, so the cursor goes to the start of the next row.
  EXPECT_EQ(fp.screen.whereX(), 1);
  EXPECT_EQ(fp.screen.whereY(), 4);
}

TEST_F(UiTest, ReadLineBackspaceFollowsTheEchoBackAcrossTheWrap) {
  // The window is 5 wide and typing starts in column 4: 'a' and 'b' fill the row and 'c' lands at
  // the start of row 2. The first backspace blanks the 'c', the second has to go back up to column
  // 5 of row 1, where 'x' then replaces 'b'.
  fp.screen.setWindow(1, 1, 5, 3);
  fp.screen.gotoXY(4, 1);
  pressOneByOne({'a', 'b', 'c', key::kBackspace, key::kBackspace, 'x', kEnter});
  EXPECT_EQ(ui.readLine(127, false), "ax");
  EXPECT_EQ(fp.screen.rowText(1, 4, 5), "ax");
  EXPECT_EQ(fp.screen.rowText(2, 1, 1), " ");
  // Without the line end the cursor stays behind the answer.
  EXPECT_EQ(fp.screen.whereX(), 1);
  EXPECT_EQ(fp.screen.whereY(), 2);
}

TEST_F(UiTest, ReadLineTakesAtMostMaxLen) {
  pressOneByOne({'a', 'b', 'c', 'd', kEnter});
  EXPECT_EQ(ui.readLine(3), "abc");
  // The fourth character is not echoed either: column 4 stays blank.
  EXPECT_EQ(fp.screen.rowText(1, 1, 4), "abc ");
}

// ---- Message boxes ----------------------------------------------------------

TEST_F(UiTest, MessageBoxStaysOpenWithItsText) {
  fp.screen.setAttr(0x1F);
  ui.showMessageBox(40, 20, "CW = KEYBOARD", 0x8B);
  // 13 characters: h = round(6.5) + 2 = 9, columns 31..49.
  EXPECT_EQ(Cell({0xC9, 0x4E}), fp.screen.cell(31, 20));
  EXPECT_EQ(Cell({0xBC, 0x4E}), fp.screen.cell(49, 22));
  // The interior is 17 wide, so the 13 characters have two blanks on either side, and these carry
  // the message's attribute too.
  EXPECT_EQ(fp.screen.rowText(21, 32, 48), "  CW = KEYBOARD  ");
  EXPECT_EQ(attr(32, 21), 0x8B);
  EXPECT_EQ(attr(34, 21), 0x8B);
  // The box is drawn in its own colours, but the caller's attribute is current again afterwards,
  // even though the window is still open.
  EXPECT_EQ(fp.screen.attr(), 0x1F);
  EXPECT_EQ(ui.openWindowCount(), 1u);
}

TEST_F(UiTest, MessageBoxIsAtMost79Wide) {
  ui.showMessageBox(40, 10, std::string(90, 'x'), 0x1F);
  // The 90 characters do not fit, so the box is held to 39 columns on either side of column 40,
  // which is 1 to 79.
  EXPECT_EQ(ch(1, 10), 0xC9);
  EXPECT_EQ(ch(79, 10), 0xBB);
}

TEST_F(UiTest, ErrorBoxWaitsForEscAndRestores) {
  paintPattern();
  fp.screen.setAttr(0x2A);
  const auto before = fp.screen.cells();
  std::vector<std::string> frames;
  // Esc alone closes the box; the other keys must leave it standing and waiting.
  pressOneByOne({'x', key::kF1, kEnter, kEsc});
  auto feed = fp.keyboard.beforeRead;
  // The box is gone when the call returns, so it has to be looked at while it waits for a key.
  fp.keyboard.beforeRead = [&] {
    frames.push_back(fp.screen.rowText(12, 23, 57) + "|" + fp.screen.rowText(13, 23, 57));
    EXPECT_EQ(fp.screen.cursorShape(), (platform::CursorShape{0x20, 0x20}));
    feed();
  };
  ui.showErrorBox(" Printer error - ");
  // Asserted and not just expected, as the first picture is used below. Fewer reads would mean
  // that an earlier key had closed the box.
  ASSERT_EQ(frames.size(), 5u);  // x, F1 (two bytes), Enter, Esc
  // The title is centred in an interior of 33: 14 line pieces, the 5 letters and 14 more.
  const std::string top =
      "\xC9" + std::string(14, '\xCD') + "Error" + std::string(14, '\xCD') + "\xBB";
  const std::string middle = "\xBA   Printer error - Press  ESC." + std::string(3, ' ') + "\xBA";
  EXPECT_EQ(frames[0], top + "|" + middle);
  EXPECT_EQ(fp.screen.cells(), before);
  EXPECT_EQ(fp.screen.attr(), 0x2A);
  EXPECT_EQ(fp.screen.cursorShape(), (platform::CursorShape{6, 7}));
  EXPECT_EQ(ui.openWindowCount(), 0u);
}

TEST_F(UiTest, ErrorBoxColours) {
  pressOneByOne({kEsc});
  auto feed = fp.keyboard.beforeRead;
  fp.keyboard.beforeRead = [&] {
    // The interior starts at column 24 and has two blanks before the message, whose own leading
    // blank is therefore at column 26. With 17 characters it ends at column 42, and "Press" with
    // two blanks fills 43 to 49.
    EXPECT_EQ(attr(26, 13), 0x4F);  // the message
    EXPECT_EQ(attr(50, 13), 0x4E);  // "ESC." at column 17 + 10 of the interior
    EXPECT_EQ(ch(50, 13), 'E');
    EXPECT_EQ(attr(40, 12), 0x4F);  // the title
    EXPECT_EQ(attr(23, 12), 0x4E);  // the frame
    feed();
  };
  ui.showErrorBox(" Printer error - ");
}

// ---- Screen saver -----------------------------------------------------------

// A clock that presses a key after a number of waits and looks at the screen
// during each wait.
class WatchingClock : public testing_support::FakeClock {
 public:
  WatchingClock(testing_support::FakeKeyboard& keyboard, int waitsBeforeKey)
      : keyboard_(keyboard), waitsLeft_(waitsBeforeKey) {}
  // The order matters: the wait is recorded, then the screen is looked at, and the key comes last,
  // so the wait in which the key arrives is still observed. The counter passes zero once, so one
  // key is pushed.
  void delayMs(uint32_t ms) override {
    FakeClock::delayMs(ms);
    if (onWait) onWait();
    if (--waitsLeft_ == 0) keyboard_.pushByte('k');
  }
  std::function<void()> onWait;

 private:
  testing_support::FakeKeyboard& keyboard_;
  int waitsLeft_;
};

struct SaverFrame {
  int textCell = -1;  // 0-based cell where the text starts, -1 when not found
  uint8_t colour = 0;
  // True while the lit cells spell out the text from textCell on in a single colour; one lit cell
  // elsewhere makes it false.
  bool restDark = true;
};

// Finds the text as the first cell whose attribute is not 0 and holds the lit cells after it
// against the text, character by character. A wholly dark screen gives textCell -1.
SaverFrame lookAtSaver(const platform::Screen& screen, const std::string& text) {
  SaverFrame f;
  const auto& cells = screen.cells();
  // The full screen, 80 by 25 cells.
  for (int k = 0; k < 2000; ++k) {
    if (cells[k].attr == 0) continue;
    if (f.textCell < 0) {
      f.textCell = k;
      f.colour = cells[k].attr;
    }
    const int i = k - f.textCell;
    if (i >= static_cast<int>(text.size()) || cells[k].ch != static_cast<uint8_t>(text[i]) ||
        cells[k].attr != f.colour)
      f.restDark = false;
  }
  return f;
}

TEST_F(UiTest, ScreenSaverFallsAndEndsOnAKeyThatStaysPending) {
  const std::string text = "KALMO 4.02 SM5XYZ";
  // 25 waits for the fall over all rows and two more to see it begin again at the top.
  WatchingClock clock(fp.keyboard, 27);
  // A second Ui on the same screen and keyboard, since the fixture's own uses the plain fake
  // clock.
  Ui saver(fp.screen, fp.keyboard, clock);
  paintPattern();
  fp.screen.setAttr(0x4E);
  const auto before = fp.screen.cells();
  std::vector<SaverFrame> frames;
  clock.onWait = [&] { frames.push_back(lookAtSaver(fp.screen, text)); };

  saver.showScreenSaver(text);

  ASSERT_EQ(frames.size(), 27u);
  // The start column and the colour are not fixed, so they are taken from the first frame and
  // checked for their range; the later frames are measured against them.
  const int start = frames[0].textCell - 1;  // the p of the first draw
  EXPECT_GE(start, 1);
  EXPECT_LE(start + static_cast<int>(text.size()), 79);  // the whole text on the top line
  EXPECT_GE(frames[0].colour, 1);
  EXPECT_LE(frames[0].colour, 14);
  // The wait shrinks as the text falls, in whole numbers: from start 10 it is 2500 / 10 + 140 =
  // 390 ms on the top row, 2500 / 90 + 140 = 167 on the second and 141 on the last.
  EXPECT_EQ(clock.delays()[0], static_cast<uint32_t>(2500 / start + 140));
  for (int i = 0; i < 25; ++i) {
    EXPECT_TRUE(frames[i].restDark) << i;
    // One row down is 80 cells further, so the text keeps its column during the whole fall.
    EXPECT_EQ(frames[i].textCell, start + 1 + 80 * i) << i;
    EXPECT_EQ(frames[i].colour, frames[0].colour) << i;
    EXPECT_EQ(clock.delays()[i], static_cast<uint32_t>(2500 / (start + 80 * i) + 140)) << i;
  }
  // Past cell 2000 the text starts again on the top line.
  EXPECT_LT(frames[25].textCell, 80);
  EXPECT_EQ(frames[26].textCell, frames[25].textCell + 80);

  EXPECT_EQ(fp.screen.cells(), before);
  // The cells come back, but the attribute does not return to the 0x4E set before: the saver
  // leaves the startup one.
  EXPECT_EQ(fp.screen.attr(), platform::Screen::kStartupAttr);
  // The saver notices the key without reading it, so the caller still gets it as its next key.
  ASSERT_TRUE(fp.keyboard.keyPending());
  EXPECT_EQ(saver.readKeyCode(), 'k');
}

TEST_F(UiTest, ScreenSaverWithAKeyAlreadyPendingDrawsNothing) {
  paintPattern();
  const auto before = fp.screen.cells();
  fp.keyboard.pushByte('q');
  ui.showScreenSaver("TEXT");
  EXPECT_EQ(fp.screen.cells(), before);
  // No wait was asked for, so the keyboard was looked at before the first frame, and the key is
  // still there.
  EXPECT_TRUE(fp.clock.delays().empty());
  EXPECT_TRUE(fp.keyboard.keyPending());
}

}  // namespace
}  // namespace ui
