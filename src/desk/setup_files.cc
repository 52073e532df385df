/*
 * Moves the keyer's settings between memory and .SET files in the current directory. Both save
 * keys go through writeSetupFile, while the start-up and the load key share readSetupFile. A load
 * from the list also changes the setup name in the header panel; the saves leave it alone.
 */
#include "desk/setup_files.h"

#include <vector>

#include "desk/commands.h"
#include "desk/entry_screen.h"
#include "desk/header_panel.h"
#include "desk/logger.h"
#include "keyer/setup_text.h"
#include "platform/files.h"
#include "text/file_names.h"

namespace kalmo {

namespace {

constexpr size_t kOperatorNameLength = 8;
constexpr size_t kListedNameLength = 12;  // a DOS name: 8 + "." + 3

// The setup files of the current directory the LOAD SETUP window offers.
std::vector<std::string> listSetupFiles(platform::Files& files) {
  std::vector<std::string> names;
  for (std::string& name : platform::files::listMatching(files, "*.SET")) {
    // Only DOS-sized names: a longer one could not be shown or chosen.
    if (name.size() > kListedNameLength) continue;
    names.push_back(std::move(name));
    // Skipped names do not count towards the limit, which keeps the menu letters within A to T.
    if (static_cast<int>(names.size()) == kMaxListedSetups) break;
  }
  return names;
}

}  // namespace

void readSetupFile(Logger& logger, std::string_view fileName) {
  applySetupText(logger.keyer, logger.params.cwAccelSpeed,
                 platform::files::readAll(logger.platform.files, fileName));
}

void writeSetupFile(Logger& logger, std::string_view fileName) {
  platform::files::replaceWhole(logger.platform.files, fileName, setupFileText(logger));
}

std::string setupFileText(Logger& logger) {
  // The hold lasts until the text is complete, as held is destroyed after the return value is
  // built.
  Keyer::TicksHeld held(logger.keyer);  // the accelerated speed with the rest
  return setupFileText(*held, logger.params.cwAccelSpeed);
}

void loadDefaultSetup(Logger& logger) {
  // Without the file the keyer keeps the settings it has; reading a missing one would end the
  // program.
  if (platform::files::exists(logger.platform.files, kDefaultSetupName))
    readSetupFile(logger, kDefaultSetupName);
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
  // Eight characters plus ".SET" make 12, the longest name listSetupFiles accepts: MONTGOMERY is
  // saved as MONTGOME.SET and can be listed again.
  const std::string name = logger.ui.readLine().substr(0, kOperatorNameLength);
  logger.ui.closeWindow();
  if (!text::isValidFileName(name)) return;
  writeSetupFile(logger, name + ".SET");
}

void loadOperatorSetup(Logger& logger) {
  platform::Screen& screen = logger.platform.screen;
  const int x = screen.whereX(), y = screen.whereY();
  const std::vector<std::string> names = listSetupFiles(logger.platform.files);
  // With nothing to offer, it leaves before any colour, window or cursor has changed.
  if (names.empty()) return;
  const int count = static_cast<int>(names.size());

  screen.setTextBackground(0);
  // The height follows the list: 3 files give rows 2 to 6, the frame taking two and the names
  // three.
  logger.ui.openWindow(57, 2, 78, count + 3, " LOAD SETUP ", 14, 12);
  screen.clrScr();
  std::string letters;
  for (int i = 0; i < count; ++i) {
    const char letter = static_cast<char>('A' + i);
    letters.push_back(letter);
    screen.gotoXY(6, i + 1);
    screen.write(std::string(1, letter) + ".  " + text::withoutExtension(names[i]));
  }
  const int choice = logger.ui.chooseFromMenu(4, 1, 24, count, 0, 0x40, letters);
  logger.ui.closeWindow();

  // The choice is an index into names, in the order of the letters; one equal to count or above
  // loads nothing.
  if (choice < count) {
    const std::string& chosen = names[static_cast<size_t>(choice)];
    readSetupFile(logger, chosen);
    logger.setup.setupName = chosen;
    showHeaderPanel(logger, logger.keyer.keyingPortName(), chosen);
  }
  // The saved cursor position belongs to the log window, so that window is selected before the
  // cursor goes back.
  selectLogWindow(logger);
  screen.gotoXY(x, y);
}

}  // namespace kalmo
