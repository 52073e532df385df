// Notebook entries and files for tests.
#pragma once

#include <string>
#include <string_view>

#include "contest/notebook.h"

namespace testing_support {

inline kalmo::NotebookEntry notebookEntry(std::string_view call, std::string_view remarks) {
  kalmo::NotebookEntry e;
  e.call = call;
  e.remarks = remarks;
  return e;
}

// The bytes of a notebook file of count entries: "SM<k>" with "NOTE <k>".
inline std::string notebookFileOf(int count) {
  std::string bytes;
  for (int k = 1; k <= count; ++k)
    bytes += notebookEntry("SM" + std::to_string(k), "NOTE " + std::to_string(k)).toBytes();
  return bytes;
}

}  // namespace testing_support
