/*
 * Draws and reads everything on a text screen: stacked windows, menus, line input, message boxes
 * and a screen saver. windows_ is the stack, and each entry holds the cells it covers and the
 * window, cursor and attribute to return to, so windows close in the reverse order of opening. The
 * top window has a double frame and those below a single one. Outside the window code, most
 * drawing counts from 1 inside the current window, while cell and setCell take places on the whole
 * screen. Input goes through readKeyCode, except in editLine, which reads the raw bytes.
 */
#include "ui/ui.h"

#include <algorithm>
#include <array>

#include "text/strings.h"

namespace ui {

namespace {

constexpr size_t kMaxTitle = 63;
constexpr uint8_t kFullBlock = 219;

// Half the length of a text, rounded to the nearest integer with halves away
// from zero: the half-width of the message boxes.
int halfRounded(size_t length) {
  // Adding 1 before halving rounds odd lengths up: 5 gives 3, 4 gives 2.
  return static_cast<int>((length + 1) / 2);
}

}  // namespace

Ui::Ui(platform::Screen& screen, platform::Keyboard& keyboard, platform::Clock& clock)
    : screen_(screen), keyboard_(keyboard), clock_(clock), random_(std::random_device{}()) {}

// ---- Window stack ---------------------------------------------------------

void Ui::drawFrame(std::string_view frame, std::string_view title, uint8_t titleAttr,
                   uint8_t frameAttr) {
  // Draws on the outer cells of the current text window, then shrinks the
  // window to its interior; the cursor keeps its place on the screen.
  const platform::Rect outer = screen_.window();
  // whereX counts from 1 inside the window: with x1 = 10 and whereX 3 the cursor is in screen
  // column 12. It has to be read before setWindow changes what the numbers refer to.
  const int absoluteCursorX = outer.x1 + screen_.whereX() - 1;
  const int absoluteCursorY = outer.y1 + screen_.whereY() - 1;
  const int w = outer.width();
  const int h = outer.height();
  auto put = [&](int x, int y, char ch) {
    screen_.setCell(outer.x1 + x - 1, outer.y1 + y - 1, {static_cast<uint8_t>(ch), frameAttr});
  };
  // The eight frame characters run row by row: top left, top, top right, left, right, bottom left,
  // bottom, bottom right.
  put(1, 1, frame[0]);
  put(w, 1, frame[2]);
  put(1, h, frame[5]);
  put(w, h, frame[7]);
  for (int x = 2; x <= w - 1; ++x) {
    put(x, 1, frame[1]);
    put(x, h, frame[6]);
  }
  for (int y = 2; y <= h - 1; ++y) {
    put(1, y, frame[3]);
    put(w, y, frame[4]);
  }
  // The title may fill the top edge but not its corners. The max keeps a width below 2 from
  // turning into a huge size_t.
  std::string_view shown = title.substr(0, static_cast<size_t>(std::max(0, w - 2)));
  if (!shown.empty()) {
    // In a window 20 wide a title of 5 starts at (20 - 5) / 2 + 1 = 8.
    const int column = (w - static_cast<int>(shown.size())) / 2 + 1;
    for (size_t i = 0; i < shown.size(); ++i)
      screen_.setCell(outer.x1 + column - 1 + static_cast<int>(i), outer.y1,
                      {static_cast<uint8_t>(shown[i]), titleAttr});
  }
  const platform::Rect inner{outer.x1 + 1, outer.y1 + 1, outer.x2 - 1, outer.y2 - 1};
  screen_.setWindow(inner);
  screen_.gotoXY(absoluteCursorX - inner.x1 + 1, absoluteCursorY - inner.y1 + 1);
}

void Ui::restyleTopWindow(bool active) {
  // Called for the first window opened and after the last one closed, when there is no frame to
  // redraw.
  if (windows_.empty()) return;
  const SavedWindow& top = *windows_.back();
  // Back to the full rectangle, keeping the cursor where it is on the screen.
  const platform::Rect inner = screen_.window();
  const int absoluteCursorX = inner.x1 + screen_.whereX() - 1;
  const int absoluteCursorY = inner.y1 + screen_.whereY() - 1;
  // drawFrame draws on the edge of the current window and shrinks it by one cell, so the window
  // must first be the full rectangle again. Skipping this would draw a second frame inside the
  // first.
  screen_.setWindow(top.rect);
  screen_.gotoXY(absoluteCursorX - top.rect.x1 + 1, absoluteCursorY - top.rect.y1 + 1);
  if (active) {
    drawFrame(kDoubleFrame, top.title, top.titleAttr, top.frameAttr);
  } else {
    // An inactive window's title takes the frame's colour.
    drawFrame(kSingleFrame, top.title, top.frameAttr, top.frameAttr);
  }
}

void Ui::openWindow(int x1, int y1, int x2, int y2, std::string_view title, uint8_t titleAttr,
                    uint8_t frameAttr) {
  title = title.substr(0, std::min(title.size(), kMaxTitle));
  // This must come before the state is saved: it leaves the screen's window at the lower window's
  // interior, which is what closeWindow has to bring back.
  restyleTopWindow(false);

  auto entry = std::make_unique<SavedWindow>();
  entry->rect = platform::Rect{x1, y1, x2, y2};
  // The cursor place is relative to the window, so both are saved together, before the new window
  // is set.
  entry->savedWindow = screen_.window();
  entry->savedX = screen_.whereX();
  entry->savedY = screen_.whereY();
  entry->savedAttr = screen_.attr();
  entry->title = std::string(title);
  entry->titleAttr = titleAttr;
  entry->frameAttr = frameAttr;

  screen_.setWindow(x1, y1, x2, y2);
  // Cells are kept row by row from the top left; closeWindow and keepUnderWindows depend on that
  // order.
  entry->cells.reserve(static_cast<size_t>(entry->rect.width() * entry->rect.height()));
  for (int y = y1; y <= y2; ++y)
    for (int x = x1; x <= x2; ++x) entry->cells.push_back(screen_.cell(x, y));

  drawFrame(kDoubleFrame, entry->title, titleAttr, frameAttr);
  windows_.push_back(std::move(entry));
}

void Ui::closeWindow() {
  if (windows_.empty()) return;
  const SavedWindow& top = *windows_.back();
  size_t i = 0;
  for (int y = top.rect.y1; y <= top.rect.y2; ++y)
    for (int x = top.rect.x1; x <= top.rect.x2; ++x) screen_.setCell(x, y, top.cells[i++]);
  // The window goes first because savedX and savedY count inside it.
  screen_.setWindow(top.savedWindow);
  screen_.gotoXY(top.savedX, top.savedY);
  screen_.setAttr(top.savedAttr);
  // top refers into this entry, so it is removed only after its last use. The restyle then finds
  // the window below on top and gives it back the double frame.
  windows_.pop_back();
  restyleTopWindow(true);
}

// Copies what the screen shows now into the saved cells of each open window that covers part of
// the area, so closing a window does not bring old contents back. The area is in screen places and
// must be drawn before the call.
void Ui::keepUnderWindows(const platform::Rect& cells) {
  for (const std::unique_ptr<SavedWindow>& window : windows_) {
    const platform::Rect& r = window->rect;
    // The max and min clip the area to the window; without an overlap the loops do not run. For a
    // window at (10, 5) and 20 wide, cell (12, 6) has index 1 * 20 + 2 = 22.
    for (int y = std::max(cells.y1, r.y1); y <= std::min(cells.y2, r.y2); ++y)
      for (int x = std::max(cells.x1, r.x1); x <= std::min(cells.x2, r.x2); ++x)
        window->cells[static_cast<size_t>((y - r.y1) * r.width() + (x - r.x1))] =
            screen_.cell(x, y);
  }
}

// ---- Drawing ---------------------------------------------------------------

void Ui::drawDoubleBox(int x1, int y1, int x2, int y2, int colour) {
  screen_.setTextColor(colour);
  auto run = [&](int x, int y, char ch, int count) {
    screen_.gotoXY(x, y);
    // A box one column wide asks for -1 horizontals; the max makes that an empty string.
    screen_.write(std::string(static_cast<size_t>(std::max(0, count)), ch));
  };
  const char kHorizontal = '\xCD', kVertical = '\xBA';
  run(x1, y1, '\xC9', 1);
  run(x1 + 1, y1, kHorizontal, x2 - x1 - 1);
  run(x2, y1, '\xBB', 1);
  for (int y = y1 + 1; y <= y2 - 1; ++y) run(x2, y, kVertical, 1);
  run(x2, y2, '\xBC', 1);
  run(x1, y2, '\xC8', 1);
  run(x1 + 1, y2, kHorizontal, x2 - x1 - 1);
  for (int y = y1 + 1; y <= y2 - 1; ++y) run(x1, y, kVertical, 1);
}

void Ui::hideCursor() {
  screen_.setCursorShape({0x20, 0x20});
}

void Ui::showCursor() {
  screen_.setCursorShape({6, 7});
}

void Ui::toggleCellAttribute(int x, int y, uint8_t mask) {
  // The video service reads and writes the cell under the cursor.
  screen_.gotoXY(x, y);
  const platform::Rect& w = screen_.window();
  const int ax = w.x1 + x - 1;
  const int ay = w.y1 + y - 1;
  platform::Cell c = screen_.cell(ax, ay);
  // XOR makes the change its own inverse: the same mask a second time brings the old attribute
  // back, which runMenu uses to move its bar.
  c.attr ^= mask;
  screen_.setCell(ax, ay, c);
}

void Ui::toggleBar(int x, int y, int width, uint8_t mask) {
  for (int i = 0; i < width; ++i) toggleCellAttribute(x + i, y, mask);
}

void Ui::writeAt(int x, int y, std::string_view s) {
  screen_.writeAt(x, y, s, screen_.attr());
}

void Ui::blankField(int x, int y, int width) {
  // The field is filled with solid blocks whose foreground is the current background colour:
  // attribute 0x1F gives 1.
  screen_.fillAt(x, y, width, kFullBlock, static_cast<uint8_t>((screen_.attr() >> 4) & 0x0F));
}

void Ui::writeHotkeyItem(int x, int y, std::string_view text, uint8_t restAttr, uint8_t firstAttr) {
  // Besides having nothing to draw, an empty text would make substr(1) throw.
  if (text.empty()) return;
  screen_.writeAt(x, y, text.substr(0, 1), firstAttr);
  screen_.writeAt(x + 1, y, text.substr(1), restAttr);
}

// ---- Keys ------------------------------------------------------------------

void Ui::flushKeyboard() {
  while (keyboard_.keyPending()) keyboard_.readKey();
}

uint16_t Ui::readKeyCode() {
  const uint8_t ch = keyboard_.readKey();
  // A zero byte announces an extended key, whose second byte must be read as well or it would pass
  // for a key of its own.
  if (ch != 0) return ch;
  return platform::extendedKey(keyboard_.readKey());
}

// ---- Menus -----------------------------------------------------------------

int Ui::runMenu(int x1, int y1, int x2, int y2, int start, uint8_t mask, std::string_view letters,
                bool keepOnEsc) {
  hideCursor();
  // The bar covers columns x1 to x2 - 1, while the rows y1 to y2 are all items, numbered from 0.
  const int width = x2 - x1;
  const int last = y2 - y1;
  // Only the lower end is clamped, so start must not lie beyond the last item. start itself stays
  // as given, and Esc returns it unchanged when keepOnEsc is set.
  int index = std::max(start, 0);
  toggleBar(x1, y1 + index, width, mask);
  uint16_t k = 0;
  for (;;) {
    k = readKeyCode();
    if (k == key::kEnter || k == key::kEsc) break;
    int next = index;
    if (k < 256) {
      // Places count from 1: with letters "ABC", 'b' gives 2 and so index 1. A letter only moves
      // the bar; Enter still has to confirm.
      const int p = text::letterPosition(letters, static_cast<char>(k));
      if (p == 0 || p - 1 > last) continue;
      next = p - 1;
    } else if (k == key::kUp) {
      if (index > 0) next = index - 1;
    } else if (k == key::kDown) {
      if (index < last) next = index + 1;
    } else {
      continue;
    }
    // At either end of the menu next equals index, and the two toggles cancel out.
    toggleBar(x1, y1 + index, width, mask);
    index = next;
    toggleBar(x1, y1 + index, width, mask);
  }
  // Removes the bar, leaving the menu's attributes as they were before the call.
  toggleBar(x1, y1 + index, width, mask);
  showCursor();
  if (k == key::kEnter) return index;
  return keepOnEsc ? start : 255;
}

int Ui::chooseFromMenu(int x1, int y1, int x2, int y2, int start, uint8_t mask,
                       std::string_view letters) {
  return runMenu(x1, y1, x2, y2, start, mask, letters, false);
}

int Ui::chooseFromMenuOrKeep(int x1, int y1, int x2, int y2, int start, uint8_t mask,
                             std::string_view letters) {
  return runMenu(x1, y1, x2, y2, start, mask, letters, true);
}

// ---- Line editor -----------------------------------------------------------

std::string Ui::editLine(int x, int y, int maxLen, std::string_view initial) {
  std::string text(initial);
  auto draw = [&](std::string_view shown) {
    // One cell more than maxLen makes room for the "_" after a full text.
    blankField(x, y, maxLen + 1);
    writeAt(x, y, shown);
  };
  draw(text + "_");
  uint8_t k = keyboard_.readKey();
  // The first key decides what happens to the initial text. A character replaces it: "ABC" and
  // then X leaves "X". Backspace or an extended key keeps it whole for editing, and that first
  // Backspace deletes nothing.
  if (k == 0) {
    flushKeyboard();
  } else if (k != key::kBackspace && k != key::kEnter && k != key::kEsc) {
    text.assign(1, static_cast<char>(k));
  }
  for (;;) {
    if (k == key::kEnter) break;
    if (k == key::kEsc) {
      // Esc returns an empty text, which the caller cannot tell from Enter on an emptied field.
      text.clear();
      break;
    }
    draw(text + "_");
    k = keyboard_.readKey();
    if (k == key::kBackspace) {
      if (!text.empty()) text.pop_back();
    } else if (k == 0) {
      flushKeyboard();
    } else if (k >= 32) {
      text.push_back(static_cast<char>(k));
    }
    // A full field drops its first character instead of refusing the new one: with maxLen 3, "ABC"
    // and D become "BCD".
    if (static_cast<int>(text.size()) > maxLen) text.erase(0, 1);
  }
  draw(text);
  return text;
}

std::string Ui::readLine(size_t maxLen, bool endLine) {
  std::string line;
  // Grows and shrinks together with line. Remembering each place lets Backspace go back over a
  // line wrap, where stepping one column left would not do.
  std::vector<std::pair<int, int>> echoedAt;  // the cursor before each character
  for (;;) {
    const uint16_t k = readKeyCode();
    if (k == key::kEnter) break;
    if (k == key::kBackspace) {
      if (!line.empty()) {
        line.pop_back();
        auto [x, y] = echoedAt.back();
        echoedAt.pop_back();
        screen_.writeAt(x, y, " ", screen_.attr());
        screen_.gotoXY(x, y);
      }
    } else if (k >= 32 && k <= 255 && line.size() < maxLen) {
      echoedAt.emplace_back(screen_.whereX(), screen_.whereY());
      line.push_back(static_cast<char>(k));
      screen_.writeChar(static_cast<uint8_t>(k));
    }
  }
  if (endLine) screen_.writeLn();
  return line;
}

// ---- Message boxes ---------------------------------------------------------

void Ui::showMessageBox(int centreX, int y, std::string_view text, uint8_t attr) {
  // A text of 20 gives h = 12 and a box 25 columns wide. The limit of 39 keeps a box centred on
  // column 40 within columns 1 to 79.
  const int h = std::min(halfRounded(text.size()) + 2, 39);
  // The window stays open on return; the caller takes it away with closeWindow.
  openWindow(centreX - h, y, centreX + h, y + 2, "", 0x4F, 0x4E);
  const uint8_t saved = screen_.attr();
  screen_.setAttr(attr);
  screen_.clrScr();
  screen_.writeAt(3, 1, text, attr);
  screen_.setAttr(saved);
}

void Ui::showErrorBox(std::string_view message) {
  hideCursor();
  const uint8_t saved = screen_.attr();
  const int h = std::min(halfRounded(message.size()) + 8, 39);
  openWindow(40 - h, 12, 40 + h, 14, "Error", 0x4F, 0x4E);
  screen_.setAttr(0x4F);
  screen_.clrScr();
  screen_.writeAt(3, 1, std::string(message) + "Press ", 0x4F);
  screen_.writeAt(static_cast<int>(message.size()) + 10, 1, "ESC.", 0x4E);
  // Other keys are read and dropped until Esc comes.
  while (readKeyCode() != key::kEsc) {
  }
  closeWindow();
  // The cursor ends up visible even if it was hidden before the call.
  showCursor();
  screen_.setAttr(saved);
}

// ---- Waiting and the screen saver -----------------------------------------

void Ui::waitMilliseconds(uint32_t ms) {
  clock_.delayMs(ms);
}

void Ui::showScreenSaver(std::string_view text) {
  constexpr int kCells = platform::Screen::kWidth * platform::Screen::kHeight;
  // A full copy is needed because the moving text overwrites characters for good, not just their
  // colours.
  const std::array<platform::Cell, kCells> saved = screen_.cells();
  const int length = static_cast<int>(text.size());
  // Cell k (0-based, row by row) of the screen.
  auto cellAt = [&](int k) -> std::pair<int, int> {
    return {k % platform::Screen::kWidth + 1, k / platform::Screen::kWidth + 1};
  };
  auto randomBelow = [&](int k) {
    // The max keeps the range valid for a text of 79 characters or more, where the result is then
    // 0.
    return std::uniform_int_distribution<int>(0, std::max(k, 1) - 1)(random_);
  };
  int p = 0;
  uint8_t colour = 0;
  auto chooseStart = [&] {
    // A text of 20 gets p from 1 to 59. It fills cells p + 1 to p + 20, so it ends by cell 79, the
    // last one of an 80-column first row.
    p = randomBelow(79 - length) + 1;
    colour = static_cast<uint8_t>(randomBelow(14) + 1);
  };
  chooseStart();
  // The key that ends the saver is not read here and stays waiting for the caller. It is noticed
  // only between two steps.
  while (!keyboard_.keyPending()) {
    if (p > 2000) chooseStart();
    for (int k = 0; k < kCells; ++k) {
      auto [x, y] = cellAt(k);
      platform::Cell c = screen_.cell(x, y);
      if (k > p && k <= p + length) {
        c = {static_cast<uint8_t>(text[static_cast<size_t>(k - p - 1)]), colour};
      } else {
        // Attribute 0 is black on black, which hides the character without erasing it.
        c.attr = 0;
      }
      screen_.setCell(x, y, c);
    }
    // p is at least 1, so the division holds. The wait shrinks as the text comes down: 2640 ms at
    // p = 1, 170 ms at p = 81.
    waitMilliseconds(static_cast<uint32_t>(2500 / p + 140));
    p += 80;
  }
  for (int k = 0; k < kCells; ++k) {
    auto [x, y] = cellAt(k);
    screen_.setCell(x, y, saved[static_cast<size_t>(k)]);
  }
  // The attribute becomes the start-up one, not the one in force before the call.
  screen_.setAttr(platform::Screen::kStartupAttr);
}

}  // namespace ui
