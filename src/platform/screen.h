// The 80x25 colour text screen: a buffer of cells (CP437 character and
// attribute byte), the current text window, the cursor and the current
// attribute; and beside it, on a wider terminal, the side column.
// Everything the programs draw goes here; the Terminal shows it.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

#include "platform/cell.h"
#include "platform/side_column.h"

namespace platform {

// A rectangle of absolute screen cells, 1-based and inclusive.
struct Rect {
  int x1 = 1, y1 = 1, x2 = 80, y2 = 25;
  int width() const { return x2 - x1 + 1; }
  int height() const { return y2 - y1 + 1; }
  bool operator==(const Rect&) const = default;
};

// Cursor shape as the video service takes it: start and end scan line.
// Start line 20h hides the cursor.
struct CursorShape {
  uint8_t start = 6, end = 7;
  bool hidden() const { return (start & 0x20) != 0; }
  bool operator==(const CursorShape&) const = default;
};

class Screen {
 public:
  static constexpr int kWidth = 80;
  static constexpr int kHeight = 25;
  static constexpr uint8_t kStartupAttr = 0x07;

  Screen();

  // Absolute cell access, 1-based. Out-of-range reads give a blank cell,
  // out-of-range writes are ignored.
  Cell cell(int x, int y) const;
  void setCell(int x, int y, Cell c);
  const std::array<Cell, kWidth * kHeight>& cells() const { return cells_; }

  // The text window, in absolute cells; coordinates below are relative to it.
  void setWindow(int x1, int y1, int x2, int y2);
  void setWindow(const Rect& r) { setWindow(r.x1, r.y1, r.x2, r.y2); }
  const Rect& window() const { return window_; }

  // Cursor inside the window (1-based); out-of-window positions are ignored.
  void gotoXY(int x, int y);
  int whereX() const { return cursorX_; }
  int whereY() const { return cursorY_; }

  uint8_t attr() const { return attr_; }
  void setAttr(uint8_t a) { attr_ = a; }
  void setTextColor(int colour);       // foreground 0..15, plus 128 for blink
  void setTextBackground(int colour);  // background 0..7
  void normVideo() { attr_ = kStartupAttr; }

  // Writes at the cursor with the current attribute, wrapping at the window's
  // right edge and scrolling the window when the bottom line is passed.
  // CR, LF, BS and BEL act as on the PC text layer.
  void write(std::string_view text);
  void writeChar(uint8_t ch);
  void writeLn(std::string_view text = {});
  void clrScr();   // clears the window, cursor to (1,1)
  void clrEol();   // clears from the cursor to the end of its window line
  void insLine();  // inserts a blank line at the cursor, lines below move down
  void delLine();  // removes the cursor line, lines below move up
  void scrollUp();

  // Writes with an attribute at a window position without moving the cursor.
  void writeAt(int x, int y, std::string_view text, uint8_t attr);
  void fillAt(int x, int y, int count, uint8_t ch, uint8_t attr);

  const CursorShape& cursorShape() const { return cursorShape_; }
  void setCursorShape(CursorShape s) { cursorShape_ = s; }

  // Text of a row (absolute), for tests and diagnostics.
  std::string rowText(int y, int x1 = 1, int x2 = kWidth) const;

  // The cells to the right of the screen on a wider terminal (the text
  // window, the cursor and the scrolling never reach them).
  SideColumn& side() { return side_; }
  const SideColumn& side() const { return side_; }

 private:
  Cell* absolute(int x, int y);
  void newLine();

  std::array<Cell, kWidth * kHeight> cells_;
  Rect window_;
  int cursorX_ = 1, cursorY_ = 1;
  uint8_t attr_ = kStartupAttr;
  CursorShape cursorShape_;
  SideColumn side_;
};

}  // namespace platform
