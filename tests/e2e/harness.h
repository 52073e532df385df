// End-to-end test harness: a terminal emulator (libvterm) that reads what a
// program draws, and the real binary running on a pseudo-terminal in a
// temporary directory, driven by the bytes a terminal sends for keys.
#pragma once

#include <sys/types.h>
#include <termios.h>

#include <chrono>
#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

struct VTerm;
struct VTermScreen;

namespace e2e {

using namespace std::chrono_literals;

// The screen of a terminal emulator fed with a program's output. Text is
// given back in code page 437, as the programs write it to their Screen.
class VirtualTerminal {
 public:
  VirtualTerminal(int rows, int cols);
  ~VirtualTerminal();
  VirtualTerminal(const VirtualTerminal&) = delete;
  VirtualTerminal& operator=(const VirtualTerminal&) = delete;

  void feed(std::string_view bytes);
  void resize(int rows, int cols);
  // What the emulator answers to queries, to be sent back to the program.
  std::string takeReplies();

  int rows() const { return rows_; }
  int cols() const { return cols_; }
  // Row y (1-based) in code page 437 (a character outside it shows as "?").
  std::string row(int y) const;
  bool contains(std::string_view text) const;
  // The cell's colours as a PC attribute byte (foreground, background,
  // blink), bright colours given either as colours 8..15 or as bold.
  uint8_t cellAttr(int x, int y) const;
  // The whole screen as text lines, for failure messages.
  std::string dump() const;

  int cursorX() const { return cursorX_; }  // 1-based
  int cursorY() const { return cursorY_; }
  bool cursorVisible() const { return cursorVisible_; }
  bool cursorIsBlock() const { return cursorShape_ == 1; }
  // Whether the program has the alternate screen up (it gives it back on exit).
  bool altScreen() const { return altScreen_; }

 private:
  VTerm* vt_;
  VTermScreen* screen_;
  int rows_, cols_;
  int cursorX_ = 1, cursorY_ = 1;
  bool cursorVisible_ = true;
  int cursorShape_ = 1;
  bool altScreen_ = false;
  std::string replies_;
  friend struct VirtualTerminalCallbacks;
};

// The environment of a program under test: a fresh home in the directory,
// a UTF-8 locale, the terminal type, the prefix list of the source tree.
std::map<std::string, std::string> testEnvironment(const std::string& directory);

// A program running on a pseudo-terminal of 80x25 (or the size given),
// killed when the object goes.
class PtyProcess {
 public:
  PtyProcess(const std::string& binary, const std::vector<std::string>& args,
             const std::string& directory, std::map<std::string, std::string> env, int rows = 25,
             int cols = 80);
  ~PtyProcess();
  PtyProcess(const PtyProcess&) = delete;
  PtyProcess& operator=(const PtyProcess&) = delete;

  void sendKeys(std::string_view bytes);
  // Reads the program's output until the screen holds text (code page 437).
  bool waitForText(std::string_view text, std::chrono::milliseconds timeout = 5s);
  // Reads the output for a while, so that the screen settles.
  void settle(std::chrono::milliseconds time = 300ms);
  std::string screenRow(int y) const { return terminal_.row(y); }
  uint8_t cellAttr(int x, int y) const { return terminal_.cellAttr(x, y); }
  const VirtualTerminal& terminal() const { return terminal_; }
  // Every byte the program has written to the terminal so far, and how many.
  const std::string& output() const { return output_; }
  size_t outputBytes() const { return output_.size(); }
  pid_t pid() const { return pid_; }
  void resize(int rows, int cols);
  void signal(int signo);
  // Closes the master side, as a terminal window that is closed does: the
  // program gets SIGHUP and its terminal reads and writes fail.
  void hangUp();
  // The exit code (128 + the signal for a killed program), -1 on timeout.
  int waitExit(std::chrono::milliseconds timeout = 10s);
  // The modes of the program's side of the pseudo-terminal, as the program
  // left them; still there after it has ended.
  termios terminalModes() const;

 private:
  void pump(std::chrono::milliseconds timeout);

  VirtualTerminal terminal_;
  std::string output_;
  int master_ = -1;
  pid_t pid_ = -1;
  int exitCode_ = -1;
};

// The path of a program of the build tree ("kalmo", "runoqsl").
std::string binaryPath(const std::string& program);

}  // namespace e2e
