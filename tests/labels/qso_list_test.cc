// The QSO list, its moves and the search, on logs of 8 and 12 QSOs.
#include "labels/qso_list.h"

#include <gtest/gtest.h>

#include "labels/label_fixture.h"
#include "text/strings.h"
#include "ui/ui.h"

namespace runoqsl_test {
namespace {

namespace key = ui::key;

// The list has nine rows and opens on the last QSO. The tests compare currentQso, the QSO in the
// table, with listRow, its row on the screen, because the two must move together.
class QsoListTest : public LabelPrinterTest {
 protected:
  void start(int qsos) {
    writeOperatorFile();
    writeLog("CONTEST", numberedQsos(qsos));
    typeStartChoices();
  }
  // The QSO number shown on a row of the list.
  std::string numberOnRow(int row) const { return listRowText(row).substr(3, 4); }
};

// Fewer QSOs than rows: the list starts at the top, leaves row 9 blank, and puts the cursor on the
// call of QSO 8.
TEST_F(QsoListTest, EightQsosFillRowsOneToEight) {
  start(8);
  run();
  for (int row = 1; row <= 8; ++row) EXPECT_EQ(numberOnRow(row), text::rightJustified(row, 4));
  EXPECT_EQ(listRowText(9), std::string(77, ' '));
  EXPECT_EQ(lp.currentQso, 8);
  EXPECT_EQ(lp.listRow, 8);
  EXPECT_EQ(fake.screen.whereX(), runoqsl::kCallColumn);
  EXPECT_EQ(fake.screen.whereY(), 8);
}

TEST_F(QsoListTest, TwelveQsosListTheLastNine) {
  start(12);
  run();
  // The last nine of twelve start at QSO 4, so each row shows its own number plus 3.
  for (int row = 1; row <= 9; ++row) EXPECT_EQ(numberOnRow(row), text::rightJustified(row + 3, 4));
  EXPECT_EQ(lp.listRow, 9);
}

TEST_F(QsoListTest, UpPastTheTopRowScrollsOneQso) {
  start(12);
  // Eight moves take the bar from row 9 to row 1 without scrolling, from QSO 12 to 4. The ninth
  // keeps the bar on row 1 and shifts the list by one.
  for (int i = 0; i < 8; ++i) key(key::kUp);
  later([this] {
    EXPECT_EQ(lp.currentQso, 4);
    EXPECT_EQ(lp.listRow, 1);
    EXPECT_EQ(numberOnRow(1), "   4");
    key(key::kUp);
  });
  run();
  EXPECT_EQ(lp.currentQso, 3);
  EXPECT_EQ(lp.listRow, 1);
  for (int row = 1; row <= 9; ++row) EXPECT_EQ(numberOnRow(row), text::rightJustified(row + 2, 4));
}

// Moves beyond either end change neither the QSO nor the row, including the page moves, which
// would otherwise overshoot.
TEST_F(QsoListTest, MovesStopAtBothEnds) {
  start(12);
  key(key::kDown);
  key(key::kEnd);
  key(key::kPgDn);
  later([this] {
    EXPECT_EQ(lp.currentQso, 12);
    key(key::kHome);
  });
  later([this] {
    EXPECT_EQ(lp.currentQso, 1);
    EXPECT_EQ(lp.listRow, 1);
    key(key::kUp);
    key(key::kPgUp);
    key(key::kHome);
  });
  run();
  EXPECT_EQ(lp.currentQso, 1);
  EXPECT_EQ(lp.listRow, 1);
  for (int row = 1; row <= 9; ++row) EXPECT_EQ(numberOnRow(row), text::rightJustified(row, 4));
}

// A page is nine QSOs, cut at the ends: 12 goes to 3, then to 1 instead of -6, and a page down
// from 1 gives 10 on the bottom row.
TEST_F(QsoListTest, PagesMoveNineQsos) {
  start(12);
  key(key::kPgUp);
  later([this] {
    EXPECT_EQ(lp.currentQso, 3);
    EXPECT_EQ(lp.listRow, 1);
    EXPECT_EQ(numberOnRow(1), "   3");
    key(key::kPgUp);
  });
  later([this] {
    EXPECT_EQ(lp.currentQso, 1);
    key(key::kPgDn);
  });
  run();
  EXPECT_EQ(lp.currentQso, 10);
  EXPECT_EQ(lp.listRow, 9);
  EXPECT_EQ(numberOnRow(9), "  10");
}

// End walks one QSO at a time and looks for a key after a step. That is why the other tests put
// keys after such a run in a later() block.
TEST_F(QsoListTest, EndRunStopsAtAWaitingKeyAndDropsIt) {
  start(12);
  key(key::kHome);
  later([this] {
    key(key::kEnd);
    type("x");  // waiting already: the run makes one step and throws it away
  });
  run();
  EXPECT_EQ(lp.currentQso, 2);
  EXPECT_EQ(fake.keyboard.remaining(), 0u);
}

// The usual calls contain their QSO number, so three are replaced to tell a match in the call from
// a match in the number.
class SearchTest : public LabelPrinterTest {
 protected:
  void SetUp() override {
    writeOperatorFile();
    std::vector<kalmo::QsoRecord> qsos = numberedQsos(12);
    qsos[4].call = "OH12X";  // QSO 5
    qsos[1].call = "LA12Q";  // QSO 2
    qsos[8].call = "OZXYZ";  // QSO 9: found only by its number
    writeLog("CONTEST", qsos);
    typeStartChoices();
  }
  void search(std::string_view text) {
    key(key::f(4));
    type(text);
    key(key::kEnter);
  }
};

TEST_F(SearchTest, FindsANumberWithoutItsBlanks) {
  search("9");
  run();
  EXPECT_EQ(lp.currentQso, 9);
  // The list still shows QSOs 4 to 12, so QSO 9 is on row 6.
  EXPECT_EQ(lp.listRow, 6);
  EXPECT_EQ(lp.searchText, "9");
}

TEST_F(SearchTest, FindsPartOfACallAndMarksIt) {
  // QSO 12 is current and contains "12" itself, yet the hit is QSO 5: the search begins with the
  // QSO before the current one and goes backwards.
  search("12");
  run();
  EXPECT_EQ(lp.currentQso, 5);
  EXPECT_EQ(lp.listRow, 2);
  // The marker stands right behind the call: one column for the border, the call column, and 5 for
  // the length of "OH12X".
  platform::Cell marker = fake.screen.cell(1 + runoqsl::kCallColumn + 5, 1 + 2);
  EXPECT_EQ(marker.ch, 0x11);
  EXPECT_EQ(marker.attr, 0x2D);
  EXPECT_EQ(fake.screen.whereX(), runoqsl::kCallColumn);
}

// Starting again before QSO 5 finds QSO 2. It lies above the rows shown, so the list scrolls and
// puts it at the top.
TEST_F(SearchTest, F5ContinuesBeforeTheHit) {
  search("12");
  later([this] { key(key::f(5)); });
  run();
  EXPECT_EQ(lp.currentQso, 2);
  EXPECT_EQ(lp.listRow, 1);
  EXPECT_EQ(listRowText(1).substr(3, 4), "   2");
}

TEST_F(SearchTest, LowerCaseTextIsUpperCased) {
  search("oh1");
  run();
  EXPECT_EQ(lp.searchText, "OH1");
  EXPECT_EQ(lp.currentQso, 5);
}

// A search without a hit doesn't return to where it began; it stays on the first QSO.
TEST_F(SearchTest, NoMatchEndsOnTheFirstQsoAtTheTop) {
  search("ZZ");
  run();
  EXPECT_EQ(lp.currentQso, 1);
  EXPECT_EQ(lp.listRow, 1);
  for (int row = 1; row <= 9; ++row)
    EXPECT_EQ(listRowText(row).substr(3, 4), text::rightJustified(row, 4));
  EXPECT_EQ(fake.screen.rowText(15, 33, 53).find("SEARCH"), std::string::npos);
}

// No QSO comes before the first, so nothing is searched, not even QSO 5 further down. The new text
// is still kept.
TEST_F(SearchTest, OnTheFirstQsoOnlyTheTextChanges) {
  key(key::kHome);
  later([this] { search("5"); });
  run();
  EXPECT_EQ(lp.currentQso, 1);
  EXPECT_EQ(lp.searchText, "5");
}

// Without Enter the window stays open, showing the text typed so far.
TEST_F(SearchTest, SearchWindow) {
  key(key::f(4));
  type("OH");
  run();
  EXPECT_EQ(fake.screen.rowText(15, 39, 46), " SEARCH ");
  EXPECT_EQ(fake.screen.rowText(16, 36, 37), "OH");
}

}  // namespace
}  // namespace runoqsl_test
