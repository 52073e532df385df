#include "platform/linux/terminal.h"

#include <sys/ioctl.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <stdexcept>

#include "platform/cp437.h"

#define NCURSES_WIDECHAR 1
#include <curses.h>

namespace platform {

namespace {

// The PC's colour numbers 0..7 as curses colours.
constexpr short kCursesColour[8] = {COLOR_BLACK, COLOR_BLUE,    COLOR_GREEN,  COLOR_CYAN,
                                    COLOR_RED,   COLOR_MAGENTA, COLOR_YELLOW, COLOR_WHITE};

// terminfo capability names of the extended keys and their scan codes.
struct KeyCapability {
  std::string name;
  uint8_t scanCode;
};

std::vector<KeyCapability> keyCapabilities() {
  std::vector<KeyCapability> caps = {
      {"kf11", 0x85},  {"kf12", 0x86},  {"kcuu1", 0x48}, {"kcud1", 0x50}, {"kcub1", 0x4B},
      {"kcuf1", 0x4D}, {"khome", 0x47}, {"kend", 0x4F},  {"kpp", 0x49},   {"knp", 0x51},
      {"kich1", 0x52}, {"kdch1", 0x53}, {"kLFT5", 0x73}, {"kRIT5", 0x74}, {"kHOM5", 0x77},
      {"kEND5", 0x75}, {"kPRV5", 0x84}, {"kNXT5", 0x76}, {"kcbt", 0x0F},
  };
  // F1..F10 plain (kf1..), with Shift (kf13..), Ctrl (kf25..) and Alt (kf49..).
  struct Group {
    int firstKey;
    uint8_t firstScan;
  };
  for (Group g : {Group{1, 0x3B}, Group{13, 0x54}, Group{25, 0x5E}, Group{49, 0x68}})
    for (int i = 0; i < 10; ++i)
      caps.push_back(
          {"kf" + std::to_string(g.firstKey + i), static_cast<uint8_t>(g.firstScan + i)});
  return caps;
}

std::string capability(const std::string& name) {
  const char* s = tigetstr(name.c_str());
  if (s == nullptr || s == reinterpret_cast<const char*>(-1)) return {};
  return s;
}

}  // namespace

Terminal::Terminal(const Screen& screen, int fd) : screen_(screen), fd_(fd) {
  out_ = fdopen(dup(fd), "w");
  in_ = fdopen(dup(fd), "r");
  if (out_ == nullptr || in_ == nullptr) throw std::runtime_error("cannot open the terminal");
  term_ = newterm(nullptr, out_, in_);
  if (term_ == nullptr) throw std::runtime_error("unknown terminal type (check TERM)");
  active_ = true;
  raw();  // also turns XON/XOFF off, so Ctrl-S reaches the program
  noecho();
  nonl();
  keypad(stdscr, FALSE);  // keys are decoded from the bytes themselves
  intrflush(stdscr, FALSE);
  typeahead(-1);
  scrollok(stdscr, FALSE);
  setUpColours();
  std::string style = capability("Ss");
  if (!style.empty()) {
    setCursorStyle_ = style;
    resetCursorStyle_ = capability("Se");
  }
}

Terminal::~Terminal() {
  restore();
  if (term_ != nullptr) delscreen(term_);
  if (out_ != nullptr) fclose(out_);
  if (in_ != nullptr) fclose(in_);
}

void Terminal::setUpColours() {
  if (!has_colors()) return;
  start_color();
  sixteenColours_ = COLORS >= 16 && COLOR_PAIRS > 16 * 8;
  if (!sixteenColours_ && COLOR_PAIRS < 8 * 8) return;  // too few pairs: monochrome
  colours_ = true;
  // Pair 0 is light grey on black too, whatever the terminal's own colours.
  assume_default_colors(COLOR_WHITE, COLOR_BLACK);
  for (int bg = 0; bg < 8; ++bg) {
    for (int fg = 0; fg < 16; ++fg) {
      int pair = colourPair(static_cast<uint8_t>(fg | (bg << 4)));
      if (pair == 0 || (fg >= 8 && !sixteenColours_)) continue;
      short cursesFg = kCursesColour[fg & 7];
      if (fg >= 8) cursesFg = static_cast<short>(cursesFg + 8);
      init_pair(static_cast<short>(pair), cursesFg, kCursesColour[bg]);
    }
  }
}

// With 16 colours every attribute has its own pair; with 8 (the bright
// colours shown as bold) the 64 pairs a terminal has at least are enough,
// light grey on black taking pair 0.
int Terminal::colourPair(uint8_t attr) const {
  if (!colours_) return 0;
  int fg = attr & 0x0F, bg = (attr >> 4) & 7;
  return sixteenColours_ ? 1 + fg + 16 * bg : ((fg & 7) ^ 7) + 8 * bg;
}

bool Terminal::checkSize(int& rows, int& cols) {
  winsize ws{};
  if (ioctl(fd_, TIOCGWINSZ, &ws) == 0 && ws.ws_row > 0 && ws.ws_col > 0) {
    rows = ws.ws_row;
    cols = ws.ws_col;
  } else {
    rows = LINES;
    cols = COLS;
  }
  if (rows == LINES && cols == COLS) return false;
  resizeterm(rows, cols);
  return true;
}

void Terminal::render() {
  if (!active_) return;
  int rows, cols;
  if (checkSize(rows, cols)) {
    shownValid_ = false;
    clearok(curscr, TRUE);
  }
  if (rows < Screen::kHeight || cols < Screen::kWidth) {
    showTooSmall(rows, cols);
    return;
  }
  bool everything = !shownValid_;
  if (everything) {
    attrset(A_NORMAL);
    erase();
  }
  drawCells(everything);
  placeCursor();
  wnoutrefresh(stdscr);
  doupdate();
  shownValid_ = true;
  if (!pendingStyle_.empty()) {
    fputs(pendingStyle_.c_str(), out_);
    fflush(out_);
    pendingStyle_.clear();
  }
}

void Terminal::drawCells(bool everything) {
  const auto& cells = screen_.cells();
  for (int y = 0; y < Screen::kHeight; ++y) {
    for (int x = 0; x < Screen::kWidth; ++x) {
      size_t i = static_cast<size_t>(y * Screen::kWidth + x);
      const Cell& c = cells[i];
      if (!everything && shown_[i] == c) continue;
      wchar_t text[2] = {static_cast<wchar_t>(cp437::toUnicode(c.ch)), 0};
      attr_t a = A_NORMAL;
      if (c.attr & 0x80) a |= A_BLINK;
      if ((c.attr & 0x08) && !sixteenColours_) a |= A_BOLD;
      if (!colours_ && (c.attr & 0x70)) a |= A_REVERSE;
      cchar_t cc;
      setcchar(&cc, text, a, static_cast<short>(colourPair(c.attr)), nullptr);
      mvadd_wch(y, x, &cc);  // the last cell reports ERR (no room to advance) but is drawn
      shown_[i] = c;
    }
  }
}

void Terminal::placeCursor() {
  const CursorShape& shape = screen_.cursorShape();
  // A cursor from the top half of the cell down is a block (the insert mode's
  // 0..31), one in the bottom lines the usual underline (6..7, 30..31).
  int mode = shape.hidden() ? 0 : (shape.start * 2 < shape.end ? 2 : 1);
  if (mode != cursorMode_) {
    curs_set(mode);
    if (mode != 0 && !setCursorStyle_.empty()) {
      // Written after the next update: blinking block (1) or underline (3).
      pendingStyle_ = tiparm(setCursorStyle_.c_str(), mode == 2 ? 1 : 3);
    }
    cursorMode_ = mode;
  }
  const Rect& w = screen_.window();
  int x = std::clamp(w.x1 + screen_.whereX() - 1, 1, Screen::kWidth);
  int y = std::clamp(w.y1 + screen_.whereY() - 1, 1, Screen::kHeight);
  move(y - 1, x - 1);
}

void Terminal::showTooSmall(int rows, int cols) {
  shownValid_ = false;
  cursorMode_ = -1;
  attrset(A_NORMAL);
  erase();
  std::string message = kTooSmallMessage;
  std::string now = "(now " + std::to_string(cols) + "x" + std::to_string(rows) + ")";
  int y = std::max(0, rows / 2 - 1);
  for (const std::string& line : {message, now}) {
    std::string shown = line.substr(0, static_cast<size_t>(std::max(cols, 0)));
    mvaddstr(y++, std::max(0, (cols - static_cast<int>(shown.size())) / 2), shown.c_str());
  }
  curs_set(0);
  wnoutrefresh(stdscr);
  doupdate();
}

void Terminal::restore() {
  if (!active_) return;
  active_ = false;
  if (!resetCursorStyle_.empty()) {
    fputs(resetCursorStyle_.c_str(), out_);
    fflush(out_);
  }
  curs_set(1);
  endwin();
}

std::vector<TerminalKeyString> Terminal::keyStrings() const {
  std::vector<TerminalKeyString> keys;
  for (const KeyCapability& cap : keyCapabilities()) {
    std::string bytes = capability(cap.name);
    if (!bytes.empty()) keys.push_back({bytes, cap.scanCode});
  }
  return keys;
}

}  // namespace platform
