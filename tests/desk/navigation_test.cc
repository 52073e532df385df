/*
 * Drives the log window's cursor moves, jumps, searches and match lists on a fake screen and
 * keyboard, then compares the record index, the window row and the screen cells they leave. The
 * cursor is two numbers, currentIndex in the log and logRow in the desk, and the nine-line page
 * has record currentIndex - logRow + 1 on its first line. The fixture derives number and call from
 * the record index, so the text of a line tells which record it shows. makeLog comes before any
 * change to single records, because it replaces them all. Keys are queued before the call that
 * reads them.
 */
#include "desk/navigation.h"

#include <gtest/gtest.h>

#include <string>

#include "desk/entry_screen.h"
#include "desk/logger.h"
#include "support/fake_platform.h"
#include "text/strings.h"

namespace kalmo {
namespace {

using testing_support::FakePlatform;

// The overwrite cursor is a thin line at the bottom of the cell; insert mode shows the full block
// {0, 31} instead.
constexpr platform::CursorShape kOverwriteCursor{30, 31};

// A log of `logged` QSOs with calls SM5AA, SM5AB, ... in records allocated
// up to `capacity`, pre-numbered as the log file leaves them, and the cursor
// on the entry line.
class NavigationTest : public ::testing::Test {
 protected:
  void makeLog(int logged, int capacity = 100) {
    LogTable& log = logger.log;
    log.logCapacity = capacity;
    // One record more than the capacity, because QSOs are counted from 1 and record 0 is not a
    // QSO.
    log.records.assign(capacity + 1, QsoRecord{});
    for (int i = 1; i <= capacity; ++i) log[i].qsoNumber = text::rightJustified(i, 4);
    for (int i = 1; i <= logged; ++i) {
      log[i].call = callOf(i);
      log[i].qsoTime = "1200";
      log[i].band = "20 ";
      log[i].mode = "CW ";
    }
    log.nextFreeIndex = logged + 1;
    // The entry line sits right below the last QSO until the window is full: 5 QSOs put it at
    // index 6 on row 6, 20 QSOs at index 21 on row 9.
    putCursorOn(log.nextFreeIndex, std::min(log.nextFreeIndex, 9));
  }
  // Sets both halves of the cursor and draws the page to match. The row must not exceed the index,
  // or the page would have to begin before record 1.
  void putCursorOn(int index, int row) {
    logger.log.currentIndex = index;
    logger.desk.logRow = row;
    selectLogWindow(logger);
    showLogPage(logger, PageAnchor::kTop);
  }
  // The last two letters count in base 26: 1 gives SM5AA, 26 gives SM5AZ, 27 gives SM5BA. Past 676
  // the first of them would run beyond Z.
  static std::string callOf(int i) {
    return std::string("SM5") + static_cast<char>('A' + (i - 1) / 26) +
           static_cast<char>('A' + (i - 1) % 26);
  }
  // The QSO number shown on a line of the log window.
  std::string numberOnLine(int line) const { return fake.screen.rowText(9 + line, 2 + 3, 2 + 6); }
  std::string callOnLine(int line) const {
    std::string call = fake.screen.rowText(9 + line, 2 + 13, 2 + 26);
    return call.substr(0, call.find(' '));
  }
  int index() const { return logger.log.currentIndex; }
  int row() const { return logger.desk.logRow; }

  FakePlatform fake;
  Logger logger{fake.platform};
};

// Inside the page the row moves with the index; at an edge the row stays and the page scrolls.
// Going down from 13 on row 9 gives 14 on row 9, with 14 - 9 + 1 = 6 on the first line.
TEST_F(NavigationTest, LineMovesKeepTheCursorLineOnScreen) {
  makeLog(20);
  lineUp(logger);
  EXPECT_EQ(index(), 20);
  EXPECT_EQ(row(), 8);
  putCursorOn(5, 1);
  lineUp(logger);
  EXPECT_EQ(index(), 4);
  EXPECT_EQ(row(), 1);
  EXPECT_EQ(numberOnLine(1), "   4");
  putCursorOn(13, 9);
  lineDown(logger);
  EXPECT_EQ(index(), 14);
  EXPECT_EQ(row(), 9);
  EXPECT_EQ(numberOnLine(9), "  14");
  EXPECT_EQ(numberOnLine(1), "   6");
}

// From the entry line, 21 - 9 = 12, and the line arrived at becomes the top of the page.
TEST_F(NavigationTest, PageUpMovesNineLines) {
  makeLog(20);
  pageUp(logger);
  EXPECT_EQ(index(), 12);
  EXPECT_EQ(row(), 1);
  EXPECT_EQ(numberOnLine(1), "  12");
  EXPECT_EQ(callOnLine(1), callOf(12));
  EXPECT_EQ(fake.screen.cursorShape(), kOverwriteCursor);
}

// Nine lines up from 4 would be -5, so the move is held at the first record.
TEST_F(NavigationTest, PageUpStopsOnLineOne) {
  makeLog(20);
  putCursorOn(4, 4);
  pageUp(logger);
  EXPECT_EQ(index(), 1);
  EXPECT_EQ(row(), 1);
}

// The target lands on the bottom line: 1, 10, 19, and then 21 instead of 28, since the entry line
// is the last stop. Record 21 has its number already but no call yet.
TEST_F(NavigationTest, PageDownMovesNineLinesAndStopsOnTheEntryLine) {
  makeLog(20);
  putCursorOn(1, 1);
  pageDown(logger);
  EXPECT_EQ(index(), 10);
  EXPECT_EQ(row(), 9);
  EXPECT_EQ(numberOnLine(9), "  10");
  pageDown(logger);
  EXPECT_EQ(index(), 19);
  pageDown(logger);
  EXPECT_EQ(index(), 21);
  EXPECT_EQ(row(), 9);
  EXPECT_EQ(numberOnLine(9), "  21");
  EXPECT_EQ(callOnLine(9), "");
}

// The cursor shape after a page move follows insertMode, so paging does not drop the operator back
// to overwrite.
TEST_F(NavigationTest, PagesShowTheInsertCursorAfterwards) {
  makeLog(20);
  logger.desk.insertMode = true;
  pageUp(logger);
  EXPECT_EQ(fake.screen.cursorShape(), (platform::CursorShape{0, 31}));
}

TEST_F(NavigationTest, ScrollsRunToTheEnds) {
  makeLog(20);
  scrollToStart(logger);
  EXPECT_EQ(index(), 1);
  EXPECT_EQ(row(), 1);
  EXPECT_EQ(numberOnLine(1), "   1");
  scrollToEnd(logger);
  EXPECT_EQ(index(), 21);
  EXPECT_EQ(row(), 9);
  EXPECT_EQ(fake.screen.cursorShape(), kOverwriteCursor);
}

TEST_F(NavigationTest, AKeyStopsTheScrollAndIsDropped) {
  makeLog(20);
  putCursorOn(1, 1);
  fake.keyboard.type("A");
  scrollToEnd(logger);
  EXPECT_EQ(index(), 2);
  EXPECT_EQ(fake.keyboard.remaining(), 0u);
  fake.keyboard.type("B");
  scrollToStart(logger);
  EXPECT_EQ(index(), 1);
  EXPECT_EQ(fake.keyboard.remaining(), 0u);
}

struct JumpCase {
  int logged;
  bool jumps;
};

// Eight QSOs and the entry line fill the nine lines exactly. With 7 or fewer the whole log is in
// view and both jumps leave index and row alone.
class JumpToEndsTest : public NavigationTest, public ::testing::WithParamInterface<JumpCase> {};

TEST_P(JumpToEndsTest, JumpsOnlyOnceEightQsosAreLogged) {
  const JumpCase c = GetParam();
  makeLog(c.logged);
  putCursorOn(3, 3);
  jumpToEnd(logger);
  EXPECT_EQ(index(), c.jumps ? c.logged + 1 : 3);
  EXPECT_EQ(row(), c.jumps ? 9 : 3);
  jumpToStart(logger);
  // Just the index and row are taken from jumpToStart; the page is drawn again here before its
  // first line is read.
  putCursorOn(index(), row());
  if (c.jumps) {
    EXPECT_EQ(index(), 1);
    EXPECT_EQ(row(), 1);
    EXPECT_EQ(numberOnLine(1), "   1");
  } else {
    EXPECT_EQ(index(), 3);
  }
}

INSTANTIATE_TEST_SUITE_P(Logs, JumpToEndsTest,
                         ::testing::Values(JumpCase{5, false}, JumpCase{7, false},
                                           JumpCase{8, true}, JumpCase{20, true}));

TEST_F(NavigationTest, JumpToEndShowsTheEntryLineAtTheBottom) {
  makeLog(20);
  putCursorOn(2, 2);
  jumpToEnd(logger);
  EXPECT_EQ(numberOnLine(9), "  21");
  EXPECT_EQ(numberOnLine(1), "  13");
}

// An expectedIndex of 21, the entry line where the cursor starts, stands for input that is
// refused.
struct QsoNumberCase {
  const char* typed;
  int expectedIndex;
};

class JumpToQsoTest : public NavigationTest, public ::testing::WithParamInterface<QsoNumberCase> {};

TEST_P(JumpToQsoTest, TakesOnlyALoggedQsoNumber) {
  makeLog(20);
  // Taken before the question opens, so that a refused answer can be shown to leave every cell as
  // it was, the area under the closed window included.
  const auto before = fake.screen.cells();
  fake.keyboard.type(GetParam().typed);
  jumpToQso(logger);
  EXPECT_EQ(index(), GetParam().expectedIndex);
  EXPECT_EQ(logger.ui.openWindowCount(), 0u);
  EXPECT_EQ(fake.screen.window(), kLogWindow);
  // The entry line's own number 21 is refused as well: a jump there would bring it to row 1 and
  // change the page, while here the cells must be equal.
  if (GetParam().expectedIndex == 21) {
    EXPECT_EQ(fake.screen.cells(), before);
  } else {
    EXPECT_EQ(row(), 1);
    EXPECT_EQ(numberOnLine(1), text::rightJustified(GetParam().expectedIndex, 4));
  }
}

INSTANTIATE_TEST_SUITE_P(Inputs, JumpToQsoTest,
                         ::testing::Values(QsoNumberCase{"5\r", 5}, QsoNumberCase{"20\r", 20},
                                           QsoNumberCase{"0\r", 21}, QsoNumberCase{"21\r", 21},
                                           QsoNumberCase{"99\r", 21}, QsoNumberCase{"AB\r", 21},
                                           QsoNumberCase{"-3\r", 21}, QsoNumberCase{"\r", 21},
                                           QsoNumberCase{"1\b7\r", 7}));

TEST_F(NavigationTest, JumpToQsoAsksInItsWindow) {
  makeLog(20);
  std::string prompt, title;
  // The question's window is gone when jumpToQso returns, so its text is copied while a key is
  // awaited. Each read overwrites the copy; the last one, before Enter, has the typed 5 in it.
  fake.keyboard.beforeRead = [&] {
    prompt = fake.screen.rowText(23, 24, 40);
    title = fake.screen.rowText(22, 23, 41);
  };
  fake.keyboard.type("5\r");
  jumpToQso(logger);
  EXPECT_EQ(prompt, "  QSO Nr : 5     ");
  EXPECT_EQ(title.substr(5, 9), " JUMP TO ");
}

class SearchTest : public NavigationTest {
 protected:
  void SetUp() override {
    makeLog(20);
    // Puts the digits 12 into a call below record 12, so a search going up from the entry line
    // meets the call before the QSO number.
    logger.log[15].call = "OH12X";
  }
  void search(const std::string& typed) {
    fake.keyboard.type(typed + "\r");
    searchLog(logger);
  }
};

// Record 15 is six lines above the entry line and still on the page, so the row goes from 9 to 3
// without a scroll.
TEST_F(SearchTest, FindsACallThatContainsTheText) {
  search("12");
  EXPECT_EQ(index(), 15);
  EXPECT_EQ(row(), 3);
}

// With no 12 left in any call, the same text is found in the number of record 12.
TEST_F(SearchTest, FindsAQsoNumber) {
  logger.log[15].call = "OH1X";
  search("12");
  EXPECT_EQ(index(), 12);
}

// SM5AJ is record 10, five lines above a cursor on row 5. Four steps reach row 1 and the fifth
// scrolls the page, so the row stays 1.
TEST_F(SearchTest, StartsAboveTheCursorAndUpperCasesTheText) {
  putCursorOn(15, 5);
  search("sm5aj");
  EXPECT_EQ(index(), 10);
  EXPECT_EQ(row(), 1);
  EXPECT_EQ(numberOnLine(1), "  10");
}

// A failed search does not return to where it began: the cursor is left on the first record, with
// the log window and cursor shape set again.
TEST_F(SearchTest, WithoutAMatchStopsOnLineOne) {
  search("ZZ");
  EXPECT_EQ(index(), 1);
  EXPECT_EQ(row(), 1);
  EXPECT_EQ(numberOnLine(1), "   1");
  EXPECT_EQ(fake.screen.window(), kLogWindow);
  EXPECT_EQ(fake.screen.cursorShape(), kOverwriteCursor);
}

TEST_F(SearchTest, OnLineOneMovesNothing) {
  putCursorOn(1, 1);
  search("SM");
  EXPECT_EQ(index(), 1);
}

TEST_F(NavigationTest, LinesPastTheLastAllocatedRecordAreEmpty) {
  makeLog(20, 24);
  for (int line = 1; line <= 9; ++line) fake.screen.fillAt(1, line, 59, 'X', 0x07);
  putCursorOn(21, 1);
  EXPECT_EQ(numberOnLine(4), "  24");
  for (int line = 5; line <= 9; ++line) {
    EXPECT_EQ(fake.screen.rowText(9 + line, 2, 60), std::string(59, ' ')) << line;
    EXPECT_EQ(fake.screen.cell(30, 9 + line).attr, kLogWindowAttr);
  }
}

// The band panel's cell text at a panel column and line.
std::string panelText(const FakePlatform& fake, int column, int line, int width) {
  return fake.screen.rowText(19 + line, column, column + width - 1);
}

TEST_F(NavigationTest, LiveListShowsTheFirst23MatchesInLogOrderAndHowManyMore) {
  makeLog(30);
  // A wiped QSO keeps its call and stays on the live list: SM5AB is still expected in second
  // place.
  logger.log[2].wipe();
  // An odd cursor position in the log window, to see that drawing the panel puts both window and
  // cursor back.
  fake.screen.gotoXY(17, 9);
  showPartialMatches(logger, "SM5");
  const int columns[] = {3, 17, 31, 45};
  for (int n = 0; n < 23; ++n) {
    // Places run down a column of six lines before the next column: n = 6 is the first line at
    // column 17. The 24th place holds the count of the rest, 30 - 23 = 7.
    const int column = columns[n / 6];
    const int line = n % 6 + 1;
    EXPECT_EQ(panelText(fake, column, line, 5), callOf(n + 1)) << n;
  }
  EXPECT_EQ(panelText(fake, 45, 6, 14), "+7 MORE       ");
  EXPECT_EQ(fake.screen.cell(3, 20).attr, kBandPanelAttr);
  EXPECT_EQ(fake.screen.window(), kLogWindow);
  EXPECT_EQ(fake.screen.whereX(), 17);
  EXPECT_EQ(fake.screen.whereY(), 9);
}

// The QSO being edited would otherwise match itself. Record 5 lies after the cursor and is still
// listed, unlike in listPartialMatches, which stops before the cursor.
TEST_F(NavigationTest, LiveListLeavesOutTheLineUnderTheCursor) {
  makeLog(20);
  putCursorOn(2, 2);
  logger.log[5].call = "DL1AB";
  showPartialMatches(logger, "AB");
  EXPECT_EQ(panelText(fake, 3, 1, 5), "DL1AB");
  EXPECT_EQ(panelText(fake, 3, 2, 14), std::string(14, ' '));
}

constexpr uint8_t kSuperCheckPartialAttr = 0x1E;  // yellow on blue
constexpr uint8_t kNearMissAttr = 0x1D;           // light magenta on blue
constexpr uint8_t kMoreMatchesAttr = 0x1B;        // light cyan on blue

// The calls on the live list in the order of its places, each with its colour.
std::vector<std::pair<std::string, uint8_t>> liveList(const FakePlatform& fake) {
  std::vector<std::pair<std::string, uint8_t>> shown;
  for (int column : kPartialMatchColumns)
    for (int line = 1; line <= kPartialMatchLines; ++line) {
      std::string call = panelText(fake, column, line, 14);
      // On a blank place find_last_not_of gives npos, and npos + 1 wraps to 0, so the whole text
      // is erased and the place is skipped.
      call.erase(call.find_last_not_of(' ') + 1);
      if (!call.empty()) shown.emplace_back(call, fake.screen.cell(column, 19 + line).attr);
    }
  return shown;
}

// The file holds OH2AB twice and repeats calls of the log. A call already shown from the log keeps
// the log's colour and is not listed again, and the rest are sorted whatever their order in the
// file.
TEST_F(NavigationTest, SuperCheckPartialCallsFollowTheLogsInTheirColourAlphabeticallyEachOnce) {
  makeLog(3);  // SM5AA SM5AB SM5AC
  logger.superCheckPartial =
      SuperCheckPartial::parse("SM5AB\r\nOH2AB\r\nSM5AA\r\nDL5AB\r\nOH2AB\r\nSM5AX\r\n");
  showPartialMatches(logger, "AB");
  using Shown = std::vector<std::pair<std::string, uint8_t>>;
  EXPECT_EQ(liveList(fake), (Shown{{"SM5AB", kBandPanelAttr},
                                   {"DL5AB", kSuperCheckPartialAttr},
                                   {"OH2AB", kSuperCheckPartialAttr}}));
  showPartialMatches(logger, "SM5A");
  EXPECT_EQ(liveList(fake), (Shown{{"SM5AA", kBandPanelAttr},
                                   {"SM5AB", kBandPanelAttr},
                                   {"SM5AC", kBandPanelAttr},
                                   {"SM5AX", kSuperCheckPartialAttr}}));
  EXPECT_EQ(fake.screen.window(), kLogWindow);
}

TEST_F(NavigationTest, SuperCheckPartialCallsTakeOnlyThePlacesTheLogLeaves) {
  std::string file;
  // Written from 40 down to 1, so file order and alphabetical order differ.
  for (int i = 40; i >= 1; --i) file += "OH" + std::to_string(i) + "SM5\n";
  logger.superCheckPartial = SuperCheckPartial::parse(file);
  makeLog(30);  // 30 calls with SM5: the log fills all places but the last
  showPartialMatches(logger, "SM5");
  std::vector<std::pair<std::string, uint8_t>> shown = liveList(fake);
  ASSERT_EQ(shown.size(), 24u);
  for (int n = 0; n < 23; ++n)
    EXPECT_EQ(shown[n], std::make_pair(callOf(n + 1), kBandPanelAttr)) << n;
  // The count covers both sources: 30 - 23 = 7 calls of the log and all 40 of the file.
  EXPECT_EQ(shown[23], std::make_pair(std::string("+47 MORE"), kMoreMatchesAttr));

  makeLog(20);  // 20 places for the log, the file's first 3 in alphabetical order after them
  showPartialMatches(logger, "SM5");
  shown = liveList(fake);
  ASSERT_EQ(shown.size(), 24u);
  for (int n = 0; n < 20; ++n)
    EXPECT_EQ(shown[n], std::make_pair(callOf(n + 1), kBandPanelAttr)) << n;
  // Sorting comes before the cut to three places. By character OH10SM5 precedes OH1SM5, since
  // digits sort before letters; 40 - 3 = 37 calls remain for the count.
  const char* const firstFiled[] = {"OH10SM5", "OH11SM5", "OH12SM5"};
  for (int n = 20; n < 23; ++n)
    EXPECT_EQ(shown[n], std::make_pair(std::string(firstFiled[n - 20]), kSuperCheckPartialAttr))
        << n;
  EXPECT_EQ(shown[23], std::make_pair(std::string("+37 MORE"), kMoreMatchesAttr));
}

// The name becomes part of the test's name, so it must be unique in the list and made of letters,
// digits and underscores. The order of shown is the order of places on the panel.
struct NearMissCase {
  const char* name;
  std::string typed;
  std::vector<std::string> logCalls;
  std::string file;
  std::vector<std::pair<std::string, uint8_t>> shown;
};

class NearMissTest : public NavigationTest, public testing::WithParamInterface<NearMissCase> {};

TEST_P(NearMissTest, NearMissesFollowTheExactMatchesInTheirColour) {
  const NearMissCase& c = GetParam();
  // A case without log calls gives an empty log with the cursor on record 1. Otherwise the
  // generated calls are replaced below, and the cursor stays on the entry line behind them.
  makeLog(static_cast<int>(c.logCalls.size()));
  for (size_t i = 0; i < c.logCalls.size(); ++i)
    logger.log[static_cast<int>(i) + 1].call = c.logCalls[i];
  logger.superCheckPartial = SuperCheckPartial::parse(c.file);
  showPartialMatches(logger, c.typed);
  EXPECT_EQ(liveList(fake), c.shown);
}

// A near miss is one character away from the typed text: SM5AB finds SM6AB by a changed character
// and SM5A by a missing one. Portable parts do not count in the comparison, so SM5ABX/P finds
// OH/SM5ABD, but the call is shown and sorted whole. A question mark stands for any one character,
// and what it matches is an exact match.
INSTANTIATE_TEST_SUITE_P(
    Calls, NearMissTest,
    testing::Values(
        NearMissCase{
            "BustedCallFromTheFile", "SM5ABX", {}, "SM5ABC\nSM5XYZ\n", {{"SM5ABC", kNearMissAttr}}},
        NearMissCase{
            "BustedCallFromTheLog", "SM5ABX", {"SM5ABC", "OH2BH"}, "", {{"SM5ABC", kNearMissAttr}}},
        NearMissCase{"ExactMatchesFirstThenNearMissesAlphabetically",
                     "SM5AB",
                     {"SM5ABC"},
                     "SM6AB\nSM5AB\nSM5A\nSM5ABCD\n",
                     {{"SM5ABC", kBandPanelAttr},
                      {"SM5AB", kSuperCheckPartialAttr},
                      {"SM5ABCD", kSuperCheckPartialAttr},
                      {"SM5A", kNearMissAttr},
                      {"SM6AB", kNearMissAttr}}},
        NearMissCase{"EachNearMissOnce",
                     "SM5ABX",
                     {"SM5ABC", "SM5ABC"},
                     "SM5ABC\n",
                     {{"SM5ABC", kNearMissAttr}}},
        NearMissCase{"PortableForm",
                     "SM5ABX/P",
                     {},
                     "SM5ABC\nOH/SM5ABD\nSM5XYZ/P\n",
                     {{"OH/SM5ABD", kNearMissAttr}, {"SM5ABC", kNearMissAttr}}},
        NearMissCase{"WildcardExactAndNearMiss",
                     "SM?AB",
                     {"SM5AB"},
                     "SM7ABC\nSL6AB\n",
                     {{"SM5AB", kBandPanelAttr},
                      {"SM7ABC", kSuperCheckPartialAttr},
                      {"SL6AB", kNearMissAttr}}}),
    [](const testing::TestParamInfo<NearMissCase>& info) { return std::string(info.param.name); });

class ListPartialMatchesTest : public NavigationTest {
 protected:
  void SetUp() override {
    makeLog(20);
    // Odd records get one call and even ones the other, so OH2 matches ten QSOs, 1 to 19, and the
    // numbers on the lines tell which were listed.
    for (int i = 1; i <= 20; ++i) logger.log[i].call = i % 2 ? "OH2BH" : "SM7XYZ";
    logger.log[3].numberReceived = "003";
    logger.log[3].rstReceived = "599";
    logger.log[3].newMultiplier = "OH2";
  }
};

TEST_F(ListPartialMatchesTest, WritesOneLinePerEarlierQso) {
  // Escape answers the pause after six lines, on which 1, 3, 5, 7, 9 and 11 stand, and ends the
  // list there. Without a queued key the pause would have nothing to read.
  fake.keyboard.pushKey(27);
  listPartialMatches(logger, "OH2");
  EXPECT_EQ(fake.screen.rowText(20, 1, 48), "   1 1200 OH2BH          20  CW                 ");
  EXPECT_EQ(fake.screen.rowText(21, 1, 47), "   3 1200 OH2BH          20  CW  599 003   MULT");
  EXPECT_EQ(fake.screen.rowText(25, 1, 10), "  11 1200 ");
  EXPECT_EQ(fake.keyboard.remaining(), 0u);
  EXPECT_EQ(fake.screen.window(), kLogWindow);
}

TEST_F(ListPartialMatchesTest, AKeyShowsTheNextSixAndTheLastStay) {
  // Ten matches before the entry line: one pause after six, four remain.
  fake.keyboard.type(" ");
  listPartialMatches(logger, "OH2");
  EXPECT_EQ(fake.screen.rowText(20, 1, 4), "  13");
  EXPECT_EQ(fake.screen.rowText(23, 1, 4), "  19");
  // The second page has four lines, so the row after them must have been cleared of the first
  // page's fifth match.
  EXPECT_EQ(fake.screen.rowText(24, 1, 4), "    ");
}

// Wiping replaces the number with four blocks but leaves time and call, which is why the record
// still matches.
TEST_F(ListPartialMatchesTest, WipedQsosTakePart) {
  logger.log[1].wipe();
  fake.keyboard.pushKey(27);
  listPartialMatches(logger, "OH2");
  EXPECT_EQ(fake.screen.rowText(20, 1, 16), "\xFE\xFE\xFE\xFE 1200 OH2BH ");
}

// Record 6, under the cursor, has the call too but is left out. Two matches do not fill the panel,
// so no key is needed.
TEST_F(ListPartialMatchesTest, OnlyQsosBeforeTheCursorCount) {
  putCursorOn(6, 6);
  listPartialMatches(logger, "SM7");
  EXPECT_EQ(fake.screen.rowText(20, 1, 4), "   2");
  EXPECT_EQ(fake.screen.rowText(21, 1, 4), "   4");
  EXPECT_EQ(fake.screen.rowText(22, 1, 4), "    ");
}

}  // namespace
}  // namespace kalmo
