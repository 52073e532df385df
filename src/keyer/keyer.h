// The Morse keyer: settings, send buffer and element state shared with the
// tick thread.
#pragma once

#include "platform/platform.h"

namespace kalmo {

class Keyer {
 public:
  explicit Keyer(platform::Platform& platform) : platform_(platform) {}

 private:
  platform::Platform& platform_;
};

}  // namespace kalmo
