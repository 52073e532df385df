/*
 * Turns the keyer's settings into nine lines of text and back, and runs the windows that save and
 * load them as .SET files. The lines carry no names, so setupFileText and applySetupText must keep
 * the same order. Loading goes through applySetupText, which judges each line separately: a
 * missing line, or a number that is unreadable or out of range, leaves its setting alone while the
 * others still apply.
 */
#include "lifecycle/setup_file.h"

#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <vector>

#include "desk/commands.h"
#include "desk/entry_screen.h"
#include "desk/header_panel.h"
#include "desk/logger.h"
#include "lifecycle/startup.h"
#include "platform/files.h"
#include "text/file_names.h"
#include "text/numbers.h"

namespace kalmo {

namespace {

constexpr size_t kFlagLength = 14;  // a flag line is read as string[14]
constexpr size_t kOperatorNameLength = 8;
constexpr size_t kListedNameLength = 12;  // a DOS name: 8 + "." + 3
constexpr int kStatusRow = 20;

// Ranges the settings accept from a file; a value outside keeps the setting.
constexpr long long kMaxSpeed = 60;
constexpr long long kMaxUnsigned16 = 65535;
constexpr double kMaxSpaceRatio = 10.0;

std::string_view withoutLeadingBlanks(std::string_view s) {
  const size_t start = s.find_first_not_of(" \t");
  return start == std::string_view::npos ? std::string_view() : s.substr(start);
}

// The decimal integer at the start of a line (after blanks); the rest of the
// line is skipped.
std::optional<long long> leadingInteger(std::string_view line) {
  // from_chars accepts a minus sign but no plus, so a plus is taken off first. "+25 wpm" gives 25;
  // a line without digits, or a number too large for long long, gives nothing.
  std::string_view s = withoutLeadingBlanks(line);
  if (s.starts_with('+')) s.remove_prefix(1);
  long long value = 0;
  const auto [end, error] = std::from_chars(s.data(), s.data() + s.size(), value);
  if (error != std::errc() || end == s.data()) return std::nullopt;
  return value;
}

// The real at the start of a line, in any decimal or exponent form.
std::optional<double> leadingReal(std::string_view line) {
  // strtod needs a terminated string, hence the copy. It also accepts "inf" and "nan", which the
  // finite test turns away together with overflowing values such as 1e999.
  const std::string s(withoutLeadingBlanks(line));
  char* end = nullptr;
  const double value = std::strtod(s.c_str(), &end);
  if (end == s.c_str() || !std::isfinite(value)) return std::nullopt;
  return value;
}

// The lines of a setup file, 1-based; a line past the end is missing.
class SetupLines {
 public:
  explicit SetupLines(std::string_view text) : lines_(platform::files::splitLines(text)) {}

  // Both bounds are inclusive. Checking here, before the callers narrow the value, matters: a
  // speed of 300 cast straight to uint8_t would become 44, whereas now it is refused and the old
  // speed stays.
  std::optional<long long> integer(size_t n, long long low, long long high) const {
    if (n > lines_.size()) return std::nullopt;
    const std::optional<long long> v = leadingInteger(lines_[n - 1]);
    if (!v || *v < low || *v > high) return std::nullopt;
    return v;
  }
  std::optional<double> positiveReal(size_t n, double high) const {
    if (n > lines_.size()) return std::nullopt;
    const std::optional<double> v = leadingReal(lines_[n - 1]);
    if (!v || *v <= 0 || *v > high) return std::nullopt;
    return v;
  }
  // Only a missing line keeps the setting. A line that is there switches it one way or the other:
  // exactly TRUE means on, and anything else, such as "true", "TRUE " or an empty line, means off.
  std::optional<bool> flag(size_t n) const {
    if (n > lines_.size()) return std::nullopt;
    return std::string_view(lines_[n - 1]).substr(0, kFlagLength) == "TRUE";
  }

 private:
  std::vector<std::string> lines_;
};

std::string flagText(bool on) {
  return on ? "TRUE" : "FALSE";
}

// The setup files of the current directory the LOAD SETUP window offers.
std::vector<std::string> listSetupFiles() {
  std::vector<std::string> names;
  for (std::string& name : platform::files::listMatching("*.SET")) {
    // Only DOS-sized names: a longer one could not be shown or chosen.
    if (name.size() > kListedNameLength) continue;
    // Names that are too long were skipped before this point, so they use up none of the
    // kMaxListedSetups places.
    names.push_back(std::move(name));
    if (static_cast<int>(names.size()) == kMaxListedSetups) break;
  }
  return names;
}

}  // namespace

// The second line comes from the contest parameters, not from the keyer. The .PAR file stores the
// same value, so loading a setup also changes what the next save of the parameters writes.
std::string setupFileText(Logger& logger) {
  const KeyerState keyer = logger.keyer.snapshot();
  return platform::files::joinCrlf({
      std::to_string(keyer.cwSpeed),
      std::to_string(logger.params.cwAccelSpeed),
      flagText(keyer.cwAbbrev),
      flagText(keyer.sidetoneOn),
      std::to_string(keyer.cwToneHz),
      text::formatScientific(keyer.dotSpaceRatio),
      std::to_string(keyer.dotDashRatio),
      flagText(keyer.cqLoopOn),
      std::to_string(keyer.cqLoopDelay),
  });
}

void applySetupText(Logger& logger, std::string_view text) {
  const SetupLines lines(text);
  uint8_t speed = 0;
  {
    // The guard lasts to the end of this block. The speed is copied out at its end so that
    // setSpeed runs after the guard is gone.
    Keyer::TicksHeld keyer(logger.keyer);
    if (auto v = lines.integer(1, 1, kMaxSpeed)) keyer->cwSpeed = static_cast<uint8_t>(*v);
    if (auto v = lines.integer(2, 0, kMaxSpeed))
      logger.params.cwAccelSpeed = static_cast<uint8_t>(*v);
    if (auto v = lines.flag(3)) keyer->cwAbbrev = *v;
    if (auto v = lines.flag(4)) keyer->sidetoneOn = *v;
    if (auto v = lines.integer(5, 1, kMaxUnsigned16)) keyer->cwToneHz = static_cast<uint16_t>(*v);
    // Zero is refused and 10 is still accepted; 10.5 leaves the ratio unchanged.
    if (auto v = lines.positiveReal(6, kMaxSpaceRatio)) keyer->dotSpaceRatio = *v;
    if (auto v = lines.integer(7, 1, kMaxUnsigned16))
      keyer->dotDashRatio = static_cast<uint16_t>(*v);
    if (auto v = lines.flag(8)) {
      keyer->cqLoopOn = *v;
      // A loop switched on by a setup waits for F1.
      if (*v) keyer->cqLoopHeld = true;
    }
    // Zero is a valid delay, and the upper bound keeps the cast to int32_t from overflowing.
    if (auto v = lines.integer(9, 0, INT32_MAX)) keyer->cqLoopDelay = static_cast<int32_t>(*v);
    speed = keyer->cwSpeed;
  }
  logger.keyer.setSpeed(speed);
}

void readSetupFile(Logger& logger, std::string_view fileName) {
  applySetupText(logger, platform::files::readAll(fileName));
}

void writeSetupFile(Logger& logger, std::string_view fileName) {
  platform::files::replaceWhole(fileName, setupFileText(logger));
}

// Without a DEFAULT.SET the current settings simply stand.
void loadDefaultSetup(Logger& logger) {
  if (platform::files::exists(kDefaultSetupName)) readSetupFile(logger, kDefaultSetupName);
}

void saveDefaultSetup(Logger& logger) {
  platform::Screen& screen = logger.platform.screen;
  const int x = screen.whereX(), y = screen.whereY();
  writeSetupFile(logger, kDefaultSetupName);
  showStatusLine(logger, kStatusRow, " Start setup saved -> DEFAULT.SET ");
  screen.gotoXY(x, y);
}

void saveOperatorSetup(Logger& logger) {
  platform::Screen& screen = logger.platform.screen;
  logger.ui.openWindow(45, 3, 72, 5, " SAVE SETUP ", 11, 11);
  screen.clrScr();
  screen.write(" OPERATOR : ");
  // Eight characters plus ".SET" make 12, the longest name listSetupFiles offers, so "OPERATOR1"
  // is cut and saved as OPERATOR.SET. A longer name would be written but never listed for loading.
  const std::string name = logger.ui.readLine().substr(0, kOperatorNameLength);
  logger.ui.closeWindow();
  // The window is already closed here, so a refused name leaves nothing on the screen and writes
  // no file.
  if (!text::isValidFileName(name)) return;
  writeSetupFile(logger, name + ".SET");
}

void loadOperatorSetup(Logger& logger) {
  platform::Screen& screen = logger.platform.screen;
  const int x = screen.whereX(), y = screen.whereY();
  const std::vector<std::string> names = listSetupFiles();
  // Nothing has been drawn yet, so there is no window or cursor to restore.
  if (names.empty()) return;
  const int count = static_cast<int>(names.size());

  screen.setTextBackground(0);
  // The frame takes two rows besides the items: three files give rows 2 to 6, with the names on
  // rows 3 to 5.
  logger.ui.openWindow(57, 2, 78, count + 3, " LOAD SETUP ", 14, 12);
  screen.clrScr();
  std::string letters;
  for (int i = 0; i < count; ++i) {
    const char letter = static_cast<char>('A' + i);
    // The letters serve as hot keys in the order of names, so the menu's result is also the index
    // of the chosen file.
    letters.push_back(letter);
    screen.gotoXY(6, i + 1);
    screen.write(std::string(1, letter) + ".  " + text::withoutExtension(names[i]));
  }
  const int choice = logger.ui.chooseFromMenu(4, 1, 24, count, 0, 0x40, letters);
  logger.ui.closeWindow();

  // A result of count or more stands for no file; the settings, setupName and the header panel
  // then stay as they are.
  if (choice < count) {
    const std::string& chosen = names[static_cast<size_t>(choice)];
    readSetupFile(logger, chosen);
    logger.setup.setupName = chosen;
    showHeaderPanel(logger, logger.keyer.keyingPortName(), chosen);
  }
  // Cursor positions count from the corner of the current window, so the log window must be
  // selected before the saved position is used.
  selectLogWindow(logger);
  screen.gotoXY(x, y);
}

}  // namespace kalmo
