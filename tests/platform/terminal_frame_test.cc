// The frame's bytes on a terminal whose strings are readable markers: what
// changes costs, and what the terminal already shows costs nothing.
#include "platform/terminal_frame.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using platform::BlinkMode;
using platform::Cell;
using platform::CursorView;
using platform::Screen;
using platform::SideColumn;
using platform::TerminalCodes;
using platform::TerminalFrame;

TerminalCodes markerCodes() {
  TerminalCodes codes;
  codes.colours = TerminalCodes::Colours::kSixteen;
  codes.moveTo = [](int x, int y) {
    return "<" + std::to_string(y) + "," + std::to_string(x) + ">";
  };
  codes.right = [](int n) { return "\x1b[" + std::to_string(n) + "C"; };
  codes.left = "\b";
  codes.clear = "<CLEAR>";
  codes.normal = "\x1b[m";
  codes.bold = "\x1b[1m";
  codes.blink = "\x1b[5m";
  for (int c = 0; c < 16; ++c)
    codes.foreground[static_cast<size_t>(c)] =
        "\x1b[" + std::to_string(c < 8 ? 30 + c : 82 + c) + "m";
  for (int c = 0; c < 8; ++c)
    codes.background[static_cast<size_t>(c)] = "\x1b[" + std::to_string(40 + c) + "m";
  codes.cursorHidden = "<HIDE>";
  codes.cursorShown = "<SHOW>";
  codes.cursorBlock = "<BLOCK>";
  codes.cursorUnderline = "<UNDER>";
  return codes;
}

// A screen of blanks in one attribute, already shown, the cursor at (14, 10).
class FrameTest : public testing::Test {
 protected:
  explicit FrameTest(BlinkMode blink = BlinkMode::kTerminal, TerminalCodes codes = markerCodes())
      : frame_(std::move(codes), blink) {
    cells_.fill(Cell{' ', 0x2F});
    cursor_ = {14, 10, CursorView::Shape::kUnderline};
    first_ = frame_.frame(cells_, side_, cursor_, true);
  }
  Cell& at(int x, int y) { return cells_[static_cast<size_t>((y - 1) * Screen::kWidth + x - 1)]; }
  std::string next(bool blinkOn = true) { return frame_.frame(cells_, side_, cursor_, blinkOn); }

  TerminalFrame frame_;
  TerminalFrame::Cells cells_;
  SideColumn side_;
  CursorView cursor_;
  std::string first_;
};

TEST_F(FrameTest, TheFirstFrameClearsAndDrawsAllInOneAttributeSetting) {
  // Attributes reset, the screen cleared, one colour setting (merged into
  // one sequence), every cell, the cursor shown with its shape.
  EXPECT_EQ(first_.substr(0, 24), "\x1b[m<CLEAR><1,1>\x1b[97;42m ");
  EXPECT_EQ(first_.find("\x1b[", 24), std::string::npos);
  EXPECT_NE(first_.find("<10,14><SHOW><UNDER>"), std::string::npos);
  EXPECT_EQ(next(), "");  // nothing changed, nothing sent
}

TEST_F(FrameTest, ALetterAtTheCursorCostsOnlyItself) {
  at(14, 10).ch = 'S';
  cursor_.x = 15;
  EXPECT_EQ(next(), "S");
  at(14, 10).ch = ' ';
  cursor_.x = 14;
  EXPECT_EQ(next(), "\b \b");
}

TEST_F(FrameTest, MovesAndColoursOnlyWhereTheyChange) {
  at(16, 10) = {'A', 0x2F};
  at(20, 10) = {'B', 0x4F};
  at(21, 10) = {'C', 0x4F};
  at(5, 12) = {'D', 0x4F};
  // Short gaps are written again (cheaper than a move), the colour changes once.
  EXPECT_EQ(next(), "  A   \x1b[44mBC<12,5>D<10,14>");
  // Back to the first colour: only the background changes.
  at(6, 12) = {'E', 0x2F};
  EXPECT_EQ(next(), "<12,6>\x1b[42mE<10,14>");
}

TEST_F(FrameTest, ACellRunInTheSameColoursIsWrittenAgainInsteadOfAJump) {
  at(15, 10).ch = 'X';
  at(17, 10).ch = 'Y';
  EXPECT_EQ(next(), " X Y<10,14>");  // the blanks written again
}

TEST_F(FrameTest, TurningAnAttributeOffResetsAndSetsTheColoursAgain) {
  at(1, 1) = {'M', 0xAF};  // blink, bright white on green
  std::string on = next();
  EXPECT_NE(on.find("\x1b[5mM"), std::string::npos);
  at(2, 1) = {'N', 0x2F};
  EXPECT_EQ(next(), "<1,2>\x1b[0;97;42mN<10,14>");
}

TEST_F(FrameTest, TheCursorShapeAndVisibilityOnlyWhenTheyChange) {
  cursor_.shape = CursorView::Shape::kBlock;
  EXPECT_EQ(next(), "<BLOCK>");
  cursor_.shape = CursorView::Shape::kHidden;
  EXPECT_EQ(next(), "<HIDE>");
  EXPECT_EQ(next(), "");
  cursor_.shape = CursorView::Shape::kBlock;
  EXPECT_EQ(next(), "<SHOW><BLOCK>");
}

class EmulatedBlinkTest : public FrameTest {
 protected:
  EmulatedBlinkTest() : FrameTest(BlinkMode::kEmulate) {}
};

TEST_F(EmulatedBlinkTest, OnlyTheBlinkingCellsChangeWithTheHalfOfThePeriod) {
  EXPECT_FALSE(frame_.emulatesBlinkIn(cells_, side_));
  at(55, 10) = {'S', 0x8F};
  at(56, 10) = {'M', 0x8F};
  EXPECT_TRUE(frame_.emulatesBlinkIn(cells_, side_));
  EXPECT_EQ(next(true), "\x1b[41C\x1b[40mSM<10,14>");  // no blink attribute
  EXPECT_EQ(next(false), "\x1b[41C  <10,14>");
  EXPECT_EQ(next(false), "");
  EXPECT_EQ(next(true), "\x1b[41CSM<10,14>");
}

TEST(TerminalFrame, TheBottomRightCellIsLeftAloneWhereWritingItScrolls) {
  TerminalCodes codes = markerCodes();
  codes.lastCellScrolls = true;
  TerminalFrame frame(codes, BlinkMode::kTerminal);
  TerminalFrame::Cells cells;
  cells.fill(Cell{' ', 0x07});
  CursorView cursor{1, 1, CursorView::Shape::kHidden};
  const SideColumn none;
  frame.frame(cells, none, cursor, true);
  cells.back() = {'Z', 0x07};
  EXPECT_EQ(frame.frame(cells, none, cursor, true), "");
  // With the margins that can be turned off, it is written between them.
  codes.marginsOff = "<NOWRAP>";
  codes.marginsOn = "<WRAP>";
  TerminalFrame withMargins(codes, BlinkMode::kTerminal);
  EXPECT_NE(withMargins.frame(cells, none, cursor, true).find("<NOWRAP>Z<WRAP>"),
            std::string::npos);
}

// A terminal wider and taller than the screen: the side column's cells to
// the right of column 80, blank cells already shown.
class WideFrameTest : public testing::Test {
 protected:
  WideFrameTest(int columns = 120, int rows = 30) : frame_(markerCodes(), BlinkMode::kTerminal) {
    cells_.fill(Cell{' ', 0x07});
    side_.resize(columns - Screen::kWidth, rows);
    frame_.resize(columns, rows);
    first_ = frame_.frame(cells_, side_, cursor_, true);
  }
  std::string next() { return frame_.frame(cells_, side_, cursor_, true); }

  TerminalFrame frame_;
  TerminalFrame::Cells cells_;
  SideColumn side_;
  CursorView cursor_{1, 1, CursorView::Shape::kHidden};
  std::string first_;
};

TEST_F(WideFrameTest, TheFirstFrameClearsAndDrawsTheScreenAndTheColumnRowByRow) {
  EXPECT_EQ(first_.substr(0, 15), "\x1b[m<CLEAR><1,1>");
  // Row 1 runs on from the screen into the column without a jump; the rows
  // below the screen hold the column only.
  EXPECT_EQ(first_.find("<1,81>"), std::string::npos);
  EXPECT_NE(first_.find("<26,81>"), std::string::npos);
  EXPECT_EQ(first_.find("<26,1>"), std::string::npos);
  EXPECT_EQ(next(), "");
}

TEST_F(WideFrameTest, OnlyTheColumnsChangedCellsAreSent) {
  side_.writeAt(3, 2, "OH2BH", 0x0C);
  EXPECT_EQ(next(), "<2,83>\x1b[94mOH2BH");
  side_.writeAt(3, 2, "OH2BI", 0x0C);
  EXPECT_EQ(next(), "\bI");           // one back from where the call left the cursor
  side_.setCell(1, 30, {'Z', 0x0C});  // below the screen
  EXPECT_EQ(next(), "<30,81>Z");
  cells_[0] = {'A', 0x0C};  // the screen's own cells as before
  EXPECT_EQ(next(), "<1,1>A");
}

TEST_F(WideFrameTest, TheScreensCornerIsWrittenWhereItIsNotTheTerminalsCorner) {
  TerminalCodes codes = markerCodes();
  codes.lastCellScrolls = true;
  TerminalFrame frame(codes, BlinkMode::kTerminal);
  frame.resize(120, 30);
  frame.frame(cells_, side_, cursor_, true);
  cells_.back() = {'E', 0x07};
  EXPECT_EQ(frame.frame(cells_, side_, cursor_, true), "<25,80>E");
  // The terminal's own corner, in the column, is left alone.
  side_.setCell(side_.width(), side_.height(), {'Z', 0x07});
  EXPECT_EQ(frame.frame(cells_, side_, cursor_, true), "");
}

TEST_F(WideFrameTest, ColumnEightyIsNoMarginOnAWiderTerminal) {
  // The cell after column 80 follows it without a move.
  cells_[79] = {'X', 0x07};
  side_.setCell(1, 1, {'Y', 0x07});
  EXPECT_EQ(next(), "<1,80>XY");
}

TEST_F(WideFrameTest, AResizeDrawsAllAgainAndAColumnWithoutRoomIsNotDrawn) {
  side_.writeAt(1, 1, "OH2BH", 0x0C);
  next();
  // Narrower: the terminal holds no column now, though one is still drawn.
  frame_.resize(80, 25);
  const std::string narrow = next();
  EXPECT_EQ(narrow.find("<CLEAR>"), 3u);
  EXPECT_EQ(narrow.find("OH2BH"), std::string::npos);
  EXPECT_EQ(next(), "");
  // Wide again: the column comes back.
  frame_.resize(120, 30);
  EXPECT_NE(next().find("OH2BH"), std::string::npos);
}

}  // namespace
