// The radio's part of the configuration: rig.model, rig.device, rig.speed,
// rig.poll-ms and rig.ptt, each value already checked by the configuration.
#pragma once

#include <optional>
#include <string>

#include "platform/config.h"

namespace platform {

struct RigSettings {
  int model = 0;             // hamlib's model number; 2 is a rigctld on the network
  std::string modelOrigin;   // where rig.model was set, for messages about it
  std::string device;        // serial device or HOST:PORT; empty: the model's default
  std::optional<int> speed;  // baud; none: the model's default
  int pollMs = 200;          // between two readings of the radio
  bool pttThroughCat = false;
};

// Empty when no radio is configured (rig.model unset or "none").
std::optional<RigSettings> rigSettings(const Config& config);

}  // namespace platform
