// What the operator types on the log-print screen before every PRINTLOG: the
// equipment and entry details for the printed log and the Cabrillo header.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace kalmo {

struct LogPrintDetails {
  std::string rigDescription;      // at most 35 characters
  uint16_t powerWatts = 0;         // 1..9999
  std::string antennaDescription;  // at most 35 characters
  std::string operators;           // at most 35 characters
  std::string club;                // at most 35 characters
  std::string categoryOverlay;     // one of kOverlayChoices
  uint8_t linesPerPage = 0;        // 30..70
};

// The overlay texts the screen toggles through, the empty choice first.
inline constexpr std::array<std::string_view, 8> kOverlayChoices{"",
                                                                 "ROOKIE",
                                                                 "OVER-50",
                                                                 "2-RADIOS",
                                                                 "OVER-50 2-RADIOS",
                                                                 "ROOKIE 2-RADIOS",
                                                                 "ROOKIE OVER-50",
                                                                 "ROOKIE 2-RADIOS OVER-50"};

}  // namespace kalmo
