#include "desk/commands.h"

#include <algorithm>
#include <charconv>
#include <vector>

#include "contest/prefix_list.h"
#include "desk/clock.h"
#include "desk/entry_screen.h"
#include "desk/header_panel.h"
#include "desk/help_text.h"
#include "desk/hour_chart.h"
#include "desk/keying_port_choice.h"
#include "desk/log_print_screen.h"
#include "desk/logger.h"
#include "desk/navigation.h"
#include "desk/output_writes.h"
#include "desk/session_windows.h"
#include "desk/voice_keys.h"
#include "outputs/adif.h"
#include "outputs/printed_log.h"
#include "outputs/res_file.h"
#include "record/band_mode.h"
#include "text/numbers.h"
#include "text/strings.h"

namespace kalmo {
namespace {

constexpr size_t kCommandLength = 14;
constexpr size_t kStatusTextLength = 35;
constexpr uint8_t kErrorLineAttr = 0x6F;  // white on brown

// The brown line on row 25 of COMn, LPTn and MEM.
void showErrorLine(Logger& logger, int lastColumn, std::string_view text) {
  showMessageLine(logger, 3, lastColumn, 25, text, kErrorLineAttr);
}

std::string_view argument(const std::string& text, size_t from, size_t length) {
  return std::string_view(text).substr(std::min(from, text.size()), length);
}

// ---------------------------------------------------------------------------
// The commands, in the order they are compared.

void quitCommand(Logger& logger, const std::string&) {
  confirmQuit(logger);
}

void hourChartCommand(Logger& logger, const std::string&) {
  showHourChart(logger);
}

// The status line after a conversion of the log into another file.
void showConversionReady(Logger& logger, std::string_view extension) {
  showStatusLine(logger, kStatusRow,
                 "Conversion ready -> " + logger.contestName + std::string(extension) + " !");
}

void adifCommand(Logger& logger, const std::string&) {
  int leftOut = 0;
  if (!writeOutput(logger, kStatusRow, "ADIF", [&] {
        leftOut = writeAdifFile(logger.platform.files, contestView(logger), qsoDateNow(logger));
      }))
    return;
  showConversionReady(logger, ".ADI");
  showLeftOutWithoutBand(logger, kStatusRow + 1, "ADIF", leftOut);
}

void timeCommand(Logger& logger, const std::string&) {
  checkSystemTime(logger);
}

// The prefix list, 18 lines a page: the area in light red, the rest white.
void listCommand(Logger& logger, const std::string&) {
  constexpr int kPageLines = 18;
  constexpr size_t kLineLength = 54;
  platform::Screen& screen = logger.platform.screen;
  logger.ui.openWindow(15, 6, 65, 25, " SCANDINAVIAN PREFIX LIST ", 11, 10);
  screen.clrScr();
  int lines = 0;
  for (const std::string& fileLine : readPrefixListLines(logger.platform.files)) {
    if (fileLine.starts_with('#')) continue;
    // A line is ended before the next one is written, so that the last
    // line of a page does not scroll the first one away.
    if (lines > 0) screen.writeLn();
    const std::string_view line = std::string_view(fileLine).substr(0, kLineLength);
    screen.setTextColor(12);
    screen.write("  ");
    screen.write(line.substr(0, 2));
    screen.setTextColor(15);
    screen.write(line.substr(std::min<size_t>(2, line.size())));
    // Every full page waits for its key, also the last one of the file.
    if (++lines == kPageLines) {
      logger.ui.readKeyCode();
      screen.clrScr();
      lines = 0;
    }
  }
  logger.ui.readKeyCode();
  logger.ui.closeWindow();
}

void cqLoopCommand(Logger& logger, const std::string& text) {
  constexpr int32_t kTicksPerSecond = 18, kDefaultDelay = 60;
  const std::optional<int32_t> seconds = text::decimalValue(argument(text, 4, 2));
  int32_t delay = seconds ? *seconds * kTicksPerSecond : 0;
  if (delay <= 0) delay = kDefaultDelay;
  {
    Keyer::TicksHeld keyer(logger.keyer);
    keyer->cqLoopOn = !keyer->cqLoopOn;
    keyer->cqLoopDelay = delay;
    keyer->cqLoopTicks = delay - 5;
    if (keyer->cqLoopOn) keyer->cqLoopHeld = false;
  }
  if (logger.keyer.snapshot().cqLoopOn) prepareVoiceCq(logger);
  showLoopValue(logger);
}

// Multiplier texts sort by this key: the first letter from J, the second
// letter and the digit.
int multiplierKey(std::string_view mult) {
  auto code = [&](size_t i) { return i < mult.size() ? static_cast<uint8_t>(mult[i]) : 0; };
  return (code(0) - 73) * 1000 + (code(1) - 64) * 10 + (code(2) - 47);
}

// The multipliers worked on the current band, in the band panel, 52 at a
// time.
void multCommand(Logger& logger, const std::string&) {
  constexpr int kFirstKey = 1011, kLastKey = 11140, kPerPause = 52;
  platform::Screen& screen = logger.platform.screen;
  const Band band = logger.desk.currentBand;
  screen.setWindow(1, 20, 60, 25);
  screen.setAttr(0x71);  // blue on light grey
  screen.clrScr();
  screen.gotoXY(20, 1);
  screen.writeLn("MULTIPLIERS WKD (" + std::string(bandText(band)) + "m)");

  const int count = logger.scoring.filledMultSlots(band);
  std::vector<std::pair<int, const std::string*>> listed;
  for (int slot = 0; slot < count; ++slot) {
    const std::string& mult = logger.scoring.workedMults[bandNumber(band)][slot];
    const int key = multiplierKey(mult);
    if (key >= kFirstKey && key <= kLastKey) listed.emplace_back(key, &mult);
  }
  std::stable_sort(listed.begin(), listed.end(),
                   [](const auto& a, const auto& b) { return a.first < b.first; });
  int written = 0;
  for (const auto& [key, mult] : listed) {
    if (written > 0 && written % kPerPause == 0) {
      screen.write(" --> ");
      logger.ui.readKeyCode();
      screen.write(" ");
    }
    screen.write(*mult + " ");
    ++written;
  }
  screen.write("(" + std::to_string(count) + ")");
  logger.ui.flushKeyboard();
  selectLogWindow(logger);
}

// COMn and LPTn: the port number is the fourth character. The old port's
// lines are released first; a number the machine has no port for (a letter,
// or 0) gives the brown error line and leaves the header as it was.
void selectPortCommand(Logger& logger, const std::string& text, platform::PortKind kind) {
  if (text.size() < 4) return;
  const char n = text[3];
  if (selectKeyingPort(logger, kind, n - '0')) {
    showPortValue(logger, text.substr(0, 4));
    return;
  }
  const std::string kindName = kind == platform::PortKind::kSerial ? "COM" : "LPT";
  showErrorLine(logger, 37, "  No " + kindName + n + "on this machine...");
}

void comCommand(Logger& logger, const std::string& text) {
  selectPortCommand(logger, text, platform::PortKind::kSerial);
}

void lptCommand(Logger& logger, const std::string& text) {
  selectPortCommand(logger, text, platform::PortKind::kParallel);
}

// RIG: keying through the radio, as COMn and LPTn key a port.
void rigCommand(Logger& logger, const std::string&) {
  if (selectRigKeying(logger)) {
    showPortValue(logger, "RIG");
    return;
  }
  showErrorLine(logger, 37, "  No RIG on this machine...");
}

void abbrevCommand(Logger& logger, const std::string&) {
  {
    Keyer::TicksHeld keyer(logger.keyer);
    keyer->cwAbbrev = !keyer->cwAbbrev;
  }
  showAbbrevValue(logger);
}

void soundCommand(Logger& logger, const std::string& text) {
  const std::optional<int32_t> hz = text::decimalValue(argument(text, 5, 3));
  {
    Keyer::TicksHeld keyer(logger.keyer);
    keyer->sidetoneOn = !keyer->sidetoneOn;
    if (hz) keyer->cwToneHz = static_cast<uint16_t>(*hz);
  }
  showToneValue(logger);
}

// The accelerated speed of the "+" parts, kept so that the two speeds
// together stay at most 60 WPM.
void accelCommand(Logger& logger, const std::string& text) {
  constexpr int kMaxSpeed = 60;
  const std::optional<int32_t> wpm = text::decimalValue(argument(text, 3, 2));
  {
    // The keyer's ticks read the accelerated speed too.
    Keyer::TicksHeld keyer(logger.keyer);
    uint8_t& accel = logger.params.cwAccelSpeed;
    if (wpm) accel = static_cast<uint8_t>(*wpm);
    if (keyer->cwSpeed + accel > kMaxSpeed)
      accel = static_cast<uint8_t>(kMaxSpeed - keyer->cwSpeed);
  }
  showAccelValue(logger);
}

void helpCommand(Logger& logger, const std::string&) {
  showHelp(logger);
  selectLogWindow(logger);
}

void printLogCommand(Logger& logger, const std::string&) {
  printLog(logger);
}

void resCommand(Logger& logger, const std::string&) {
  if (writeOutput(logger, kStatusRow, "RES",
                  [&] { writeResFile(logger.platform.files, contestView(logger)); }))
    showConversionReady(logger, ".RES");
}

void memCommand(Logger& logger, const std::string&) {
  showErrorLine(logger, 38,
                "  Memory available for " + std::to_string(logger.log.freeSlots()) + " QSO`s");
}

enum class Match { kWholeText, kFirstCharacters };

struct Command {
  std::string_view name;
  Match match;
  void (*run)(Logger&, const std::string& text);
};

constexpr Command kCommands[] = {
    {"QUIT", Match::kWholeText, quitCommand},
    {"QSO/H", Match::kWholeText, hourChartCommand},
    {"ADIF", Match::kWholeText, adifCommand},
    {"TIME", Match::kWholeText, timeCommand},
    {"LIST", Match::kWholeText, listCommand},
    {"CQCQ", Match::kFirstCharacters, cqLoopCommand},
    {"MULT", Match::kWholeText, multCommand},
    {"COM", Match::kFirstCharacters, comCommand},
    {"LPT", Match::kFirstCharacters, lptCommand},
    {"RIG", Match::kWholeText, rigCommand},
    {"ABBREV", Match::kWholeText, abbrevCommand},
    {"SOUND", Match::kFirstCharacters, soundCommand},
    {"QRQ", Match::kFirstCharacters, accelCommand},
    {"HELP", Match::kWholeText, helpCommand},
    {"PRINTLOG", Match::kWholeText, printLogCommand},
    {"LOG/RES", Match::kWholeText, resCommand},
    {"MEM", Match::kWholeText, memCommand},
};

bool matches(const Command& command, std::string_view text) {
  return command.match == Match::kWholeText ? text == command.name : text.starts_with(command.name);
}

// The CALL text as the commands are compared with it.
std::string commandText(std::string_view callText) {
  return text::upperCase(callText).substr(0, kCommandLength);
}

}  // namespace

bool isCommand(std::string_view callText) {
  const std::string text = commandText(callText);
  return std::any_of(std::begin(kCommands), std::end(kCommands),
                     [&](const Command& command) { return matches(command, text); });
}

bool runCommand(Logger& logger, const std::string& callText) {
  const std::string text = commandText(callText);
  bool commandDone = false;
  for (const Command& command : kCommands) {
    if (!matches(command, text)) continue;
    commandDone = true;
    command.run(logger, text);
  }
  return commandDone;
}

platform::Rect showStatusLine(Logger& logger, int row, std::string_view text) {
  const std::string shown = text::upperCase(text.substr(0, kStatusTextLength));
  const platform::Rect cells{14, row, 15 + static_cast<int>(shown.size()), row};
  showMessageLine(logger, cells.x1, cells.x2, row, " " + shown);
  return cells;
}

void showHelp(Logger& logger) {
  constexpr int kViewLines = 23, kLastFirst = kHelpLineCount - kViewLines;
  platform::Screen& screen = logger.platform.screen;
  logger.ui.hideCursor();
  screen.setTextBackground(1);
  logger.ui.openWindow(1, 1, 80, 25, " H E L P ", 11, 12);
  const uint8_t background = screen.attr() & 0x70;
  int first = 0;
  for (;;) {
    screen.clrScr();
    for (int i = 1; i <= kViewLines; ++i) {
      const std::string_view line = kHelpText[first + i - 1];
      const uint8_t colour = line.starts_with(' ') ? 15 : 14;
      screen.writeAt(6, i, line, background | colour);
    }
    const uint16_t key = logger.ui.readKeyCode();
    if (key == ui::key::kEsc) break;
    switch (key) {
      case ui::key::kUp:
        if (first > 0) --first;
        break;
      case ui::key::kDown:
        if (first < kLastFirst) ++first;
        break;
      case ui::key::kPgDn:
        first = first < kLastFirst - kViewLines ? first + kViewLines : kLastFirst;
        break;
      case ui::key::kPgUp:
        first = first > kViewLines ? first - kViewLines : 0;
        break;
      default:
        break;
    }
  }
  logger.ui.closeWindow();
  setInsertModeCursor(logger);
}

}  // namespace kalmo
