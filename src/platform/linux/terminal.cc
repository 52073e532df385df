#include "platform/linux/terminal.h"

#include <curses.h>
#include <sys/ioctl.h>
#include <term.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <stdexcept>

#include "platform/linux/crash_release.h"

namespace platform {

namespace {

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

bool flag(const char* name) {
  return tigetflag(name) > 0;
}

std::string withParameter(const std::string& code, int n) {
  return code.empty() ? code : std::string(tiparm(code.c_str(), n));
}

// The key requests: xterm's modifyOtherKeys (tmux turns on its extended keys
// for it), then the kitty keyboard protocol's query, whose answer the key
// decoder hands over. Level 2: at level 1 xterm as Debian ships it (8-bit
// input) still sends Alt with a letter as the letter's byte plus 128, which
// is also a typed character (Alt-X is "ø"); level 2 sends every key with a
// modifier in its own form, which the decoder reads (Ctrl-letters, and
// AltGr's characters of national layouts, come as "CSI 27 ; m ; k ~" too).
constexpr const char* kAskForKeys = "\x1b[>4;2m\x1b[?u";
// modifyOtherKeys back to the terminal's own setting.
constexpr const char* kKeysBack = "\x1b[>4m";
// The kitty protocol: push "disambiguate" (flag 1), and pop it.
constexpr const char* kKittyKeysOn = "\x1b[>1u";
constexpr const char* kKittyKeysOff = "\x1b[<u";

}  // namespace

Terminal::Terminal(Screen& screen, int fd, const TerminalProfile& profile, BlinkMode blink)
    : screen_(screen), fd_(fd), profile_(profile), frame_(TerminalCodes{}, blink) {
  int status = 0;
  if (setupterm(nullptr, fd, &status) != OK)
    throw std::runtime_error("unknown terminal type (check TERM)");
  try {
    setUp(blink);
  } catch (...) {
    del_curterm(cur_term);  // the destructor does not run for a refused terminal
    throw;
  }
  updateGiveBack();
  write(capability("smcup") + (profile_.keyProtocols ? kAskForKeys : ""));
}

void Terminal::setUp(BlinkMode blink) {
  std::string style = capability("Ss");
  std::string block, underline;
  if (!style.empty()) {
    block = withParameter(style, 1);      // blinking block
    underline = withParameter(style, 3);  // blinking underline
    resetCursorStyle_ = capability("Se");
  } else if (profile_.cursorShapes) {
    block = "\x1b[1 q";
    underline = "\x1b[3 q";
    resetCursorStyle_ = "\x1b[0 q";
  }
  TerminalCodes codes = terminalCodes();
  // The block is the "very visible" cursor where the terminal has one (the
  // Linux console's), the underline the normal one.
  std::string veryVisible = capability("cvvis");
  codes.cursorBlock = veryVisible + block;
  codes.cursorUnderline = (veryVisible.empty() ? "" : codes.cursorShown) + underline;
  frame_ = TerminalFrame(std::move(codes), blink);
  // The terminal's settings change only once nothing can fail any more.
  if (tcgetattr(fd_, &saved_) != 0) throw std::runtime_error("not a terminal");
  termios raw = saved_;
  // No echo, no line editing, no signals from keys, no flow control (so
  // Ctrl-S and Ctrl-Q reach the program), CR as it comes.
  raw.c_iflag &= ~static_cast<tcflag_t>(IXON | IXOFF | ICRNL | INLCR | IGNCR | ISTRIP | BRKINT);
  raw.c_lflag &= ~static_cast<tcflag_t>(ICANON | ECHO | ECHONL | ISIG | IEXTEN);
  raw.c_cflag |= CS8;
  raw.c_cc[VMIN] = 1;
  raw.c_cc[VTIME] = 0;
  if (tcsetattr(fd_, TCSADRAIN, &raw) != 0) throw std::runtime_error("cannot set up the terminal");
  active_ = true;
}

Terminal::~Terminal() {
  restore();
  if (cur_term != nullptr) del_curterm(cur_term);
}

TerminalCodes Terminal::terminalCodes() const {
  TerminalCodes codes;
  // The PC's colour numbers 0..7 as the terminal's (ANSI) colours.
  static constexpr int kAnsiColour[8] = {0, 4, 2, 6, 1, 5, 3, 7};
  std::string setaf = capability("setaf"), setab = capability("setab");
  int colours = tigetnum("colors");
  if (!setaf.empty() && !setab.empty() && colours >= 8) {
    codes.colours =
        colours >= 16 ? TerminalCodes::Colours::kSixteen : TerminalCodes::Colours::kEight;
    for (int c = 0; c < 16; ++c) {
      int ansi = kAnsiColour[c & 7] + (c & 8);
      if (c < 8 || colours >= 16)
        codes.foreground[static_cast<size_t>(c)] = withParameter(setaf, ansi);
      if (c < 8) codes.background[static_cast<size_t>(c)] = withParameter(setab, ansi);
    }
  }
  std::string cup = capability("cup");
  if (cup.empty())
    throw std::runtime_error("the terminal type cannot place the cursor (check TERM)");
  codes.moveTo = [cup](int x, int y) { return std::string(tiparm(cup.c_str(), y - 1, x - 1)); };
  codes.right = [cuf = capability("cuf"), cuf1 = capability("cuf1")](int n) {
    return n == 1 ? cuf1 : withParameter(cuf, n);
  };
  codes.left = capability("cub1");
  codes.clear = capability("clear");
  codes.normal = capability("sgr0");
  codes.bold = capability("bold");
  codes.blink = capability("blink");
  codes.reverse = capability("rev");
  codes.cursorHidden = capability("civis");
  codes.cursorShown = capability("cnorm");
  codes.lastCellScrolls = flag("am") && !flag("xenl");
  codes.marginsOff = capability("rmam");
  codes.marginsOn = capability("smam");
  if (codes.marginsOff.empty() || codes.marginsOn.empty()) codes.marginsOff.clear();
  return codes;
}

void Terminal::write(const std::string& bytes) {
  std::string_view rest = bytes;
  while (!rest.empty()) {
    ssize_t n = ::write(fd_, rest.data(), rest.size());
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return;  // the terminal is gone: the key wait reports it
    rest.remove_prefix(static_cast<size_t>(n));
  }
}

void Terminal::updateGiveBack() {
  giveBack_.clear();
  if (profile_.keyProtocols) giveBack_ += std::string(kittyKeys_ ? kKittyKeysOff : "") + kKeysBack;
  giveBack_ += resetCursorStyle_ + capability("sgr0") + capability("cnorm") + capability("rmcup");
  crash_release::watchTerminal(fd_, saved_, giveBack_);
}

void Terminal::useKittyKeys() {
  if (!active_ || kittyKeys_ || !profile_.keyProtocols) return;
  kittyKeys_ = true;
  updateGiveBack();
  write(kKittyKeysOn);
}

bool Terminal::followSize() {
  int rows = 0, cols = 0;
  winsize ws{};
  if (ioctl(fd_, TIOCGWINSZ, &ws) == 0 && ws.ws_row > 0 && ws.ws_col > 0) {
    rows = ws.ws_row;
    cols = ws.ws_col;
  } else {
    rows = std::max(tigetnum("lines"), 0);
    cols = std::max(tigetnum("cols"), 0);
  }
  if (rows == rows_ && cols == cols_) return false;
  rows_ = rows;
  cols_ = cols;
  const bool fits = rows >= Screen::kHeight && cols >= Screen::kWidth;
  screen_.side().resize(fits ? cols - Screen::kWidth : 0, fits ? rows : 0);
  frame_.resize(cols, rows);
  tooSmallShown_ = false;
  return true;
}

void Terminal::render() {
  if (!active_) return;
  followSize();
  if (rows_ < Screen::kHeight || cols_ < Screen::kWidth) {
    if (!tooSmallShown_) showTooSmall(rows_, cols_);
    tooSmallShown_ = true;
    return;
  }
  const auto& cells = screen_.cells();
  const SideColumn& side = screen_.side();
  bool blinkOn = true;
  if (frame_.emulatesBlinkIn(cells, side)) {
    auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(
        std::chrono::steady_clock::now().time_since_epoch());
    blinkOn = (ms.count() / TerminalFrame::kBlinkHalfPeriodMs) % 2 == 0;
  }
  std::string bytes = frame_.frame(cells, side, cursorViewOf(screen_), blinkOn);
  if (!bytes.empty()) write(bytes);
}

void Terminal::showTooSmall(int rows, int cols) {
  frame_.invalidate();
  std::string message = kTooSmallMessage;
  std::string now = "(now " + std::to_string(cols) + "x" + std::to_string(rows) + ")";
  std::string bytes = capability("sgr0") + capability("clear");
  int y = std::max(0, rows / 2 - 1);
  std::string cup = capability("cup");
  for (const std::string& line : {message, now}) {
    std::string shown = line.substr(0, static_cast<size_t>(std::max(cols, 0)));
    bytes += tiparm(cup.c_str(), y++, std::max(0, (cols - static_cast<int>(shown.size())) / 2));
    bytes += shown;
  }
  bytes += capability("civis");
  write(bytes);
}

void Terminal::restore() {
  if (!active_) return;
  active_ = false;
  write(giveBack_);
  tcsetattr(fd_, TCSADRAIN, &saved_);
  crash_release::forgetTerminal();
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
