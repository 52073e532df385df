// The terminal renderer on a pseudo-terminal, read back through libvterm.
#include "platform/linux/terminal.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <pty.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <clocale>
#include <cstdlib>
#include <future>
#include <memory>
#include <set>

#include "e2e/harness.h"
#include "platform/config.h"

namespace {

using platform::Screen;

// A Terminal on a pseudo-terminal whose output feeds an emulator.
class PtyTerminal : public testing::Test {
 protected:
  void open(const char* term, platform::BlinkMode blink = platform::BlinkMode::kTerminal) {
    setenv("TERM", term, 1);
    setlocale(LC_ALL, "C.UTF-8");
    winsize size{};
    size.ws_row = 25;
    size.ws_col = 80;
    ASSERT_EQ(openpty(&master_, &slave_, nullptr, nullptr, &size), 0);
    fcntl(master_, F_SETFL, fcntl(master_, F_GETFL) | O_NONBLOCK);
    terminal_ = std::make_unique<platform::Terminal>(screen_, slave_,
                                                     platform::terminalProfile(term, false), blink);
  }
  void TearDown() override {
    terminal_.reset();
    close(slave_);
    close(master_);
  }

  // What the terminal got since the last call, fed to the emulator too;
  // read while a render runs, as a terminal reads (a large frame does not
  // fit in the pseudo-terminal's buffer).
  std::string output(const std::future<void>* rendering = nullptr) {
    std::string bytes;
    char buffer[65536];
    auto busy = [&] {
      return rendering != nullptr &&
             rendering->wait_for(std::chrono::seconds(0)) != std::future_status::ready;
    };
    for (;;) {
      bool more = poll(std::array<pollfd, 1>{{{master_, POLLIN, 0}}}.data(), 1, 50) > 0;
      if (!more && !busy()) break;
      if (!more) continue;
      ssize_t n = read(master_, buffer, sizeof buffer);
      if (n <= 0) break;
      bytes.append(buffer, static_cast<size_t>(n));
    }
    vt_.feed(bytes);
    return bytes;
  }
  // Renders and feeds the emulator with what came out; returns its size.
  size_t render() {
    std::future<void> rendering = std::async(std::launch::async, [this] { terminal_->render(); });
    size_t size = output(&rendering).size();
    rendering.get();
    return size;
  }

  void resize(int rows, int cols) {
    winsize size{};
    size.ws_row = static_cast<unsigned short>(rows);
    size.ws_col = static_cast<unsigned short>(cols);
    ioctl(master_, TIOCSWINSZ, &size);
    vt_.resize(rows, cols);
  }

  Screen screen_;
  e2e::VirtualTerminal vt_{25, 80};
  int master_ = -1, slave_ = -1;
  std::unique_ptr<platform::Terminal> terminal_;
};

class TerminalOnPty : public PtyTerminal, public testing::WithParamInterface<const char*> {
 protected:
  void SetUp() override { open(GetParam()); }
};

TEST_P(TerminalOnPty, ShowsCodePage437InThePcColours) {
  struct Sample {
    int x, y;
    uint8_t ch, attr;
  };
  const Sample samples[] = {{1, 1, 'A', 0x07},    {2, 1, 0xC9, 0x1F}, {3, 1, 0x01, 0x4E},
                            {4, 1, 'B', 0x8B},    {5, 1, 'C', 0x70},  {6, 1, 0xCD, 0x5A},
                            {7, 1, 0x84, 0x0C},   {1, 25, 'Y', 0x2F}, {80, 25, 'Z', 0x2F},
                            {40, 12, 0xDB, 0x6E}, {8, 1, 'W', 0x77},  {9, 1, 'K', 0x0F},
                            {10, 1, 'L', 0x70}};
  for (const Sample& s : samples) screen_.setCell(s.x, s.y, {s.ch, s.attr});
  render();
  for (const Sample& s : samples) {
    EXPECT_EQ(static_cast<uint8_t>(vt_.row(s.y)[static_cast<size_t>(s.x - 1)]), s.ch)
        << s.x << "," << s.y;
    EXPECT_EQ(vt_.cellAttr(s.x, s.y), s.attr) << s.x << "," << s.y;
  }
  EXPECT_EQ(vt_.cellAttr(10, 10), 0x07);
}

TEST_P(TerminalOnPty, ShowsEveryAttributeInItsColours) {
  // All 16 foregrounds on all 8 backgrounds, with and without blink; bright
  // foregrounds come as bold on the eight-colour terminals.
  for (int a = 0; a < 256; ++a)
    screen_.setCell(a % 16 * 2 + 1, a / 16 + 1, {'X', static_cast<uint8_t>(a)});
  render();
  for (int a = 0; a < 256; ++a) EXPECT_EQ(vt_.cellAttr(a % 16 * 2 + 1, a / 16 + 1), a) << a;
}

TEST_P(TerminalOnPty, SendsOnlyTheCellsThatChanged) {
  for (int y = 1; y <= 24; ++y)
    for (int x = 1; x <= 80; ++x)
      screen_.setCell(x, y, {static_cast<uint8_t>('a' + (x + y) % 26), 0x1E});
  size_t first = render();
  screen_.setCell(40, 10, {'Q', 0x4F});
  size_t second = render();
  EXPECT_EQ(vt_.row(10)[39], 'Q');
  EXPECT_EQ(vt_.cellAttr(40, 10), 0x4F);
  EXPECT_GT(first, 1920u);
  EXPECT_LT(second, 80u);   // a cursor move, a colour and one character
  EXPECT_EQ(render(), 0u);  // nothing changed, nothing sent
}

TEST_P(TerminalOnPty, PutsTheCursorWithItsShape) {
  screen_.setWindow(10, 5, 50, 10);
  screen_.gotoXY(3, 2);
  render();
  EXPECT_EQ(vt_.cursorX(), 12);
  EXPECT_EQ(vt_.cursorY(), 6);
  EXPECT_TRUE(vt_.cursorVisible());

  // The shape goes by the cursor style sequence of the terminal, where its
  // entry has one (the console and screen size the cursor their own way).
  // rxvt-unicode's entry has no such sequence, but the terminal takes it.
  bool styled = std::string_view(GetParam()) != "linux" &&
                std::string_view(GetParam()) != "screen" &&
                std::string_view(GetParam()) != "alacritty";
  screen_.setCursorShape({0, 31});  // the insert mode's block
  render();
  EXPECT_TRUE(vt_.cursorVisible());
  if (styled) EXPECT_TRUE(vt_.cursorIsBlock());
  screen_.setCursorShape({30, 31});
  render();
  EXPECT_TRUE(vt_.cursorVisible());
  if (styled) EXPECT_FALSE(vt_.cursorIsBlock());
  screen_.setCursorShape({0x20, 0x20});
  render();
  EXPECT_FALSE(vt_.cursorVisible());
}

TEST_P(TerminalOnPty, ATooSmallTerminalGetsAMessageUntilItIsResized) {
  screen_.writeAt(1, 1, "SM5ABC", 0x1F);
  render();
  resize(20, 70);
  render();
  EXPECT_TRUE(vt_.contains(platform::Terminal::kTooSmallMessage)) << vt_.dump();
  EXPECT_FALSE(vt_.contains("SM5ABC"));
  resize(25, 80);
  render();
  EXPECT_FALSE(vt_.contains(platform::Terminal::kTooSmallMessage)) << vt_.dump();
  EXPECT_EQ(vt_.row(1).substr(0, 6), "SM5ABC");
  EXPECT_EQ(vt_.cellAttr(1, 1), 0x1F);
}

TEST_P(TerminalOnPty, ALargerTerminalShowsTheScreenAtTheTopLeft) {
  resize(30, 100);
  screen_.setCell(80, 25, {'E', 0x07});
  render();
  EXPECT_EQ(vt_.row(25)[79], 'E');
  EXPECT_EQ(vt_.row(25)[80], ' ');
}

TEST_P(TerminalOnPty, AWiderTerminalShowsTheSideColumnAndANarrowerOneDropsIt) {
  platform::SideColumn& side = screen_.side();
  resize(30, 120);
  EXPECT_TRUE(terminal_->followSize());
  EXPECT_FALSE(terminal_->followSize());  // the same size again
  EXPECT_EQ(side.width(), 40);
  EXPECT_EQ(side.height(), 30);
  side.writeAt(1, 1, "SM5ABC", 0x1F);
  side.writeAt(3, 30, "OH2BH", 0x0C);
  screen_.setCell(80, 25, {'E', 0x4E});
  render();
  EXPECT_EQ(vt_.row(1).substr(80, 6), "SM5ABC");
  EXPECT_EQ(vt_.cellAttr(81, 1), 0x1F);
  EXPECT_EQ(vt_.row(30).substr(82, 5), "OH2BH") << vt_.dump();
  EXPECT_EQ(vt_.cellAttr(83, 30), 0x0C);
  EXPECT_EQ(vt_.row(25)[79], 'E');
  EXPECT_EQ(vt_.cellAttr(80, 25), 0x4E);
  // 80x25: the column goes, the screen stays.
  resize(25, 80);
  render();
  EXPECT_EQ(side.width(), 0);
  EXPECT_FALSE(vt_.contains("SM5ABC")) << vt_.dump();
  EXPECT_EQ(vt_.row(25)[79], 'E');
  // However wide the terminal, the column is bounded.
  resize(25, 300);
  render();
  EXPECT_EQ(side.width(), platform::SideColumn::kMaxWidth);
  EXPECT_EQ(vt_.row(25)[79], 'E');
}

TEST_P(TerminalOnPty, RestoreGivesTheTerminalBackOnceAndNothingIsDrawnAfterIt) {
  render();
  terminal_->restore();
  EXPECT_FALSE(output().empty());  // the terminal's own state written back
  terminal_->restore();
  EXPECT_EQ(output(), "");
  screen_.writeAt(1, 1, "SM5ABC", 0x1F);
  EXPECT_EQ(render(), 0u);
  EXPECT_FALSE(vt_.contains("SM5ABC"));
}

INSTANTIATE_TEST_SUITE_P(Terminals, TerminalOnPty,
                         testing::Values("xterm-256color", "tmux-256color", "xterm", "linux",
                                         "screen", "rxvt-unicode-256color", "alacritty"));

TEST_F(PtyTerminal, AFrameIsOneWriteWithNoAttributeItDoesNotNeed) {
  open("xterm-256color");
  for (int y = 1; y <= 25; ++y)
    for (int x = 1; x <= 80; ++x) screen_.setCell(x, y, {' ', 0x2F});
  screen_.gotoXY(14, 10);
  render();
  // A letter typed where the cursor is: the letter, nothing else.
  screen_.setCell(14, 10, {'S', 0x2F});
  screen_.gotoXY(15, 10);
  terminal_->render();
  EXPECT_EQ(output(), "S");
  // Backspace: the blank and the cursor one cell back.
  screen_.setCell(14, 10, {' ', 0x2F});
  screen_.gotoXY(14, 10);
  terminal_->render();
  EXPECT_EQ(output(), "\b \b");
  // A cell further on the line in another colour: a short move and the colour.
  screen_.setCell(20, 10, {'7', 0x4F});
  terminal_->render();
  std::string bytes = output();
  EXPECT_LE(bytes.size(), 20u) << testing::PrintToString(bytes);
  EXPECT_EQ(vt_.cellAttr(20, 10), 0x4F);
  EXPECT_EQ(vt_.cursorX(), 14);
}

TEST_F(PtyTerminal, AsksForUnambiguousKeysAndGivesThemBack) {
  open("xterm-256color");
  std::string start = output();
  EXPECT_NE(start.find("\e[>4;2m"), std::string::npos) << testing::PrintToString(start);
  EXPECT_NE(start.find("\e[?u"), std::string::npos);
  terminal_->useKittyKeys();  // the terminal answered the query
  EXPECT_EQ(output(), "\e[>1u");
  terminal_->restore();
  std::string end = output();
  size_t pop = end.find("\e[<u"), back = end.find("\e[>4m");
  EXPECT_NE(pop, std::string::npos) << testing::PrintToString(end);
  EXPECT_NE(back, std::string::npos);
  EXPECT_FALSE(vt_.altScreen());
}

TEST_F(PtyTerminal, AsksNothingOfTheLinuxConsoleNorRxvt) {
  for (const char* term : {"linux", "rxvt-unicode-256color"}) {
    open(term);
    terminal_->useKittyKeys();
    terminal_->restore();
    std::string bytes = output();
    EXPECT_EQ(bytes.find("\e[>"), std::string::npos) << term << testing::PrintToString(bytes);
    EXPECT_EQ(bytes.find("\e[?u"), std::string::npos) << term;
    TearDown();
  }
}

TEST_F(PtyTerminal, EmulatedBlinkSendsOnlyTheBlinkingCells) {
  open("xterm-256color", platform::BlinkMode::kEmulate);
  screen_.writeAt(20, 5, "SM", 0x8F);  // a new multiplier: blink plus white
  screen_.writeAt(1, 1, "STEADY", 0x07);
  render();
  std::set<char> shown;
  size_t largest = 0;
  // Two periods of about 0.53 s: both halves show.
  for (int i = 0; i < 25; ++i) {
    terminal_->render();
    largest = std::max(largest, output().size());
    shown.insert(vt_.row(5)[19]);
    EXPECT_EQ(vt_.row(1).substr(0, 6), "STEADY");
    EXPECT_EQ(vt_.cellAttr(20, 5), 0x0F);  // no blink attribute: kalmo blinks it
    usleep(50000);
  }
  EXPECT_EQ(shown, (std::set<char>{' ', 'S'}));
  EXPECT_LT(largest, 30u);  // two cells and the moves
}

TEST_F(PtyTerminal, BlinkOffShowsTheCellsSteady) {
  open("xterm-256color", platform::BlinkMode::kOff);
  screen_.writeAt(20, 5, "SM", 0x8F);
  render();
  EXPECT_EQ(vt_.cellAttr(20, 5), 0x0F);
  EXPECT_EQ(vt_.row(5).substr(19, 2), "SM");
}

TEST(TerminalProfile, KnowsTheTerminalsByTheirType) {
  using platform::BlinkMode;
  struct ProfileCase {
    const char* term;
    bool tmux;
    bool keyProtocols, cursorShapes, rxvtKeys;
    BlinkMode blink;
  };
  for (const ProfileCase& c : std::vector<ProfileCase>{
           {"xterm-256color", false, true, false, false, BlinkMode::kTerminal},
           {"xterm-256color", true, true, false, false, BlinkMode::kTerminal},
           {"tmux-256color", false, true, false, false, BlinkMode::kTerminal},
           {"screen", false, true, false, false, BlinkMode::kTerminal},
           {"xterm-kitty", false, true, true, false, BlinkMode::kEmulate},
           {"alacritty", false, true, false, false, BlinkMode::kEmulate},
           {"foot", false, true, false, false, BlinkMode::kTerminal},
           {"rxvt-unicode-256color", false, false, true, true, BlinkMode::kEmulate},
           {"rxvt", false, false, false, true, BlinkMode::kEmulate},
           {"linux", false, false, false, false, BlinkMode::kTerminal},
           {"vt100", false, false, false, false, BlinkMode::kTerminal},
       }) {
    platform::TerminalProfile p = platform::terminalProfile(c.term, c.tmux);
    EXPECT_EQ(p.keyProtocols, c.keyProtocols) << c.term;
    EXPECT_EQ(p.cursorShapes, c.cursorShapes) << c.term;
    EXPECT_EQ(p.rxvtKeys, c.rxvtKeys) << c.term;
    EXPECT_EQ(platform::blinkMode(p, std::nullopt), c.blink) << c.term;
  }
  auto xterm = platform::terminalProfile("xterm", false);
  EXPECT_EQ(platform::blinkMode(xterm, "emulate"), BlinkMode::kEmulate);
  EXPECT_EQ(platform::blinkMode(xterm, "off"), BlinkMode::kOff);
  EXPECT_EQ(platform::blinkMode(platform::terminalProfile("xterm-kitty", false), "terminal"),
            BlinkMode::kTerminal);
  EXPECT_THROW(platform::blinkMode(xterm, "fast"), platform::ConfigError);
}

}  // namespace

namespace {

// A terminal type that cannot place the cursor is refused before the
// terminal's settings are touched.
TEST(TerminalSetUp, ATypeWithoutCursorAddressingLeavesTheTerminalAsItWas) {
  setenv("TERM", "dumb", 1);
  int master = -1, slave = -1;
  ASSERT_EQ(openpty(&master, &slave, nullptr, nullptr, nullptr), 0);
  termios before{};
  tcgetattr(slave, &before);
  platform::Screen screen;
  EXPECT_THROW(platform::Terminal(screen, slave, platform::terminalProfile("dumb", false),
                                  platform::BlinkMode::kTerminal),
               std::runtime_error);
  termios after{};
  tcgetattr(slave, &after);
  EXPECT_EQ(after.c_lflag, before.c_lflag);
  EXPECT_EQ(after.c_iflag, before.c_iflag);
  close(slave);
  close(master);
}

}  // namespace
