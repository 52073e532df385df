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
using platform::TerminalCodes;
using platform::TerminalFrame;

TerminalCodes markerCodes() {
  TerminalCodes codes;
  codes.colours = TerminalCodes::Colours::kSixteen;
  for (int y = 1; y <= Screen::kHeight; ++y)
    for (int x = 1; x <= Screen::kWidth; ++x)
      codes.moveTo.push_back("<" + std::to_string(y) + "," + std::to_string(x) + ">");
  codes.right.resize(Screen::kWidth);
  for (int n = 1; n < Screen::kWidth; ++n)
    codes.right[static_cast<size_t>(n)] = "\x1b[" + std::to_string(n) + "C";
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
    first_ = frame_.frame(cells_, cursor_, true);
  }
  Cell& at(int x, int y) { return cells_[static_cast<size_t>((y - 1) * Screen::kWidth + x - 1)]; }
  std::string next(bool blinkOn = true) { return frame_.frame(cells_, cursor_, blinkOn); }

  TerminalFrame frame_;
  TerminalFrame::Cells cells_;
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
  EXPECT_FALSE(frame_.emulatesBlinkIn(cells_));
  at(55, 10) = {'S', 0x8F};
  at(56, 10) = {'M', 0x8F};
  EXPECT_TRUE(frame_.emulatesBlinkIn(cells_));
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
  frame.frame(cells, cursor, true);
  cells.back() = {'Z', 0x07};
  EXPECT_EQ(frame.frame(cells, cursor, true), "");
  // With the margins that can be turned off, it is written between them.
  codes.marginsOff = "<NOWRAP>";
  codes.marginsOn = "<WRAP>";
  TerminalFrame withMargins(codes, BlinkMode::kTerminal);
  EXPECT_NE(withMargins.frame(cells, cursor, true).find("<NOWRAP>Z<WRAP>"), std::string::npos);
}

}  // namespace
