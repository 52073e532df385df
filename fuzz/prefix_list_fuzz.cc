// The prefix list reader on any bytes: at most 500 entries of a prefix of up
// to three characters and a two-character area, every call that begins with
// a listed prefix scores, and the LIST command pages through the file.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>

#include "desk/commands.h"
#include "desk/logger.h"
#include "desk/prefix_list.h"
#include "desk/scoring.h"
#include "reader_fixture.h"
#include "ui/ui.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzzing::ReaderFixture& fixture = fuzzing::readerFixture();
  fixture.writeInput(std::string(kalmo::kPrefixListName), data, size);
  auto logger = std::make_unique<kalmo::Logger>(fixture.fake.platform);
  kalmo::loadPrefixList(*logger);

  const kalmo::ScoringState& scoring = logger->scoring;
  if (scoring.prefixCount() > kalmo::ScoringState::kMaxPrefixes) abort();
  for (const kalmo::PrefixEntry& entry : scoring.prefixTable) {
    if (entry.prefix.size() > 3 || entry.area.size() > 2) abort();
    // A call is looked up by its first three characters without blanks, a
    // '/' third as the area digit 0.
    const bool lookedUp = entry.prefix.size() == 3 && entry.prefix.find(' ') == std::string::npos &&
                          entry.prefix[2] != '/';
    if (lookedUp &&
        kalmo::classify(scoring, kalmo::Location::kDx, entry.prefix + "XYZ", kalmo::Band::k160)
            .mult.empty())
      abort();
  }

  // One key for each page of the listing and one to close it.
  for (size_t page = 0; page <= size / 18 + 1; ++page) fixture.fake.keyboard.pushKey(ui::key::kEsc);
  kalmo::runCommand(*logger, "LIST");
  fixture.dropKeys();
  return 0;
}
