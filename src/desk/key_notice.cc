/*
 * Shows a waiting keyboard notice on the status line, then puts window, colour and cursor back so
 * that typing goes on undisturbed.
 */
#include "desk/key_notice.h"

#include <string>

#include "desk/commands.h"
#include "desk/entry_screen.h"
#include "desk/logger.h"

namespace kalmo {

void showKeyNotice(Logger& logger) {
  const std::string notice = logger.platform.keyboard.takeKeyNotice();
  if (notice.empty() || !logger.contestLoaded) return;
  platform::Screen& screen = logger.platform.screen;
  const platform::Rect window = screen.window();
  const uint8_t attr = screen.attr();
  const int x = screen.whereX(), y = screen.whereY();
  logger.ui.keepUnderWindows(showStatusLine(logger, kStatusRow, notice));
  // The window comes before gotoXY, because x and y count within it.
  screen.setWindow(window);
  screen.setAttr(attr);
  screen.gotoXY(x, y);
}

}  // namespace kalmo
