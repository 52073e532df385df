// Shows the Screen on the terminal through ncursesw: code page 437 as
// Unicode, 16 foreground and 8 background colours, blink, the cursor at the
// screen's cursor with its shape, and only the cells that changed since the
// last render. A terminal smaller than 80x25 shows a message instead until
// it is made large enough. Keys are read from fd() by the TerminalKeyboard.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/screen.h"

struct screen;  // ncurses' own SCREEN

namespace platform {

// A key string from the terminal's terminfo entry with its PC scan code.
struct TerminalKeyString {
  std::string bytes;
  uint8_t scanCode;
};

class Terminal {
 public:
  static constexpr const char* kTooSmallMessage = "Please enlarge the terminal to at least 80x25";

  // Takes the terminal on fd (usually /dev/tty): alternate screen, raw
  // input without echo, no flow control, so that Ctrl-S and Ctrl-Q reach
  // the program. Throws std::runtime_error when it is no usable terminal.
  Terminal(const Screen& screen, int fd);
  ~Terminal();
  Terminal(const Terminal&) = delete;
  Terminal& operator=(const Terminal&) = delete;

  // Brings the terminal up to date with the screen.
  void render();
  // Gives the terminal back as it was; safe to call more than once.
  void restore();

  int fd() const { return fd_; }
  // The terminal's key strings for the extended keys (F-keys with their
  // modifiers, cursor keys), for the key decoder.
  std::vector<TerminalKeyString> keyStrings() const;

 private:
  void setUpColours();
  void drawCells(bool everything);
  void placeCursor();
  void showTooSmall(int rows, int cols);
  int colourPair(uint8_t attr) const;
  bool checkSize(int& rows, int& cols);

  const Screen& screen_;
  int fd_;
  FILE* out_ = nullptr;
  FILE* in_ = nullptr;
  ::screen* term_ = nullptr;
  bool active_ = false;
  bool sixteenColours_ = false;
  bool colours_ = false;
  bool shownValid_ = false;  // shown_ holds what the terminal shows
  std::array<Cell, Screen::kWidth * Screen::kHeight> shown_;
  int cursorMode_ = -1;                            // the last curs_set value
  std::string setCursorStyle_, resetCursorStyle_;  // DECSCUSR, when the terminal has it
  std::string pendingStyle_;                       // written after the next update
};

}  // namespace platform
