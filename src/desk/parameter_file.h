// The contest's parameter file (parameterFileName): read at start, written
// by the new-contest screen and at quit.
#pragma once

namespace kalmo {

struct Logger;

// Reads the parameter file into the logger's parameters, sets currentMode
// from modeText and keeps keyingPort only when it is a port of this machine
// (otherwise the first parallel port's control register, or 0 without one).
void loadContestParameters(Logger& logger);

// Writes the 20 lines from the current values, replacing the file.
void saveContestParameters(Logger& logger);

}  // namespace kalmo
