// The station link's part of the configuration (net.*), checked as a whole
// when the program starts, so that a mistake is reported before the screen
// is taken, with the place of the faulty value.
#pragma once

#include <optional>
#include <string>

#include "platform/config.h"
#include "platform/station_link.h"

namespace platform {

struct StationLinkSettings {
  std::string host;
  int port = 0;
  std::string station;       // this position's name
  std::string user;          // empty: none
  std::string passwordFile;  // empty: none
  std::string tlsCa;         // empty: plain TCP
  std::string role;          // "run", "mult" or empty
};

// Where a position's link is: the station and contest it serves, the
// program it runs in, and its state file (in the log's directory).
struct StationLinkPlace {
  std::string stationCall;
  std::string contestName;
  std::string program;    // "kalmo 4.02"
  std::string stateFile;  // "CONTEST.NET"
};

// The part net.role names: "run", "mult", or none.
PositionRole positionRole(std::string_view role);

// The settings, or nullopt when net.broker is not set (a single station).
// Throws ConfigError naming the place of a value that cannot be used.
std::optional<StationLinkSettings> stationLinkSettings(const Config& config);

}  // namespace platform
