// The contest's parameters, in memory and as the 20-line text of the .PAR
// file.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/port_table.h"
#include "record/band_mode.h"

namespace kalmo {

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
  Location location = Location::kEurope;  // as stored: any byte value

  // The contest's mode: SSB when modeText is "SSB", CW otherwise.
  Mode mode() const;
};

// The parameters in the 20 lines of a parameter file: strings cut to their
// field, numbers read as decimal with the rest of their line skipped, lines
// missing at the end read as empty. keyingPort is the stored address as it
// is. A number line that is no number throws the run-time library's invalid
// numeric format error, placed at fileName.
ContestParameters parseContestParameters(std::string_view text, std::string_view fileName);

// The 20 CR LF lines of the parameter file from the values.
std::string contestParametersText(const ContestParameters& params);

// Whether the address is the keying register of a port this machine has: a
// serial port's base + 4 or a parallel port's base + 2.
bool isMachineKeyingPort(const platform::PortTable& ports, uint16_t port);

// Line 7 of a contest keyed through the radio (the keying choice RIG): an
// address no port register has.
inline constexpr uint16_t kRigKeyingPort = 1;

// The keying port for a stored address: the address itself when this
// machine has it (or kRigKeyingPort when a radio is configured); otherwise (a
// file from another PC) the first parallel port's control register, or 0
// without a parallel port.
uint16_t machineKeyingPort(const platform::PortTable& ports, uint16_t stored, bool haveRig);

}  // namespace kalmo
