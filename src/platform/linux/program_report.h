// What both programs do around their run on the terminal: a UTF-8 locale for
// the screen, and the reports printed on stderr once the terminal is back.
#pragma once

#include <string>

namespace platform {

// The screen shows UTF-8; a locale without it gets the C one with UTF-8.
void chooseUtf8Locale();

// Prints one report line (code page 437 text) on stderr.
void printReport(const std::string& text);

// The run-time error report of a program stopped by a signal.
std::string signalReport(int signo);

}  // namespace platform
