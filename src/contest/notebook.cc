/*
 * Copies notebook entries between memory and their fixed file form, with length bytes and unused
 * characters as they are. readNotebook fills the table from index 1 and sets notebookNextFree, the
 * bound up to which notebookBytes writes.
 */
#include "contest/notebook.h"

#include <cstring>

namespace kalmo {

std::string NotebookEntry::toBytes() const {
  std::string bytes(kSize, '\0');
  // The call takes 15 bytes with its length byte, the remarks 20, which together fill the 35.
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

Notebook readNotebook(std::string_view bytes) {
  Notebook notebook;
  int k = 1;
  // A file of 80 bytes gives 2 entries and leaves k at 3.
  for (size_t at = 0; at + NotebookEntry::kSize <= bytes.size() && k <= Notebook::kMaxLoaded;
       at += NotebookEntry::kSize)
    notebook[k++] = NotebookEntry::fromBytes(bytes.substr(at, NotebookEntry::kSize));
  notebook.notebookNextFree = k;
  return notebook;
}

std::string notebookBytes(const Notebook& notebook) {
  std::string bytes;
  bytes.reserve(static_cast<size_t>(notebook.entryCount()) * NotebookEntry::kSize);
  for (int k = 1; k < notebook.notebookNextFree; ++k) bytes += notebook[k].toBytes();
  return bytes;
}

}  // namespace kalmo
