/*
 * Keeps the notebook's entries and their file in step. Entries lie end to end with no header or
 * count, so loading works out notebookNextFree from the whole entries it finds, and saving writes
 * just the entries below that index. An entry at or above it is therefore not kept in the file.
 */
#include "lifecycle/notebook.h"

#include <cstring>

#include "desk/commands.h"
#include "desk/logger.h"
#include "platform/files.h"

namespace kalmo {

namespace {
constexpr int kStatusRow = 20;
}  // namespace

std::string NotebookEntry::toBytes() const {
  std::string bytes(kSize, '\0');
  std::memcpy(bytes.data(), call.bytes.data(), call.bytes.size());
  std::memcpy(bytes.data() + call.bytes.size(), remarks.bytes.data(), remarks.bytes.size());
  return bytes;
}

NotebookEntry NotebookEntry::fromBytes(std::string_view bytes) {
  NotebookEntry e;
  std::memcpy(e.call.bytes.data(), bytes.data(), e.call.bytes.size());
  std::memcpy(e.remarks.bytes.data(), bytes.data() + e.call.bytes.size(), e.remarks.bytes.size());
  return e;
}

std::string notebookFileName(const Logger& logger) {
  return logger.contestName + ".NOT";
}

void loadNotebook(Logger& logger) {
  Notebook& notebook = logger.notebook;
  const std::string bytes = platform::files::readAll(notebookFileName(logger));
  int k = 1;
  // A partial entry at the end fails the first test and is dropped: 80 bytes give entries 1 and 2
  // and leave notebookNextFree at 3. The second test stops k at 1000, so the next free index still
  // has an entry behind it.
  for (size_t at = 0; at + NotebookEntry::kSize <= bytes.size() && k <= Notebook::kMaxLoaded;
       at += NotebookEntry::kSize)
    notebook[k++] =
        NotebookEntry::fromBytes(std::string_view(bytes).substr(at, NotebookEntry::kSize));
  notebook.notebookNextFree = k;
}

void saveNotebook(Logger& logger) {
  platform::Screen& screen = logger.platform.screen;
  // Taken before the status line is written, so that the cursor can return to its place
  // afterwards.
  const int x = screen.whereX(), y = screen.whereY();
  const Notebook& notebook = logger.notebook;
  std::string bytes;
  bytes.reserve(static_cast<size_t>(notebook.entryCount()) * NotebookEntry::kSize);
  for (int k = 1; k < notebook.notebookNextFree; ++k) bytes += notebook[k].toBytes();
  platform::files::replaceWhole(notebookFileName(logger), bytes);
  showStatusLine(logger, kStatusRow, " Note-book saved -> " + notebookFileName(logger) + " ");
  screen.gotoXY(x, y);
}

}  // namespace kalmo
