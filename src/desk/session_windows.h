// The windows that open and close the operator's session: the greeting, and
// the quit with the shutdown that saves everything and gives the machine back.
#pragma once

namespace kalmo {

struct Logger;

// " NICE TO MEET YOU " for a second.
void showGreeting(Logger& logger);

// The " QUIT " dialogue; on Y or Enter it shuts down, ends the entry cycle and
// returns true.
bool confirmQuit(Logger& logger);

// The quit's steps without the dialogue: sending stopped and the port lines
// released, the ticks stopped, the screen cleared, the parameters and the
// whole log written. Nothing is written before the contest's files are read.
void shutdown(Logger& logger);

// For fatal paths: stops sending, releases the port lines and stops the
// ticks. Safe to call at any point of the run, also more than once.
void emergencyRelease(Logger& logger);

}  // namespace kalmo
