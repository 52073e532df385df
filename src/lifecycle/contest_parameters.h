// The contest's parameters, in memory and in the 20-line .PAR file.
#pragma once

#include <array>
#include <cstdint>
#include <string>

namespace kalmo {

struct ContestParameters {
  std::string stationCall;      // string[35]
  std::string modeText = "SSB";  // "CW " or "SSB"
  std::string operatorName;     // string[35]
  std::string homeAddress;      // string[35]
  std::string portableAddress;  // string[35]
  std::string category;         // string[13]
  uint16_t keyingPort = 744;    // I/O address of the keying register
  std::array<std::string, 11> cwMessages;  // [1..10], string[35] each
  int32_t operatingTicks = 0;
  uint8_t cwAccelSpeed = 0;
  uint8_t location = 1;  // 1 EUROPE, 2 DX
};

}  // namespace kalmo
