#include "desk/key_notice.h"

#include <string>

#include "desk/commands.h"
#include "desk/entry_screen.h"
#include "desk/logger.h"

namespace kalmo {

void showKeyNotice(Logger& logger) {
  const std::string notice = logger.platform.keyboard.takeKeyNotice();
  if (notice.empty() || !logger.contestLoaded || logger.ui.openWindowCount() != 0) return;
  platform::Screen& screen = logger.platform.screen;
  const int x = screen.whereX(), y = screen.whereY();
  showStatusLine(logger, kStatusRow, notice);
  screen.gotoXY(x, y);
}

}  // namespace kalmo
