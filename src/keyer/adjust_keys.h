// The speed and ratio keys: Ctrl-F1..F4 move the dash and space ratios,
// Ctrl-Left, Ctrl-Right, Ctrl-PgDn and Ctrl-PgUp the speed.
#pragma once

#include <cstdint>

#include "keyer/keyer.h"

namespace kalmo {

enum class KeyerSetting { kNone, kDotDashRatio, kDotSpaceRatio, kSpeed };

// The setting a key (its scan code) changes; kNone for every other key.
KeyerSetting adjustedSetting(uint8_t scanCode);

// One key, one step with the ticks held: a speed or ratio key changes its
// setting within its limits; then, for any key, the timing is recomputed for
// cwSpeed (so a key pressed inside a "+" part puts the normal timing back).
// Returns the settings as they now are.
KeyerState adjustKeyer(Keyer& keyer, uint8_t scanCode);

}  // namespace kalmo
