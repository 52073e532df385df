// The notebook reader on any bytes, in memory: whole 35-byte entries only,
// at most 999, kept byte for byte, so saving writes back exactly what was
// read; the notebook window shows them.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string_view>

#include "contest/notebook.h"
#include "desk/logger.h"
#include "desk/notebook_editor.h"
#include "support/fake_platform.h"
#include "ui/ui.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static testing_support::FakePlatform fake;
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  auto logger = std::make_unique<kalmo::Logger>(fake.platform);
  logger->notebook = kalmo::readNotebook(bytes);

  const kalmo::Notebook& notebook = logger->notebook;
  const size_t kept =
      std::min<size_t>(size / kalmo::NotebookEntry::kSize, kalmo::Notebook::kMaxLoaded);
  if (notebook.entryCount() != static_cast<int>(kept)) __builtin_trap();
  for (int k = 1; k <= notebook.entryCount(); ++k)
    if (notebook[k].call.str().size() > 14 || notebook[k].remarks.str().size() > 19)
      __builtin_trap();
  if (kalmo::notebookBytes(notebook) != bytes.substr(0, kept * kalmo::NotebookEntry::kSize))
    __builtin_trap();

  fake.keyboard.pushKey(ui::key::kEsc);
  kalmo::editNotebook(*logger);
  while (fake.keyboard.keyPending()) fake.keyboard.readKey();
  return 0;
}
