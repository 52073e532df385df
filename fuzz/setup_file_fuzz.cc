// The keyer setup file reader on any bytes: every setting it takes lies in
// its range, and what it took saves as a file that reads back the same.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>

#include "desk/logger.h"
#include "lifecycle/setup_file.h"
#include "reader_fixture.h"

namespace {

void checkRanges(kalmo::Logger& logger) {
  const kalmo::KeyerState k = logger.keyer.snapshot();
  if (k.cwSpeed < 1 || k.cwSpeed > 60 || logger.params.cwAccelSpeed > 60 || k.cwToneHz < 1 ||
      !(k.dotSpaceRatio > 0 && k.dotSpaceRatio <= 10) || k.dotDashRatio < 1 || k.cqLoopDelay < 0 ||
      (k.cqLoopOn && !k.cqLoopHeld))
    abort();
}

bool sameSettings(kalmo::Logger& a, kalmo::Logger& b) {
  const kalmo::KeyerState x = a.keyer.snapshot(), y = b.keyer.snapshot();
  // The ratio is saved with eleven significant digits.
  return x.cwSpeed == y.cwSpeed && a.params.cwAccelSpeed == b.params.cwAccelSpeed &&
         x.cwAbbrev == y.cwAbbrev && x.sidetoneOn == y.sidetoneOn && x.cwToneHz == y.cwToneHz &&
         std::fabs(x.dotSpaceRatio - y.dotSpaceRatio) <= 1e-9 * x.dotSpaceRatio &&
         x.dotDashRatio == y.dotDashRatio && x.cqLoopOn == y.cqLoopOn &&
         x.cqLoopDelay == y.cqLoopDelay && x.dotTicks == y.dotTicks && x.dashTicks == y.dashTicks;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzzing::ReaderFixture& fixture = fuzzing::readerFixture();
  fixture.writeInput("FUZZ.SET", data, size);
  auto logger = std::make_unique<kalmo::Logger>(fixture.fake.platform);
  kalmo::readSetupFile(*logger, "FUZZ.SET");
  checkRanges(*logger);

  kalmo::writeSetupFile(*logger, "SAVED.SET");
  auto reread = std::make_unique<kalmo::Logger>(fixture.fake.platform);
  kalmo::readSetupFile(*reread, "SAVED.SET");
  if (!sameSettings(*logger, *reread)) abort();
  return 0;
}
