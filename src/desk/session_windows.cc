/*
 * Greets the operator and handles the quit. On a yes, the dialogue runs shutdown, which starts
 * with emergencyRelease so that the keyer has stopped before the screen is reset and the files are
 * written. On a no, it goes back to the log window and an empty call field.
 */
#include "desk/session_windows.h"

#include "desk/entry_screen.h"
#include "desk/log_file.h"
#include "desk/logger.h"
#include "desk/parameter_file.h"
#include "ui/ui.h"

namespace kalmo {

void showGreeting(Logger& logger) {
  logger.ui.openWindow(15, 22, 50, 24, " NICE TO MEET YOU ", 11, 12);
  logger.platform.screen.write(" Good luck in the ctest (ZEBRO)");
  logger.platform.clock.delayMs(1000);
  logger.ui.closeWindow();
}

bool confirmQuit(Logger& logger) {
  platform::Screen& screen = logger.platform.screen;
  logger.ui.openWindow(18, 22, 45, 24, " QUIT ", 12, 14);
  screen.clrScr();
  screen.gotoXY(2, 1);
  screen.write("  Are you sure ?  (Y/N) ");
  screen.gotoXY(21, 1);
  const uint16_t key = logger.ui.readKeyCode();
  logger.ui.closeWindow();
  if (key == 'Y' || key == 'y' || key == ui::key::kEnter) {
    shutdown(logger);
    logger.desk.quitConfirmed = true;  // the entry cycle ends
    return true;
  }
  // Any other key, Esc included, means no. The log window is selected first, because the column
  // and row below count from its corner.
  selectLogWindow(logger);
  screen.fillAt(log_column::kCall, logger.desk.logRow, 14, ' ', screen.attr());
  screen.gotoXY(log_column::kCall, logger.desk.logRow);
  return false;
}

void emergencyRelease(Logger& logger) {
  logger.keyer.abortSending();
  logger.keyer.releaseLines(true);
  logger.keyer.stopTicks();
}

void shutdown(Logger& logger) {
  platform::Screen& screen = logger.platform.screen;
  emergencyRelease(logger);
  screen.setTextColor(7);
  screen.normVideo();
  // clrScr clears just the current window, so the window has to span the whole screen first.
  screen.setWindow(1, 1, platform::Screen::kWidth, platform::Screen::kHeight);
  screen.clrScr();
  if (!logger.contestLoaded) return;
  saveContestParameters(logger);
  rewriteLog(logger);
}

}  // namespace kalmo
