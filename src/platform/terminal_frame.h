// The bytes of one frame: what brings a terminal from what it shows to what
// the Screen holds (the 80x25 screen at the top left, the side column to its
// right on a wider terminal), as one string for one write(). It remembers what the
// terminal shows (cells, colours and attributes in effect, the cursor's
// place, visibility and shape), so a frame holds only the cells that
// changed, moves the cursor only where the next change is not where the last
// one left it, and changes an attribute only when the next cell needs another
// one. The terminal's own strings (terminfo) come in TerminalCodes, so this
// part is pure and tested on its own.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/screen.h"
#include "platform/side_column.h"

namespace platform {

// How the blink bit of an attribute is shown.
enum class BlinkMode {
  kTerminal,  // the terminal's blink attribute
  kEmulate,   // the cells drawn blank in the off half of each blink period
  kOff,       // steady
};

// The strings of a terminal, as its terminfo entry gives them; an empty
// string is a capability the terminal lacks.
struct TerminalCodes {
  enum class Colours { kNone, kEight, kSixteen } colours = Colours::kNone;
  // cursor_address of a cell (1-based column and row); parm_right_cursor
  // for n cells, n >= 1 (empty where the terminal has none).
  std::function<std::string(int x, int y)> moveTo;
  std::function<std::string(int n)> right;
  std::string left;  // one cell left (cursor_left)
  std::string clear, normal, bold, blink, reverse;
  std::array<std::string, 16> foreground;  // the PC's colour numbers
  std::array<std::string, 8> background;
  std::string cursorHidden, cursorShown;
  // Cursor shapes (DECSCUSR); empty where the terminal is not sent them.
  std::string cursorBlock, cursorUnderline;
  // Writing the bottom-right cell would scroll the screen (automatic margins
  // without the delayed wrap): it is written with the margins off, or not
  // at all.
  bool lastCellScrolls = false;
  std::string marginsOff, marginsOn;
};

// The cursor as the frame should leave it: 1-based, hidden or shown as a
// block (insert) or an underline.
struct CursorView {
  int x = 1, y = 1;
  enum class Shape { kHidden, kUnderline, kBlock } shape = Shape::kUnderline;
};

// The cursor view of a Screen: its cursor in absolute cells, the PC's scan
// lines as a shape (from the top half of the cell down is a block).
CursorView cursorViewOf(const Screen& screen);

class TerminalFrame {
 public:
  using Cells = std::array<Cell, Screen::kWidth * Screen::kHeight>;

  TerminalFrame(TerminalCodes codes, BlinkMode blink);

  // The bytes that make the terminal show cells, side and cursor, with
  // blinking cells in their on or off half (for BlinkMode::kEmulate). Empty
  // when the terminal shows them already. The side column is as large as
  // the terminal has room for beside the screen, or smaller.
  std::string frame(const Cells& cells, const SideColumn& side, const CursorView& cursor,
                    bool blinkOn);
  // The terminal's contents are no longer known (at start, after a resize
  // or a message drawn over them): the next frame clears and draws all.
  void invalidate();
  // The terminal has columns x rows now (80x25 or more): where its right
  // margin and its bottom-right cell are. The next frame draws all.
  void resize(int columns, int rows);
  // Whether a cell blinks by emulation, so that the frame changes with the
  // blink's half.
  bool emulatesBlinkIn(const Cells& cells, const SideColumn& side) const;

  // Half a blink period: the PC's text blink, about 1.9 Hz.
  static constexpr int kBlinkHalfPeriodMs = 267;

 private:
  struct Attributes {
    int foreground = -1, background = -1;  // -1: none set
    bool bold = false, blink = false, reverse = false;
    bool operator==(const Attributes&) const = default;
  };
  Cell shownCell(const Cell& c, bool blinkOn) const;
  // What the terminal shows at (x, y), as far as it is known.
  Cell shownAt(int x, int y) const;
  Attributes attributesOf(uint8_t attr) const;
  void setAttributes(std::string& out, const Attributes& wanted);
  void moveCursor(std::string& out, int x, int y);
  void appendAttribute(std::string& out, const std::string& code);
  // Not the bottom-right cell of a terminal that would scroll for it.
  bool writable(int x, int y) const;
  void drawCell(std::string& out, int x, int y, const Cell& c);
  // Draws the cell at (x, y) when the terminal does not show it already.
  void update(std::string& out, int x, int y, Cell wanted, Cell& shown, bool everything);
  void setCursor(std::string& out, const CursorView& cursor);

  TerminalCodes codes_;
  BlinkMode blink_;
  bool valid_ = false;
  int columns_ = Screen::kWidth, rows_ = Screen::kHeight;
  Cells shown_;
  std::vector<Cell> shownSide_;
  int shownSideWidth_ = 0, shownSideHeight_ = 0;
  bool attributesKnown_ = false;
  Attributes attributes_;
  int cursorX_ = 0, cursorY_ = 0;  // 0: not known
  bool cursorVisibilityKnown_ = false, cursorVisible_ = false;
  CursorView::Shape cursorShape_ = CursorView::Shape::kHidden;  // kHidden: none sent yet
  size_t attributeEnd_ = std::string::npos;  // where the last attribute code ends in the frame
};

}  // namespace platform
