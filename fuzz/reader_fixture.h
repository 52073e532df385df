// What the fuzzers of the file readers share: one temporary directory for
// the whole run (made current, so the readers find their files there), the
// fake platform, and the input written there as a file.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/printer.h"
#include "support/fake_platform.h"

namespace fuzzing {

struct ReaderFixture {
  testing_support::TempDir dir;
  testing_support::FakePlatform fake;
  platform::PrinterPorts printers;  // none bound: the label printer's readers print nothing

  // Writes the input as the named file and returns its bytes.
  std::string writeInput(const std::string& name, const uint8_t* data, size_t size) {
    std::string bytes(reinterpret_cast<const char*>(data), size);
    dir.write(name, bytes);
    return bytes;
  }
  // Throws away the keys an input left unread.
  void dropKeys() {
    while (fake.keyboard.keyPending()) fake.keyboard.readKey();
  }
};

// Made on the first input, removed when the run ends.
inline ReaderFixture& readerFixture() {
  static ReaderFixture fixture;
  return fixture;
}

}  // namespace fuzzing
