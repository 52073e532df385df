// The spot sources' part of the configuration (spots.*), checked as a whole
// when the program starts, so that a mistake is reported before the screen
// is taken.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "platform/config.h"

namespace platform {

struct SpotServer {
  std::string host;
  int port = 0;
  bool operator==(const SpotServer&) const = default;
};

struct SpotSettings {
  std::vector<SpotServer> clusters, skimmers;
  std::string login;         // empty: the contest's call
  std::string passwordFile;  // empty: none
  // Sent one a line after the login, in this order.
  std::vector<std::string> commands;
  int maxAgeMinutes = 30;
};

// The settings, or nullopt when neither spots.cluster nor spots.skimmer is
// set. Throws ConfigError naming the key of a value that cannot be used.
std::optional<SpotSettings> spotSettings(const Config& config);

}  // namespace platform
