// The log-print screen, which asks for the details of the printed log and
// the Cabrillo header, and the PRINTLOG command built on it.
#include "desk/log_print_screen.h"

#include <optional>
#include <string>
#include <string_view>

#include "desk/commands.h"
#include "desk/logger.h"
#include "desk/output_writes.h"
#include "outputs/cabrillo.h"
#include "outputs/printed_log.h"
#include "text/numbers.h"
#include "ui/ui.h"

namespace kalmo {

namespace {

// Reads a line typed at (x, y) of the current window; the cursor stays
// behind the answer.
std::string readLineAt(Logger& logger, int x, int y, size_t maxLen) {
  logger.platform.screen.gotoXY(x, y);
  return logger.ui.readLine(maxLen, false);
}

// Asks at (x, y) until a whole number from low to high is typed; blanks
// cover the previous answer before each try.
int readNumberAt(Logger& logger, int x, int y, int blanks, int low, int high) {
  platform::Screen& screen = logger.platform.screen;
  for (;;) {
    screen.gotoXY(x, y);
    screen.write(std::string(blanks, ' '));
    std::optional<int32_t> value = text::decimalValue(readLineAt(logger, x, y, 4));
    if (value && *value >= low && *value <= high) return *value;
  }
}

void writeLabel(platform::Screen& screen, int x, int y, std::string_view text) {
  screen.gotoXY(x, y);
  screen.write(text);
}

// Shows the overlay choices one after the other, one per key, until Enter
// takes the one shown.
std::string chooseOverlay(Logger& logger) {
  platform::Screen& screen = logger.platform.screen;
  size_t i = 0;
  for (;;) {
    std::string_view shown = kOverlayChoices[i];
    writeLabel(screen, 23, 7, std::string(23, ' '));
    writeLabel(screen, 23, 7, shown);
    uint16_t key = logger.ui.readKeyCode();
    logger.ui.flushKeyboard();
    if (key == ui::key::kEnter) return std::string(shown);
    i = (i + 1) % kOverlayChoices.size();
  }
}

}  // namespace

LogPrintDetails askLogPrintDetails(Logger& logger) {
  platform::Screen& screen = logger.platform.screen;
  LogPrintDetails details;
  logger.ui.openWindow(15, 7, 65, 24, " C O N T E S T   L O G   P R I N T ", 10, 11);
  screen.clrScr();
  screen.setTextColor(15);
  writeLabel(screen, 5, 2, "RIG DESCRIPTION");
  writeLabel(screen, 5, 3, "TX/RX :");
  writeLabel(screen, 31, 3, "POWER :       W");
  writeLabel(screen, 5, 4, "A N T :");
  writeLabel(screen, 5, 5, "OPERATORS :");
  writeLabel(screen, 5, 6, "CLUB :");
  writeLabel(screen, 5, 7, "CATEGORY-OVERLAY:");
  screen.setTextColor(1);
  screen.gotoXY(1, 10);
  screen.writeLn(" This is to certify that in the contest I have");
  screen.writeLn(" have operated my station in accordance to the");
  screen.writeLn(" license resolution, contest rules and");
  screen.writeLn(" ham-spirit principle`s.");

  details.rigDescription = readLineAt(logger, 15, 3, 35);
  details.powerWatts = static_cast<uint16_t>(readNumberAt(logger, 39, 3, 3, 1, 9999));
  details.antennaDescription = readLineAt(logger, 15, 4, 35);
  details.operators = readLineAt(logger, 17, 5, 35);
  details.club = readLineAt(logger, 12, 6, 35);

  screen.setTextColor(7);
  writeLabel(screen, 15, 8, "\x18\x19 to toggle, ENTER to set");
  screen.setTextColor(1);
  details.categoryOverlay = chooseOverlay(logger);

  screen.setTextColor(15);
  writeLabel(screen, 5, 15, "Lines / page   :       (range 30 - 70)");
  details.linesPerPage = static_cast<uint8_t>(readNumberAt(logger, 23, 15, 4, 30, 70));
  logger.ui.closeWindow();
  return details;
}

void printLog(Logger& logger) {
  const LogPrintDetails details = askLogPrintDetails(logger);
  // Each file that could not be written says so on its own line; the other
  // is still written.
  const bool printed = writeOutput(logger, 20, "PRINTLOG", [&] {
    writePrintedLog(logger.platform.files, contestView(logger), details,
                    logger.platform.clock.now());
  });
  int leftOut = 0;
  const bool cabrillo = writeOutput(logger, 21, "CABRILLO", [&] {
    leftOut = writeCabrilloFile(logger.platform.files, contestView(logger), details,
                                logger.cabrilloVersion);
  });
  if (printed) showStatusLine(logger, 20, "Contest log  OK -> " + logger.contestName + ".FIL !");
  if (cabrillo) showStatusLine(logger, 21, "Cabrillo file OK -> " + logger.contestName + ".CBR !");
  if (printed && cabrillo) showStatusLine(logger, 22, "Send both file to organizers - pse!");
  showLeftOutWithoutBand(logger, 23, "Cabrillo", leftOut);
}

}  // namespace kalmo
