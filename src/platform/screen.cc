/*
 * Keeps the text screen as one array of cells, row after row, and draws into it through a window.
 * write and writeLn pass each byte to writeChar, which stores a cell at the cursor, and newLine
 * then moves down or scrolls the window. Cursor positions count from the window's corner; adding
 * window_.x1 or window_.y1 and subtracting 1 gives the absolute cell. setWindow and gotoXY refuse
 * impossible values, which keeps the cursor inside the window and lets the cursor-based drawing
 * use absolute() without a null check.
 */
#include "platform/screen.h"

#include <algorithm>
#include <string>

namespace platform {

Screen::Screen() { cells_.fill(Cell{' ', kStartupAttr}); }

Cell Screen::cell(int x, int y) const {
  if (x < 1 || x > kWidth || y < 1 || y > kHeight) return Cell{};
  return cells_[(y - 1) * kWidth + (x - 1)];
}

void Screen::setCell(int x, int y, Cell c) {
  if (Cell* p = absolute(x, y)) *p = c;
}

// Null outside the screen. Cell (1,1) has index 0 and (80,25) has index 1999.
Cell* Screen::absolute(int x, int y) {
  if (x < 1 || x > kWidth || y < 1 || y > kHeight) return nullptr;
  return &cells_[(y - 1) * kWidth + (x - 1)];
}

void Screen::setWindow(int x1, int y1, int x2, int y2) {
  // The text layer ignores an impossible window, as the PC's did.
  if (x1 < 1 || y1 < 1 || x2 > kWidth || y2 > kHeight || x1 > x2 || y1 > y2) return;
  window_ = Rect{x1, y1, x2, y2};
  cursorX_ = 1;
  cursorY_ = 1;
}

void Screen::gotoXY(int x, int y) {
  if (x < 1 || y < 1 || x > window_.width() || y > window_.height()) return;
  cursorX_ = x;
  cursorY_ = y;
}

// Replaces the foreground and bit 7 together, so a colour given without 128 also ends blinking.
void Screen::setTextColor(int colour) {
  attr_ = static_cast<uint8_t>((attr_ & 0x70) | (colour & 0x8F));
}

// Blink survives because bit 7 is kept: on 0x8F, background 1 gives 0x9F.
void Screen::setTextBackground(int colour) {
  attr_ = static_cast<uint8_t>((attr_ & 0x8F) | ((colour & 0x07) << 4));
}

void Screen::scrollUp() {
  for (int y = window_.y1; y < window_.y2; ++y)
    for (int x = window_.x1; x <= window_.x2; ++x) *absolute(x, y) = *absolute(x, y + 1);
  for (int x = window_.x1; x <= window_.x2; ++x) *absolute(x, window_.y2) = Cell{' ', attr_};
}

void Screen::newLine() {
  if (cursorY_ < window_.height()) {
    ++cursorY_;
  } else {
    scrollUp();
  }
}

void Screen::writeChar(uint8_t ch) {
  switch (ch) {
    case '\r':
      cursorX_ = 1;
      return;
    case '\n':
      newLine();
      return;
    case '\b':
      if (cursorX_ > 1) --cursorX_;
      return;
    case 7:  // BEL: the text layer beeps; the programs never write it.
      return;
    default:
      break;
  }
  *absolute(window_.x1 + cursorX_ - 1, window_.y1 + cursorY_ - 1) = Cell{ch, attr_};
  // The wrap comes as soon as the last column is filled, so a character in the window's bottom
  // right corner scrolls it at once.
  if (++cursorX_ > window_.width()) {
    cursorX_ = 1;
    newLine();
  }
}

void Screen::write(std::string_view text) {
  for (char c : text) writeChar(static_cast<uint8_t>(c));
}

void Screen::writeLn(std::string_view text) {
  write(text);
  writeChar('\r');
  writeChar('\n');
}

void Screen::clrScr() {
  for (int y = window_.y1; y <= window_.y2; ++y)
    for (int x = window_.x1; x <= window_.x2; ++x) *absolute(x, y) = Cell{' ', attr_};
  cursorX_ = 1;
  cursorY_ = 1;
}

void Screen::clrEol() {
  int y = window_.y1 + cursorY_ - 1;
  for (int x = window_.x1 + cursorX_ - 1; x <= window_.x2; ++x) *absolute(x, y) = Cell{' ', attr_};
}

void Screen::insLine() {
  // Runs from the bottom up so that each row is copied before it is overwritten; the other way
  // round, the cursor line would be repeated down the window.
  for (int y = window_.y2; y > window_.y1 + cursorY_ - 1; --y)
    for (int x = window_.x1; x <= window_.x2; ++x) *absolute(x, y) = *absolute(x, y - 1);
  int y = window_.y1 + cursorY_ - 1;
  for (int x = window_.x1; x <= window_.x2; ++x) *absolute(x, y) = Cell{' ', attr_};
}

void Screen::delLine() {
  for (int y = window_.y1 + cursorY_ - 1; y < window_.y2; ++y)
    for (int x = window_.x1; x <= window_.x2; ++x) *absolute(x, y) = *absolute(x, y + 1);
  for (int x = window_.x1; x <= window_.x2; ++x) *absolute(x, window_.y2) = Cell{' ', attr_};
}

void Screen::writeAt(int x, int y, std::string_view text, uint8_t attr) {
  int ax = window_.x1 + x - 1;
  int ay = window_.y1 + y - 1;
  for (char c : text) {
    // Clipped to the screen, not to the window; ax moves on even when a cell is skipped.
    if (Cell* p = absolute(ax++, ay)) *p = Cell{static_cast<uint8_t>(c), attr};
  }
}

void Screen::fillAt(int x, int y, int count, uint8_t ch, uint8_t attr) {
  int ax = window_.x1 + x - 1;
  int ay = window_.y1 + y - 1;
  for (int i = 0; i < count; ++i) {
    if (Cell* p = absolute(ax + i, ay)) *p = Cell{ch, attr};
  }
}

std::string Screen::rowText(int y, int x1, int x2) const {
  std::string s;
  for (int x = std::max(1, x1); x <= std::min(kWidth, x2); ++x) s.push_back(static_cast<char>(cell(x, y).ch));
  return s;
}

}  // namespace platform
