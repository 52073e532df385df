// Alt-D on the entry line: the call in the CALL field goes to the first DX
// cluster that is logged in to as a spot, "DX <kHz> <call> <comment>", at
// the radio's frequency. A small window asks for the comment (the mode to
// begin with: Enter takes it, a key typed replaces it, Esc sends nothing);
// the status line says what was sent and to which cluster, or why nothing
// was: no call, no radio on a band, no cluster logged in to.
#pragma once

#include <string_view>

namespace kalmo {

struct Logger;

void sendSpot(Logger& logger, std::string_view call);

}  // namespace kalmo
