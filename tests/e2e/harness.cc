/*
 * Runs a program on a pseudo-terminal and keeps a model of its screen in libvterm for tests to
 * query. Bytes flow through pump(), the sole reader of the master side: it appends them to
 * output_, feeds them to the emulator, and writes the emulator's answers back as if typed.
 * waitForText(), settle() and waitExit() drive pump(), so the screen and output_ stand still
 * between those calls, and a test must wait before it looks at the effect of its keys.
 */
#include "e2e/harness.h"

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vterm.h>

#include <stdexcept>

#include "platform/cp437.h"

namespace e2e {

namespace {

// The PC colour number of a curses colour index (0..7: black, red, green,
// yellow, blue, magenta, cyan, white).
constexpr uint8_t kPcColour[8] = {0, 4, 2, 6, 1, 5, 3, 7};

// Bright colours arrive in two forms that must give one number: index 1 with bold is 4 + 8 = 12,
// and index 9 is kPcColour[1] + 8 = 12 too. Direct RGB colours and indices from 16 up have no PC
// number and take the default.
uint8_t pcColour(const VTermColor& c, bool bold, uint8_t defaultColour) {
  if (!VTERM_COLOR_IS_INDEXED(&c)) return defaultColour;
  uint8_t idx = c.indexed.idx;
  if (idx < 8) return static_cast<uint8_t>(kPcColour[idx] + (bold ? 8 : 0));
  if (idx < 16) return static_cast<uint8_t>(kPcColour[idx - 8] + 8);
  return defaultColour;
}

}  // namespace

// libvterm calls back through plain function pointers, so these are static and get the
// VirtualTerminal as self. Positions come 0-based and are stored 1-based.
struct VirtualTerminalCallbacks {
  static int movecursor(VTermPos pos, VTermPos, int visible, void* self) {
    auto* t = static_cast<VirtualTerminal*>(self);
    t->cursorX_ = pos.col + 1;
    t->cursorY_ = pos.row + 1;
    t->cursorVisible_ = visible != 0;
    return 1;
  }
  static int settermprop(VTermProp prop, VTermValue* value, void* self) {
    auto* t = static_cast<VirtualTerminal*>(self);
    if (prop == VTERM_PROP_CURSORVISIBLE) t->cursorVisible_ = value->boolean;
    if (prop == VTERM_PROP_CURSORSHAPE) t->cursorShape_ = value->number;
    if (prop == VTERM_PROP_ALTSCREEN) t->altScreen_ = value->boolean;
    return 1;
  }
  // Runs inside feed(); the answer is only collected here and leaves through takeReplies().
  static void output(const char* bytes, size_t len, void* self) {
    static_cast<VirtualTerminal*>(self)->replies_.append(bytes, len);
  }
};

VirtualTerminal::VirtualTerminal(int rows, int cols) : rows_(rows), cols_(cols) {
  vt_ = vterm_new(rows, cols);
  vterm_set_utf8(vt_, 1);
  vterm_output_set_callback(vt_, &VirtualTerminalCallbacks::output, this);
  screen_ = vterm_obtain_screen(vt_);
  // libvterm keeps the pointer, not a copy, so the table must outlive the constructor.
  static const VTermScreenCallbacks callbacks = {nullptr,
                                                 nullptr,
                                                 &VirtualTerminalCallbacks::movecursor,
                                                 &VirtualTerminalCallbacks::settermprop,
                                                 nullptr,
                                                 nullptr,
                                                 nullptr,
                                                 nullptr};
  vterm_screen_set_callbacks(screen_, &callbacks, this);
  // Without this libvterm refuses the switch to the alternate screen, and altScreen_ would never
  // turn true.
  vterm_screen_enable_altscreen(screen_, 1);
  vterm_screen_reset(screen_, 1);
}

VirtualTerminal::~VirtualTerminal() {
  vterm_free(vt_);
}

void VirtualTerminal::feed(std::string_view bytes) {
  vterm_input_write(vt_, bytes.data(), bytes.size());
  vterm_screen_flush_damage(screen_);
}

void VirtualTerminal::resize(int rows, int cols) {
  rows_ = rows;
  cols_ = cols;
  vterm_set_size(vt_, rows, cols);
}

// The swap empties replies_, so an answer is handed out once and the program does not get it
// twice.
std::string VirtualTerminal::takeReplies() {
  std::string r;
  r.swap(replies_);
  return r;
}

std::string VirtualTerminal::row(int y) const {
  std::string text;
  for (int x = 0; x < cols_; ++x) {
    VTermScreenCell cell{};
    vterm_screen_get_cell(screen_, VTermPos{y - 1, x}, &cell);
    char32_t c = cell.chars[0] == 0 ? U' ' : static_cast<char32_t>(cell.chars[0]);
    int byte = platform::cp437::fromUnicode(c);
    // The graphics of the control bytes do not map back on their own.
    if (byte < 0)
      for (int b = 1; b < 32 && byte < 0; ++b)
        if (platform::cp437::toUnicode(static_cast<uint8_t>(b)) == c) byte = b;
    // One byte per cell, so screen column x is at offset x - 1 of the returned string.
    text.push_back(static_cast<char>(byte < 0 ? '?' : byte));
  }
  return text;
}

// Looks at one row at a time: text that wraps onto the next row is not found.
bool VirtualTerminal::contains(std::string_view text) const {
  for (int y = 1; y <= rows_; ++y)
    if (row(y).find(text) != std::string::npos) return true;
  return false;
}

uint8_t VirtualTerminal::cellAttr(int x, int y) const {
  VTermScreenCell cell{};
  vterm_screen_get_cell(screen_, VTermPos{y - 1, x - 1}, &cell);
  VTermColor fg = cell.fg, bg = cell.bg;
  // Swapped before the conversion, so bold brightens the colour really shown as foreground.
  if (cell.attrs.reverse) std::swap(fg, bg);
  uint8_t f = pcColour(fg, cell.attrs.bold, 7);
  uint8_t b = pcColour(bg, false, 0) & 7;
  // Bit 7 is blink, which is why the background is cut to 0..7 above. Bright white on green,
  // blinking: 15 | 2 << 4 | 0x80 = 0xAF.
  return static_cast<uint8_t>(f | (b << 4) | (cell.attrs.blink ? 0x80 : 0));
}

std::string VirtualTerminal::dump() const {
  std::string s;
  for (int y = 1; y <= rows_; ++y) s += platform::cp437::toUtf8(row(y)) + "\n";
  return s;
}

std::map<std::string, std::string> testEnvironment(const std::string& directory) {
  return {
      {"HOME", directory},
      {"TERM", "xterm-256color"},
      {"LANG", "C.UTF-8"},
      {"KALMO_DATA_DIR", std::string(KALMO_SOURCE_DIR) + "/data"},
      // The programs under test stay off the machine's sound stack, whose
      // plug-ins differ from one machine to the next (the sidetone has tests
      // and a benchmark of its own).
      {"KALMO_SOUND_DEVICE", "none"},
  };
}

std::string binaryPath(const std::string& program) {
  return std::string(KALMO_BINARY_DIR) + "/src/" + program;
}

PtyProcess::PtyProcess(const std::string& binary, const std::vector<std::string>& args,
                       const std::string& directory, std::map<std::string, std::string> env,
                       int rows, int cols)
    : terminal_(rows, cols) {
  winsize size{};
  size.ws_row = static_cast<unsigned short>(rows);
  size.ws_col = static_cast<unsigned short>(cols);
  std::vector<std::string> argvStrings{binary};
  argvStrings.insert(argvStrings.end(), args.begin(), args.end());
  std::vector<char*> argv;
  // These point into argvStrings, which must not change until execv.
  for (auto& a : argvStrings) argv.push_back(a.data());
  argv.push_back(nullptr);
  pid_ = forkpty(&master_, nullptr, nullptr, &size);
  if (pid_ < 0) throw std::runtime_error("forkpty failed");
  if (pid_ == 0) {
    if (chdir(directory.c_str()) != 0) _exit(126);
    // Cleared before env is applied, so a test can still set one of them itself; other variables
    // are inherited.
    for (const char* v : {"XDG_CONFIG_HOME", "XDG_STATE_HOME", "KALMO_CONFIG"}) unsetenv(v);
    for (const auto& [name, value] : env) setenv(name.c_str(), value.c_str(), 1);
    execv(binary.c_str(), argv.data());
    // Reached only if execv fails. _exit skips the exit handlers and stdio buffers copied from the
    // test process; the code shows up in waitExit().
    _exit(127);
  }
  // pump() reads until nothing is left, which would block on a blocking descriptor.
  fcntl(master_, F_SETFL, fcntl(master_, F_GETFL) | O_NONBLOCK);
}

PtyProcess::~PtyProcess() {
  // A set exitCode_ means the child was already reaped and its pid may belong to another process.
  if (exitCode_ < 0 && pid_ > 0) {
    kill(pid_, SIGKILL);
    waitpid(pid_, nullptr, 0);
  }
  if (master_ >= 0) close(master_);
}

void PtyProcess::pump(std::chrono::milliseconds timeout) {
  pollfd p{master_, POLLIN, 0};
  // After hangUp() the descriptor is -1, which poll ignores: the call then just sleeps for the
  // timeout.
  if (poll(&p, 1, static_cast<int>(timeout.count())) <= 0) return;
  char buffer[65536];
  for (;;) {
    ssize_t n = read(master_, buffer, sizeof buffer);
    if (n <= 0) break;
    output_.append(buffer, static_cast<size_t>(n));
    terminal_.feed(std::string_view(buffer, static_cast<size_t>(n)));
  }
  std::string replies = terminal_.takeReplies();
  if (!replies.empty()) sendKeys(replies);
}

void PtyProcess::sendKeys(std::string_view bytes) {
  while (!bytes.empty()) {
    ssize_t n = write(master_, bytes.data(), bytes.size());
    // Other errors, such as a closed master, drop the remaining bytes without a report.
    if (n < 0 && errno != EAGAIN && errno != EINTR) return;
    if (n > 0) bytes.remove_prefix(static_cast<size_t>(n));
  }
}

bool PtyProcess::waitForText(std::string_view text, std::chrono::milliseconds timeout) {
  auto deadline = std::chrono::steady_clock::now() + timeout;
  // The screen is checked before any read, so text left from an earlier step matches at once.
  while (!terminal_.contains(text)) {
    if (std::chrono::steady_clock::now() >= deadline) return false;
    pump(20ms);
  }
  return true;
}

void PtyProcess::settle(std::chrono::milliseconds time) {
  auto deadline = std::chrono::steady_clock::now() + time;
  while (std::chrono::steady_clock::now() < deadline) pump(20ms);
}

void PtyProcess::resize(int rows, int cols) {
  winsize size{};
  size.ws_row = static_cast<unsigned short>(rows);
  size.ws_col = static_cast<unsigned short>(cols);
  terminal_.resize(rows, cols);
  ioctl(master_, TIOCSWINSZ, &size);
}

void PtyProcess::signal(int signo) {
  kill(pid_, signo);
}

void PtyProcess::hangUp() {
  if (master_ >= 0) close(master_);
  // Keeps the destructor from closing the descriptor a second time.
  master_ = -1;
}

int PtyProcess::waitExit(std::chrono::milliseconds timeout) {
  // A child can be reaped only once, so later calls answer from the stored code.
  if (exitCode_ >= 0) return exitCode_;
  auto deadline = std::chrono::steady_clock::now() + timeout;
  while (std::chrono::steady_clock::now() < deadline) {
    // Reading goes on while waiting, since a program blocked on a full terminal buffer could not
    // end.
    pump(20ms);
    int status = 0;
    if (waitpid(pid_, &status, WNOHANG) == pid_) {
      pump(50ms);  // the last words on the terminal
      // A program killed by SIGINT (2) and one that exits with 130 itself both give 130.
      exitCode_ = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
      return exitCode_;
    }
  }
  return -1;
}

termios PtyProcess::terminalModes() const {
  termios modes{};
  if (master_ < 0 || tcgetattr(master_, &modes) != 0)
    throw std::runtime_error("the pseudo-terminal's modes cannot be read");
  return modes;
}

}  // namespace e2e
