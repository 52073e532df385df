// The text of a keyer setup file (DEFAULT.SET and the operators' .SET
// files): nine lines of keyer settings.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "keyer/keyer.h"

namespace kalmo {

// The nine lines of a setup file from the settings, CR LF ended: cwSpeed,
// cwAccelSpeed, cwAbbrev, sidetoneOn, cwToneHz, dotSpaceRatio (in the
// 17-character exponent form), dotDashRatio, cqLoopOn, cqLoopDelay.
std::string setupFileText(const KeyerState& settings, uint8_t cwAccelSpeed);

// Takes the settings from the text of a setup file, and recomputes the
// timing for cwSpeed, in one step with the ticks held (cwAccelSpeed, which
// the ticks read, is set inside it). A missing line, or a number that is not
// one or lies outside its setting's range, keeps that setting as it is. A
// flag is on exactly when its line reads "TRUE"; a loop switched on this way
// waits for F1.
void applySetupText(Keyer& keyer, uint8_t& cwAccelSpeed, std::string_view text);

}  // namespace kalmo
