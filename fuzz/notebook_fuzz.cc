// The notebook reader on any bytes: whole 35-byte entries only, at most 999,
// kept byte for byte, so saving writes back exactly what was read; the
// notebook window shows them.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>

#include "desk/logger.h"
#include "lifecycle/notebook.h"
#include "reader_fixture.h"
#include "ui/ui.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzzing::ReaderFixture& fixture = fuzzing::readerFixture();
  const std::string bytes = fixture.writeInput("FUZZ.NOT", data, size);
  auto logger = std::make_unique<kalmo::Logger>(fixture.fake.platform);
  logger->contestName = "FUZZ";
  kalmo::loadNotebook(*logger);

  const kalmo::Notebook& notebook = logger->notebook;
  const size_t kept =
      std::min<size_t>(size / kalmo::NotebookEntry::kSize, kalmo::Notebook::kMaxLoaded);
  if (notebook.entryCount() != static_cast<int>(kept)) abort();
  for (int k = 1; k <= notebook.entryCount(); ++k)
    if (notebook[k].call.str().size() > 14 || notebook[k].remarks.str().size() > 19) abort();

  kalmo::saveNotebook(*logger);
  if (fixture.dir.read("FUZZ.NOT") != bytes.substr(0, kept * kalmo::NotebookEntry::kSize)) abort();

  fixture.fake.keyboard.pushKey(ui::key::kEsc);
  kalmo::editNotebook(*logger);
  fixture.dropKeys();
  return 0;
}
