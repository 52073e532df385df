/*
 * Turns the rig.* keys into a RigSettings, where a missing key leaves the struct's default in
 * place: without rig.speed the speed stays unset, and without rig.poll-ms the interval stays at
 * 200.
 */
#include "platform/rig_settings.h"

#include <string>

namespace platform {

std::optional<RigSettings> rigSettings(const Config& config) {
  std::optional<std::string> model = config.get("rig.model");
  if (!model || *model == "none") return std::nullopt;
  RigSettings s;
  s.model = std::stoi(*model);
  s.modelOrigin = config.origin("rig.model");
  s.device = config.get("rig.device").value_or("");
  if (auto speed = config.get("rig.speed")) s.speed = std::stoi(*speed);
  if (auto poll = config.get("rig.poll-ms")) s.pollMs = std::stoi(*poll);
  s.pttThroughCat = config.get("rig.ptt") == "cat";
  return s;
}

}  // namespace platform
