/*
 * Gathers the net.* keys into one StationLinkSettings and refuses a key that needs another one
 * which is missing, with an error placed at the key that asks for it.
 */
#include "platform/station_settings.h"

namespace platform {

namespace {

// Never returns, so stationLinkSettings can read *station straight after its test.
[[noreturn]] void refuse(const Config& config, const std::string& key, const std::string& why) {
  throw configErrorAt(config.origin(key), key + " " + why);
}

}  // namespace

PositionRole positionRole(std::string_view role) {
  if (role == "run") return PositionRole::kRunning;
  if (role == "mult") return PositionRole::kMultiplier;
  return PositionRole::kNone;
}

std::optional<StationLinkSettings> stationLinkSettings(const Config& config) {
  std::optional<std::string> broker = config.get("net.broker");
  if (!broker || *broker == "none") return std::nullopt;
  StationLinkSettings settings;
  size_t colon = broker->rfind(':');  // the configuration has checked HOST:PORT
  settings.host = broker->substr(0, colon);
  settings.port = std::stoi(broker->substr(colon + 1));
  std::optional<std::string> station = config.get("net.station");
  if (!station) refuse(config, "net.broker", "needs net.station, the name of this position");
  // Capitals, because decodeQsoMessage and decodeDescription refuse a position with small letters.
  for (char c : *station)
    settings.station.push_back(c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c);
  settings.user = config.get("net.user").value_or("");
  settings.passwordFile = config.get("net.password-file").value_or("");
  if (!settings.passwordFile.empty() && settings.user.empty())
    refuse(config, "net.password-file", "needs net.user");
  settings.tlsCa = config.get("net.tls-ca").value_or("");
  // "none" is stored as empty, like a key that is not set; positionRole turns both into kNone.
  if (std::string role = config.get("net.role").value_or(""); role != "none") settings.role = role;
  return settings;
}

}  // namespace platform
