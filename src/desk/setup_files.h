// Keyer setup files on disk (DEFAULT.SET and the operators' .SET files, whose
// text is the keyer's setup_text.h) and the three keys that save and load
// them.
#pragma once

#include <string>
#include <string_view>

namespace kalmo {

struct Logger;

struct SetupState {
  std::string setupName = "DEFAULT.SET";  // shown in the header panel
};

inline constexpr std::string_view kDefaultSetupName = "DEFAULT.SET";
// The LOAD SETUP window lists at most this many files.
inline constexpr int kMaxListedSetups = 20;

// The setup text of the keyer's settings and the accelerated speed.
std::string setupFileText(Logger& logger);

// Reads the named setup file (a failure ends the program through the
// run-time error report).
void readSetupFile(Logger& logger, std::string_view fileName);
// Replaces the named setup file with the current settings.
void writeSetupFile(Logger& logger, std::string_view fileName);

// Start-up: reads DEFAULT.SET when it exists.
void loadDefaultSetup(Logger& logger);
// Ctrl-D: writes DEFAULT.SET and says so on the status line.
void saveDefaultSetup(Logger& logger);
// Ctrl-S: asks for the operator's name and writes name.SET; a name that is
// not a valid file name saves nothing.
void saveOperatorSetup(Logger& logger);
// Ctrl-L: lists the first 20 setup files, loads the chosen one and redraws
// the header panel; Esc loads nothing.
void loadOperatorSetup(Logger& logger);

}  // namespace kalmo
