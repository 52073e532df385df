// The contest's parameters, in memory and in the 20-line .PAR file.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "lifecycle/new_contest_screen.h"  // newContestScreen, editFormField
#include "record/band_mode.h"

namespace kalmo {

struct Logger;

struct ContestParameters {
  // Field widths of the strings, as they are cut when read.
  static constexpr size_t kTextWidth = 35;
  static constexpr size_t kModeWidth = 3;
  static constexpr size_t kCategoryWidth = 13;
  static constexpr int kMessages = 10;

  std::string stationCall;       // string[35]; typed with at most 14 characters
  std::string modeText = "SSB";  // "CW " or "SSB"
  std::string operatorName;      // string[35]
  std::string homeAddress;       // string[35]
  std::string portableAddress;   // string[35]
  std::string category;          // string[13]
  uint16_t keyingPort = 744;     // I/O address of the keying register; 0: no port
  std::array<std::string, kMessages + 1> cwMessages;  // [1..10], string[35] each
  int32_t operatingTicks = 0;                         // 18.2 Hz clock ticks of operating time
  uint8_t cwAccelSpeed = 0;
  Location location = Location::kEurope;
};

// Reads the parameter file: strings cut to their field, numbers read as
// decimal with the rest of their line skipped. Sets currentMode from
// modeText and keeps keyingPort only when it is a port of this machine
// (otherwise the first parallel port's control register, or 0 without one).
void loadContestParameters(Logger& logger);

// Writes the 20 lines from the current values, replacing the file.
void saveContestParameters(Logger& logger);

// Whether the address is the keying register of a port this machine has.
bool isMachineKeyingPort(const Logger& logger, uint16_t port);

}  // namespace kalmo
