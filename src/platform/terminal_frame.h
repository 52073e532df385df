// The bytes of one frame: what brings a terminal from what it shows to what
// the Screen holds, as one string for one write(). It remembers what the
// terminal shows (cells, colours and attributes in effect, the cursor's
// place, visibility and shape), so a frame holds only the cells that
// changed, moves the cursor only where the next change is not where the last
// one left it, and changes an attribute only when the next cell needs another
// one. The terminal's own strings (terminfo) come in TerminalCodes, so this
// part is pure and tested on its own.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/screen.h"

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
  // cursor_address for row * 80 + column (0-based); parm_right_cursor for
  // 1..79 cells (index 0 unused).
  std::vector<std::string> moveTo, right;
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

  // The bytes that make the terminal show cells and cursor, with blinking
  // cells in their on or off half (for BlinkMode::kEmulate). Empty when the
  // terminal shows them already.
  std::string frame(const Cells& cells, const CursorView& cursor, bool blinkOn);
  // The terminal's contents are no longer known (at start, after a resize
  // or a message drawn over them): the next frame clears and draws all.
  void invalidate();
  // Whether a cell of cells blinks by emulation, so that the frame changes
  // with the blink's half.
  bool emulatesBlinkIn(const Cells& cells) const;

  // Half a blink period: the PC's text blink, about 1.9 Hz.
  static constexpr int kBlinkHalfPeriodMs = 267;

 private:
  struct Attributes {
    int foreground = -1, background = -1;  // -1: none set
    bool bold = false, blink = false, reverse = false;
    bool operator==(const Attributes&) const = default;
  };
  Cell shownCell(const Cell& c, bool blinkOn) const;
  Attributes attributesOf(uint8_t attr) const;
  void setAttributes(std::string& out, const Attributes& wanted);
  void moveCursor(std::string& out, int x, int y);
  void appendAttribute(std::string& out, const std::string& code);
  // Not the bottom-right cell of a terminal that would scroll for it.
  bool writable(int x, int y) const;
  void drawCell(std::string& out, int x, int y, const Cell& c);
  void setCursor(std::string& out, const CursorView& cursor);

  TerminalCodes codes_;
  BlinkMode blink_;
  bool valid_ = false;
  Cells shown_;
  bool attributesKnown_ = false;
  Attributes attributes_;
  int cursorX_ = 0, cursorY_ = 0;  // 0: not known
  bool cursorVisibilityKnown_ = false, cursorVisible_ = false;
  CursorView::Shape cursorShape_ = CursorView::Shape::kHidden;  // kHidden: none sent yet
  size_t attributeEnd_ = std::string::npos;  // where the last attribute code ends in the frame
};

}  // namespace platform
