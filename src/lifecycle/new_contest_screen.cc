#include "lifecycle/new_contest_screen.h"

#include <string>
#include <string_view>
#include <vector>

#include "desk/logger.h"
#include "desk/parameter_file.h"
#include "outputs/output_text.h"
#include "record/band_mode.h"
#include "text/strings.h"
#include "ui/form_field.h"
#include "ui/ui.h"

namespace kalmo {

namespace {

constexpr uint8_t kMenuBar = 0x40;  // the bar: red background over the line
constexpr int kFieldColumn = 26;
constexpr int kCallWidth = 14;

// A framed menu window with one line per item at column itemColumn; the
// vertical menu runs over them with the hot keys and returns the chosen
// index (the start index on Esc). The window is closed again.
int runMenuWindow(Logger& logger, int x1, int y1, int x2, std::string_view title,
                  const std::vector<std::string>& items, int itemColumn, std::string_view hotKeys,
                  int start) {
  platform::Screen& screen = logger.platform.screen;
  const int lines = static_cast<int>(items.size());
  screen.setTextBackground(0);
  logger.ui.openWindow(x1, y1, x2, y1 + lines + 1, title, 14, 15);
  screen.clrScr();
  for (int i = 0; i < lines; ++i) {
    screen.gotoXY(itemColumn, i + 1);
    screen.write(items[static_cast<size_t>(i)]);
  }
  const int width = screen.window().width();
  const int choice = logger.ui.chooseFromMenuOrKeep(2, 1, width, lines, start, kMenuBar, hotKeys);
  logger.ui.closeWindow();
  return choice;
}

// Writes text where the form shows a chosen value, leaving the cursor behind it.
void showFormValue(platform::Screen& screen, int row, std::string_view text) {
  screen.gotoXY(kFieldColumn, row);
  screen.write(text);
}

void chooseMode(Logger& logger) {
  const int choice =
      runMenuWindow(logger, 55, 5, 70, " M O D E ", {"1. C W", "2. SSB"}, 4, "12", 0);
  logger.desk.currentMode = choice == 0 ? Mode::kCw : Mode::kSsb;
  logger.params.modeText = std::string(modeText(logger.desk.currentMode));
  showFormValue(logger.platform.screen, 7, logger.params.modeText);
}

void chooseLocation(Logger& logger) {
  const int choice =
      runMenuWindow(logger, 45, 4, 63, " LOCATION ", {"1. EUROPE", "2. DX"}, 4, "12", 0);
  logger.params.location = choice == 0 ? Location::kEurope : Location::kDx;
  showFormValue(logger.platform.screen, 9, choice == 0 ? "EUROPE" : "DX");
}

void chooseCategory(Logger& logger) {
  static constexpr std::string_view kCategories[] = {"SINGLE-SINGLE", "MULTI-SINGLE", "SWL",
                                                     "MULTI-MULTI"};
  const int choice =
      runMenuWindow(logger, 50, 5, 73, " CATEGORY ",
                    {"1. SINGLE-OP", "2. MULTI-OP", "3. SWL", "4. MULTI-MULTI"}, 3, "1234", 0);
  logger.params.category = std::string(kCategories[choice]);
  showFormValue(logger.platform.screen, 17, logger.params.category);
}

// The CW PORT menu lists the machine's serial ports, then its parallel
// ports; only a listed port can be chosen. It starts on the second line, or
// on the only one; a machine without ports offers "1. NONE" and keys none.
void chooseKeyingPort(Logger& logger) {
  const platform::PortTable& ports = logger.platform.ports;
  const int comCount = ports.comCount();
  const int lptCount = ports.lptCount();
  std::vector<std::string> items;
  std::string hotKeys;
  for (int i = 1; i <= comCount + lptCount; ++i) {
    const bool serial = i <= comCount;
    const int number = serial ? i : i - comCount;
    items.push_back(std::to_string(i) + (serial ? ". COM" : ". LPT") + std::to_string(number));
    hotKeys += static_cast<char>('0' + i);
  }
  // With a radio configured, keying through it is offered after the ports.
  const bool rig = logger.platform.rig != nullptr;
  if (rig) {
    const int i = comCount + lptCount + 1;
    items.push_back(std::to_string(i) + ". RIG");
    hotKeys += static_cast<char>('0' + i);
  }
  if (items.empty()) {
    items.push_back("1. NONE");
    hotKeys = "1";
  }
  const int start = items.size() >= 2 ? 1 : 0;
  const int s = runMenuWindow(logger, 57, 10, 73, " CW PORT ", items, 4, hotKeys, start) + 1;
  if (s <= comCount) {
    logger.params.keyingPort = static_cast<uint16_t>(ports.comBase(s) + 4);
  } else if (s <= comCount + lptCount) {
    logger.params.keyingPort = static_cast<uint16_t>(ports.lptBase(s - comCount) + 2);
  } else if (rig && s == comCount + lptCount + 1) {
    logger.params.keyingPort = kRigKeyingPort;
  } else {
    logger.params.keyingPort = 0;
  }
}

// Edits the form's field on row; whether anything was typed does not matter
// here.
uint16_t editField(Logger& logger, int row, int width, std::string& text) {
  bool typed = false;
  return ui::editFormField(logger.ui, kFieldColumn, row, width, text, typed);
}

// Edits a field that only Enter or Down leave, or Esc (then false).
bool editRequiredField(Logger& logger, int row, std::string& text) {
  for (;;) {
    const uint16_t exit = editField(logger, row, 35, text);
    if (exit == ui::key::kEsc) return false;
    if (exit == ui::key::kEnter || exit == ui::key::kDown) return true;
  }
}

// The frame, the title and the labels of the screen.
void drawNewContestForm(Logger& logger) {
  platform::Screen& screen = logger.platform.screen;
  screen.setWindow(1, 1, platform::Screen::kWidth, platform::Screen::kHeight);
  screen.setTextBackground(0);
  screen.clrScr();
  logger.ui.drawDoubleBox(1, 1, 79, 21, 1);
  screen.gotoXY(1, 3);
  screen.write("\xCC" + std::string(77, '\xCD') + "\xB9");
  screen.setTextColor(11);
  screen.gotoXY(12, 2);
  screen.write("TARVO (WW users)  ver. " + std::string(kVersionText));
  static constexpr std::string_view kLabels[] = {
      "C  A  L  L      :", "MODE            :", "LOCATION        :", "OPERATOR        :",
      "HOME ADRESS     :", "PORTABLE ADRESS :", "C L A S S       :"};
  screen.setTextColor(15);
  for (int i = 0; i < 7; ++i) {
    screen.gotoXY(5, 5 + 2 * i);
    screen.write(kLabels[i]);
  }
  screen.setTextColor(12);
  screen.gotoXY(5, 20);
  screen.write("FILE NAME  :  " + logger.logFileName + "  &  " + logger.parameterFileName);
}

}  // namespace

void setDefaultCwMessages(Logger& logger) {
  ContestParameters& p = logger.params;
  const std::string& call = p.stationCall;
  const std::string messages[ContestParameters::kMessages] = {"CQ TEST  " + call + "  " + call,
                                                              "%2 %3",
                                                              "TU  " + call,
                                                              call,
                                                              "%1",
                                                              "QRZ ? " + call,
                                                              "RST?",
                                                              "?",
                                                              "SRI QSO B4 ",
                                                              "%1#### %2 %3"};
  for (int i = 1; i <= ContestParameters::kMessages; ++i)
    p.cwMessages[i] = messages[i - 1].substr(0, ContestParameters::kTextWidth);
}

bool newContestScreen(Logger& logger) {
  platform::Screen& screen = logger.platform.screen;
  ContestParameters& p = logger.params;
  for (;;) {
    drawNewContestForm(logger);
    screen.setTextColor(7);
    if (editField(logger, 5, kCallWidth, p.stationCall) == ui::key::kEsc) return false;
    chooseMode(logger);
    chooseLocation(logger);
    if (!editRequiredField(logger, 11, p.operatorName) ||
        !editRequiredField(logger, 13, p.homeAddress) ||
        editField(logger, 15, 35, p.portableAddress) == ui::key::kEsc)
      return false;
    chooseCategory(logger);
    chooseKeyingPort(logger);
    screen.write("          Ctrl/Enter to accept...");
    const uint16_t key = logger.ui.readKeyCode();
    if (key == ui::key::kEsc) return false;
    if (key == ui::key::kCtrlEnter) break;
  }
  setDefaultCwMessages(logger);
  p.operatingTicks = 0;
  p.cwAccelSpeed = 0;
  saveContestParameters(logger);
  return true;
}

}  // namespace kalmo
