// The keyer setup file reader on any bytes: every setting it takes lies in
// its range, and what it took saves as a text that reads back the same.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "keyer/keyer.h"
#include "keyer/setup_text.h"
#include "support/fake_keyer_inputs.h"
#include "support/fake_platform.h"

namespace {

// A keyer on the fake platform with the settings it starts with.
struct Settings {
  explicit Settings(testing_support::FakePlatform& fake)
      : keyer(fake.speaker, fake.capsLock, fake.ticks, inputs) {}
  testing_support::FakeKeyerInputs inputs;
  kalmo::Keyer keyer;
  uint8_t accel = 0;
};

void checkRanges(Settings& s) {
  const kalmo::KeyerState k = s.keyer.snapshot();
  if (k.cwSpeed < 1 || k.cwSpeed > 60 || s.accel > 60 || k.cwToneHz < 1 ||
      !(k.dotSpaceRatio > 0 && k.dotSpaceRatio <= 10) || k.dotDashRatio < 1 || k.cqLoopDelay < 0 ||
      (k.cqLoopOn && !k.cqLoopHeld))
    abort();
}

bool sameSettings(Settings& a, Settings& b) {
  const kalmo::KeyerState x = a.keyer.snapshot(), y = b.keyer.snapshot();
  // The ratio is saved with eleven significant digits.
  return x.cwSpeed == y.cwSpeed && a.accel == b.accel && x.cwAbbrev == y.cwAbbrev &&
         x.sidetoneOn == y.sidetoneOn && x.cwToneHz == y.cwToneHz &&
         std::fabs(x.dotSpaceRatio - y.dotSpaceRatio) <= 1e-9 * x.dotSpaceRatio &&
         x.dotDashRatio == y.dotDashRatio && x.cqLoopOn == y.cqLoopOn &&
         x.cqLoopDelay == y.cqLoopDelay && x.dotTicks == y.dotTicks && x.dashTicks == y.dashTicks;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static testing_support::FakePlatform fake;
  const std::string bytes(reinterpret_cast<const char*>(data), size);
  Settings read(fake);
  kalmo::applySetupText(read.keyer, read.accel, bytes);
  checkRanges(read);

  const std::string saved = kalmo::setupFileText(read.keyer.snapshot(), read.accel);
  Settings reread(fake);
  kalmo::applySetupText(reread.keyer, reread.accel, saved);
  if (!sameSettings(read, reread)) abort();
  return 0;
}
