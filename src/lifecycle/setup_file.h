// Keyer setup files: DEFAULT.SET and the operators' .SET files, nine text
// lines of keyer settings, and the three keys that save and load them.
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

// The nine lines of a setup file from the current settings, CR LF ended:
// cwSpeed, cwAccelSpeed, cwAbbrev, sidetoneOn, cwToneHz, dotSpaceRatio (in
// the 17-character exponent form), dotDashRatio, cqLoopOn, cqLoopDelay.
std::string setupFileText(Logger& logger);

// Takes the settings from the text of a setup file. A missing line, or a
// number that is not one or lies outside its setting's range, keeps that
// setting as it is. A flag is on exactly when its line reads "TRUE"; a
// loop switched on this way waits for F1. Then the keyer's timing is
// recomputed for cwSpeed.
void applySetupText(Logger& logger, std::string_view text);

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
