// The contest's notebook: 1000 entries of a call and a remark each, kept in
// contestName + ".NOT" as a plain sequence of 35-byte entries.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "record/qso_record.h"

namespace kalmo {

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

// A notebook holding the whole entries of a notebook file, byte for byte, at
// most 999 of them, with notebookNextFree behind the last; a partial entry at
// the end is left out.
Notebook readNotebook(std::string_view bytes);

// The bytes of the notebook file: entries 1 .. notebookNextFree - 1.
std::string notebookBytes(const Notebook& notebook);

}  // namespace kalmo
