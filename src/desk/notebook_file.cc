/*
 * Ties the notebook in memory to one file named after the contest: loading replaces the whole
 * notebook, saving replaces the whole file.
 */
#include "desk/notebook_file.h"

#include "contest/notebook.h"
#include "desk/commands.h"
#include "desk/entry_screen.h"
#include "desk/logger.h"
#include "platform/files.h"

namespace kalmo {

std::string notebookFileName(const Logger& logger) {
  return logger.contestName + ".NOT";
}

void loadNotebook(Logger& logger) {
  logger.notebook =
      readNotebook(platform::files::readAll(logger.platform.files, notebookFileName(logger)));
}

void saveNotebook(Logger& logger) {
  platform::Screen& screen = logger.platform.screen;
  // Taken before the status line is written, so that the field being edited gets its cursor back.
  const int x = screen.whereX(), y = screen.whereY();
  platform::files::replaceWhole(logger.platform.files, notebookFileName(logger),
                                notebookBytes(logger.notebook));
  showStatusLine(logger, kStatusRow, " Note-book saved -> " + notebookFileName(logger) + " ");
  screen.gotoXY(x, y);
}

}  // namespace kalmo
