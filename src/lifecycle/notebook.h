// The contest's notebook: 1000 entries of a call and a remark each, kept in
// contestName + ".NOT" as a plain sequence of 35-byte entries.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "record/qso_record.h"

namespace kalmo {

struct Logger;

// One entry, the same 35 bytes in memory and in the file.
struct NotebookEntry {
  ShortString<14> call;     // offset 0
  ShortString<19> remarks;  // offset 15

  static constexpr size_t kSize = 35;

  std::string toBytes() const;
  // Takes exactly kSize bytes.
  static NotebookEntry fromBytes(std::string_view bytes);
};
static_assert(sizeof(NotebookEntry) == NotebookEntry::kSize, "NotebookEntry must be 35 bytes");

struct Notebook {
  static constexpr int kEntries = 1000;
  // A load stops after this many entries, so the last one stays empty.
  static constexpr int kMaxLoaded = kEntries - 1;

  // entries[k] is entry k, 1..1000; [0] unused. All start empty.
  std::vector<NotebookEntry> entries = std::vector<NotebookEntry>(kEntries + 1);
  int notebookNextFree = 1;  // one past the last entry in use
  int notebookIndex = 1;     // the entry under the cursor
  int notebookRow = 1;       // the window line (1..5) that shows notebookIndex

  NotebookEntry& operator[](int k) { return entries[static_cast<size_t>(k)]; }
  const NotebookEntry& operator[](int k) const { return entries[static_cast<size_t>(k)]; }
  int entryCount() const { return notebookNextFree - 1; }
};

std::string notebookFileName(const Logger& logger);  // contestName + ".NOT"

// Reads the notebook file into entries 1..999 at most and sets
// notebookNextFree after the last one read.
void loadNotebook(Logger& logger);

// Ctrl-N: writes entries 1 .. notebookNextFree - 1 in place of the file and
// says so on the status line.
void saveNotebook(Logger& logger);

// Alt-N: the notebook's help box and its window over the first free entry;
// the call and remark editors, the moves, Ctrl-Enter copying the call into
// the log's entry line, Esc.
void editNotebook(Logger& logger);

}  // namespace kalmo
