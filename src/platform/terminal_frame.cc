/*
 * Draws the screen and a side column on a terminal by putting into a string only the codes and
 * characters that change what the terminal is known to show. frame compares each wanted cell with
 * the one last drawn there, and update moves the cursor, sets the attributes and writes the cell.
 * The members remember the terminal's state after that output: cells, attributes, and the cursor's
 * place, visibility and shape. So each frame's string has to reach the terminal whole and in
 * order; when the memory no longer holds, invalidate makes the next frame clear and redraw.
 */
#include "platform/terminal_frame.h"

#include <algorithm>
#include <string_view>

#include "platform/cp437.h"

namespace platform {

namespace {

constexpr int kWidth = Screen::kWidth, kHeight = Screen::kHeight;

size_t indexOf(int x, int y) {
  return static_cast<size_t>((y - 1) * kWidth + (x - 1));
}

bool anyBlinks(const Cell* begin, const Cell* end) {
  return std::any_of(begin, end, [](const Cell& c) { return (c.attr & 0x80) != 0; });
}

// Covers up to U+FFFF, three bytes, which is enough for the characters of code page 437: U+2588
// becomes E2 96 88.
void appendUtf8(std::string& out, char32_t c) {
  if (c < 0x80) {
    out += static_cast<char>(c);
  } else if (c < 0x800) {
    out += static_cast<char>(0xC0 | (c >> 6));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else {
    out += static_cast<char>(0xE0 | (c >> 12));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  }
}

// "ESC [ params m" with only digits and ";" in params: a select graphic
// rendition that can take the parameters of the next one.
bool isPlainSgr(std::string_view s) {
  if (s.size() < 3 || s.substr(0, 2) != "\x1b[" || s.back() != 'm') return false;
  return std::all_of(s.begin() + 2, s.end() - 1,
                     [](char c) { return c == ';' || (c >= '0' && c <= '9'); });
}

}  // namespace

CursorView cursorViewOf(const Screen& screen) {
  const CursorShape& shape = screen.cursorShape();
  const Rect& w = screen.window();
  CursorView view;
  view.x = std::clamp(w.x1 + screen.whereX() - 1, 1, kWidth);
  view.y = std::clamp(w.y1 + screen.whereY() - 1, 1, kHeight);
  // The insert mode's 0..31 starts in the top half of the cell: a block; the
  // usual 6..7 and the overwrite mode's 30..31 are an underline.
  view.shape = shape.hidden()                ? CursorView::Shape::kHidden
               : shape.start * 2 < shape.end ? CursorView::Shape::kBlock
                                             : CursorView::Shape::kUnderline;
  return view;
}

TerminalFrame::TerminalFrame(TerminalCodes codes, BlinkMode blink)
    : codes_(std::move(codes)), blink_(blink) {}

// Forgets what the terminal shows and how it is set. Column 0 is no real place, so the next
// moveCursor has to jump; shown_ can keep its old cells, as frame redraws all while valid_ is
// false.
void TerminalFrame::invalidate() {
  valid_ = false;
  attributesKnown_ = false;
  cursorX_ = cursorY_ = 0;
  cursorVisibilityKnown_ = false;
  cursorShape_ = CursorView::Shape::kHidden;
}

void TerminalFrame::resize(int columns, int rows) {
  columns_ = std::max(columns, kWidth);
  rows_ = std::max(rows, kHeight);
  invalidate();
}

// Only in this case does blinkOn change what frame draws.
bool TerminalFrame::emulatesBlinkIn(const Cells& cells, const SideColumn& side) const {
  const std::vector<Cell>& beside = side.cells();
  return blink_ == BlinkMode::kEmulate && (anyBlinks(cells.data(), cells.data() + cells.size()) ||
                                           anyBlinks(beside.data(), beside.data() + beside.size()));
}

Cell TerminalFrame::shownCell(const Cell& c, bool blinkOn) const {
  if (!(c.attr & 0x80) || blink_ == BlinkMode::kTerminal) return c;
  // Emulated, the off phase blanks the character and keeps its colours: attr 0x9E is drawn as a
  // space in 0x1E.
  Cell steady{c.ch, static_cast<uint8_t>(c.attr & 0x7F)};
  if (blink_ == BlinkMode::kEmulate && !blinkOn) steady.ch = ' ';
  return steady;
}

TerminalFrame::Attributes TerminalFrame::attributesOf(uint8_t attr) const {
  Attributes a;
  int fg = attr & 0x0F, bg = (attr >> 4) & 7;
  // A feature the terminal has no code for stays false; otherwise attributes that look the same
  // there would count as different and cost codes.
  a.blink = (attr & 0x80) && !codes_.blink.empty();
  switch (codes_.colours) {
    case TerminalCodes::Colours::kSixteen:
      a.foreground = fg;
      a.background = bg;
      break;
    case TerminalCodes::Colours::kEight:
      // Colour 14 becomes colour 6 with bold, where the terminal has bold.
      a.foreground = fg & 7;
      a.background = bg;
      a.bold = (fg & 8) && !codes_.bold.empty();
      break;
    case TerminalCodes::Colours::kNone:
      a.bold = (fg & 8) && !codes_.bold.empty();
      a.reverse = bg != 0 && !codes_.reverse.empty();
      break;
  }
  return a;
}

void TerminalFrame::appendAttribute(std::string& out, const std::string& code) {
  if (code.empty()) return;
  // Nothing was written since the last attribute code, so the two can be one: "ESC [ 0 m" and "ESC
  // [ 1 m" become "ESC [ 0 ; 1 m".
  if (attributeEnd_ == out.size() && isPlainSgr(code)) {
    size_t start = out.rfind("\x1b[");
    if (start != std::string::npos && isPlainSgr(std::string_view(out).substr(start))) {
      bool previousEmpty = out.size() - start == 3;  // "ESC [ m" is "ESC [ 0 m"
      out.pop_back();
      if (previousEmpty) out += '0';
      out += ';';
      std::string_view params = std::string_view(code).substr(2, code.size() - 3);
      out += params.empty() ? std::string_view("0") : params;
      out += 'm';
      attributeEnd_ = out.size();
      return;
    }
  }
  out += code;
  attributeEnd_ = out.size();
}

void TerminalFrame::setAttributes(std::string& out, const Attributes& wanted) {
  if (attributesKnown_ && wanted == attributes_) return;
  const Attributes& now = attributes_;
  // Bold, blink and reverse are not taken back one by one: when one has to go, normal clears all,
  // and from, now empty, makes the rest be sent again.
  bool reset = !attributesKnown_ || (now.bold && !wanted.bold) || (now.blink && !wanted.blink) ||
               (now.reverse && !wanted.reverse);
  Attributes from = reset ? Attributes{} : now;
  // Before the others, as it would undo them.
  if (reset) appendAttribute(out, codes_.normal);
  if (wanted.bold && !from.bold) appendAttribute(out, codes_.bold);
  if (wanted.blink && !from.blink) appendAttribute(out, codes_.blink);
  if (wanted.reverse && !from.reverse) appendAttribute(out, codes_.reverse);
  if (wanted.foreground >= 0 && wanted.foreground != from.foreground)
    appendAttribute(out, codes_.foreground[static_cast<size_t>(wanted.foreground)]);
  if (wanted.background >= 0 && wanted.background != from.background)
    appendAttribute(out, codes_.background[static_cast<size_t>(wanted.background)]);
  attributes_ = wanted;
  attributesKnown_ = true;
}

void TerminalFrame::moveCursor(std::string& out, int x, int y) {
  if (cursorX_ == x && cursorY_ == y) return;
  const std::string jump = codes_.moveTo(x, y);
  if (cursorY_ == y && cursorX_ > 0 && x > cursorX_) {
    // A short run of cells the terminal shows already, in the attributes in
    // effect, is cheaper written again than jumped over.
    std::string run;
    int cx = cursorX_;
    // Stops once the run is as long as the jump. A cell in other attributes ends it too; then cx
    // has not reached x and the run is not used.
    for (; cx < x && run.size() < jump.size(); ++cx) {
      const Cell c = shownAt(cx, y);
      if (!attributesKnown_ || !(attributesOf(c.attr) == attributes_)) break;
      appendUtf8(run, cp437::toUnicode(c.ch));
    }
    const std::string right = codes_.right ? codes_.right(x - cursorX_) : std::string();
    const std::string* best = &jump;
    if (cx == x && run.size() < best->size()) best = &run;
    if (!right.empty() && right.size() < best->size()) best = &right;
    if (best != &jump) {
      out += *best;
      cursorX_ = x;
      return;
    }
  }
  if (cursorY_ == y && x == cursorX_ - 1 && !codes_.left.empty() &&
      codes_.left.size() < jump.size()) {
    out += codes_.left;
    cursorX_ = x;
    return;
  }
  out += jump;
  cursorX_ = x;
  cursorY_ = y;
}

// False for the terminal's last cell when writing it would scroll the screen and the margins
// cannot be switched off. update then leaves both the cell and its record as they are.
bool TerminalFrame::writable(int x, int y) const {
  return !(x == columns_ && y == rows_ && codes_.lastCellScrolls && codes_.marginsOff.empty());
}

void TerminalFrame::drawCell(std::string& out, int x, int y, const Cell& c) {
  bool lastCell = x == columns_ && y == rows_;
  setAttributes(out, attributesOf(c.attr));
  if (lastCell && codes_.lastCellScrolls) out += codes_.marginsOff;
  appendUtf8(out, cp437::toUnicode(c.ch));
  if (lastCell && codes_.lastCellScrolls) out += codes_.marginsOn;
  // At the right margin the terminals differ in where the cursor is now.
  cursorX_ = x == columns_ ? 0 : x + 1;
}

// Beyond the screen and the side column the terminal is blank since the last clear, hence Cell{}.
Cell TerminalFrame::shownAt(int x, int y) const {
  if (x <= kWidth) return y <= kHeight ? shown_[indexOf(x, y)] : Cell{};
  const int sx = x - kWidth;
  if (sx > shownSideWidth_ || y > shownSideHeight_) return Cell{};
  return shownSide_[static_cast<size_t>((y - 1) * shownSideWidth_ + (sx - 1))];
}

void TerminalFrame::update(std::string& out, int x, int y, Cell wanted, Cell& shown,
                           bool everything) {
  if ((!everything && shown == wanted) || !writable(x, y)) return;
  // The move goes first: it may write cells again in the attributes still in effect, which
  // drawCell then changes.
  moveCursor(out, x, y);
  drawCell(out, x, y, wanted);
  shown = wanted;
}

void TerminalFrame::setCursor(std::string& out, const CursorView& cursor) {
  // A hidden cursor is not moved, so cursorX_ and cursorY_ stay where drawing left them.
  if (cursor.shape == CursorView::Shape::kHidden) {
    if (!cursorVisibilityKnown_ || cursorVisible_) out += codes_.cursorHidden;
    cursorVisibilityKnown_ = true;
    cursorVisible_ = false;
    return;
  }
  moveCursor(out, cursor.x, cursor.y);
  if (!cursorVisibilityKnown_ || !cursorVisible_) {
    out += codes_.cursorShown;
    cursorShape_ = CursorView::Shape::kHidden;  // showing it may have reset the shape
  }
  cursorVisibilityKnown_ = true;
  cursorVisible_ = true;
  // kHidden in cursorShape_ means the shape is not known, so block or underline is sent.
  if (cursor.shape != cursorShape_) {
    out += cursor.shape == CursorView::Shape::kBlock ? codes_.cursorBlock : codes_.cursorUnderline;
    cursorShape_ = cursor.shape;
  }
}

std::string TerminalFrame::frame(const Cells& cells, const SideColumn& side,
                                 const CursorView& cursor, bool blinkOn) {
  // A side column the terminal has no room for is not drawn at all.
  const bool sideFits = kWidth + side.width() <= columns_ && side.height() <= rows_;
  const int sideWidth = sideFits ? side.width() : 0, sideHeight = sideFits ? side.height() : 0;
  if (sideWidth != shownSideWidth_ || sideHeight != shownSideHeight_) {
    // What the terminal shows beside the screen is known only as blank.
    valid_ = false;
    shownSideWidth_ = sideWidth;
    shownSideHeight_ = sideHeight;
    shownSide_.assign(static_cast<size_t>(sideWidth) * static_cast<size_t>(sideHeight), Cell{});
  }
  std::string out;
  // out starts empty, and an end remembered from the last frame could match its size by chance and
  // let a code be merged wrongly.
  attributeEnd_ = std::string::npos;
  const bool everything = !valid_;
  if (everything) {
    attributesKnown_ = false;
    // Set before the clear, because many terminals fill the cleared cells with the background in
    // effect.
    setAttributes(out, Attributes{});
    out += codes_.clear;
    cursorX_ = cursorY_ = 0;
  }
  const std::vector<Cell>& beside = side.cells();
  // Left to right within a row, so the cells moveCursor may write again already hold this frame's
  // contents.
  for (int y = 1; y <= std::max(kHeight, sideHeight); ++y) {
    if (y <= kHeight)
      for (int x = 1; x <= kWidth; ++x) {
        const size_t i = indexOf(x, y);
        update(out, x, y, shownCell(cells[i], blinkOn), shown_[i], everything);
      }
    if (y <= sideHeight)
      for (int x = 1; x <= sideWidth; ++x) {
        const size_t i = static_cast<size_t>((y - 1) * sideWidth + (x - 1));
        update(out, kWidth + x, y, shownCell(beside[i], blinkOn), shownSide_[i], everything);
      }
  }
  valid_ = true;
  // Last, since drawing moves the cursor.
  setCursor(out, cursor);
  return out;
}

}  // namespace platform
