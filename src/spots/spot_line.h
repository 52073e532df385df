// The spot lines of DX cluster nodes and skimmer feeds, as their telnet
// services send them:
//
//   DX de SM5XYZ-#:  14025.0  OH2BH   CW 24 dB 28 WPM CQ   1234Z
//   DX de SM5XYZ:    14025.0  OH2BH   comment              1234Z JO89
//
// Anything else a node sends (announcements, talk, prompts, a line cut off
// or run together) is not a spot.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "record/band_mode.h"

namespace kalmo {

struct SpotReport {
  std::string spotter;  // the reporting station or skimmer, "-#" and all
  int64_t frequencyHz = 0;
  std::string call;      // upper case
  std::string comment;   // what stands between the call and the time, blanks trimmed
  int timeUtc = 0;       // HHMM
  bool skimmer = false;  // the spotter's call ends in "-#"
};

// The longest line a spot can take: longer ones are not spots.
inline constexpr size_t kMaxSpotLineLength = 160;
// The longest call kept, as the log's CALL field.
inline constexpr size_t kMaxSpotCallLength = 14;

// The spot a line holds (CR and LF at its end ignored), or nullopt.
std::optional<SpotReport> parseSpotLine(std::string_view line);

// The mode a spot's comment names first ("CW 24 dB ...", "USB", "SSB"), if any.
std::optional<Mode> modeOfComment(std::string_view comment);

}  // namespace kalmo
