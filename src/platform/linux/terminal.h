// Shows the Screen on the terminal with the strings of its terminfo entry
// (ncursesw's terminfo layer): code page 437 as Unicode, 16 foreground and 8
// background colours, blink (the terminal's or drawn by the renderer), the
// cursor at the screen's cursor with its shape, and only the cells that
// changed since the last render, each frame in one write(). ncurses' own
// screen update is not used: it writes a frame in many pieces (one per
// cursor jump) and resets the attributes at the end of each, which costs a
// slow line more than the frame itself.
//
// It asks the terminal for unambiguous keys: xterm's modifyOtherKeys at
// level 2 (Ctrl-Enter, Alt with a letter as its own sequence, tmux's
// extended keys too), and the kitty keyboard protocol's disambiguation
// where the terminal answers its query. A terminal smaller than 80x25
// shows a message instead until it is made large enough; on a larger one
// the screen stays at the top left, and the screen's side column gets the
// room to its right. Keys are read
// from fd() by the TerminalKeyboard. Every way out gives the terminal back
// as it was; a fault's handler does it too (crash_release.h).
#pragma once

#include <termios.h>

#include <cstdint>
#include <string>
#include <vector>

#include "platform/screen.h"
#include "platform/terminal_frame.h"
#include "platform/terminal_profile.h"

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
  // the program, the key requests. Throws std::runtime_error when it is no
  // usable terminal.
  Terminal(Screen& screen, int fd, const TerminalProfile& profile, BlinkMode blink);
  ~Terminal();
  Terminal(const Terminal&) = delete;
  Terminal& operator=(const Terminal&) = delete;

  // Finds the terminal's size (TIOCGWINSZ); when it changed, sizes the
  // screen's side column to the room beside the 80x25 screen and has the
  // next render draw everything. Returns whether it changed.
  bool followSize();
  // Brings the terminal up to date with the screen.
  void render();
  // Gives the terminal back as it was; safe to call more than once.
  void restore();

  // The terminal answered the kitty keyboard protocol's query: its keys
  // are asked for in the protocol's disambiguated form from now on.
  void useKittyKeys();

  int fd() const { return fd_; }
  const TerminalProfile& profile() const { return profile_; }
  // The terminal's key strings for the extended keys (F-keys with their
  // modifiers, cursor keys), for the key decoder.
  std::vector<TerminalKeyString> keyStrings() const;

 private:
  // The frame's strings and the tty in raw mode; throws, touching nothing,
  // when the terminal type cannot do what the screen needs.
  void setUp(BlinkMode blink);
  TerminalCodes terminalCodes() const;
  void showTooSmall(int rows, int cols);
  void write(const std::string& bytes);
  // The bytes that give the terminal back, kept up to date for a fault's
  // handler too.
  void updateGiveBack();

  Screen& screen_;
  int fd_;
  TerminalProfile profile_;
  termios saved_{};
  bool active_ = false;
  int rows_ = 0, cols_ = 0;
  bool tooSmallShown_ = false;
  bool kittyKeys_ = false;
  std::string resetCursorStyle_;
  std::string giveBack_;
  TerminalFrame frame_;
};

}  // namespace platform
