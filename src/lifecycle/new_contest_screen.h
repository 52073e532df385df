// The new-contest screen, run at start-up for a contest without a parameter
// file.
#pragma once

#include <cstdint>
#include <string>

namespace kalmo {

struct Logger;

// Asks for the station's call, mode, location, addresses, category and
// keying port until the operator accepts with Ctrl-Enter, puts the default
// CW messages in place and writes the parameter file. Esc in a text field
// or at "Ctrl/Enter to accept..." leaves it with nothing written: false.
bool newContestScreen(Logger& logger);

// The ten CW messages a new contest starts with, for the station's call.
void setDefaultCwMessages(Logger& logger);

}  // namespace kalmo
