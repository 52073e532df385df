/*
 * Reads the spots.* keys into one SpotSettings, or gives none when neither server list has an
 * entry. Lists are cut by parts(), numbers checked by wholeNumber(), and a bad value leaves
 * through refuse(), which throws with the origin of the key, so a caller never gets half-read
 * settings.
 */
#include "platform/spot_settings.h"

#include <charconv>

namespace platform {
namespace {

[[noreturn]] void refuse(const Config& config, const std::string& key, const std::string& why) {
  throw configErrorAt(config.origin(key), key + " " + why);
}

std::optional<int> wholeNumber(std::string_view text, int low, int high) {
  int value = 0;
  auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  // from_chars stops at the first character that does not fit a number, so end must reach the end
  // of the text: "73x" is refused, as are an empty text and a leading blank.
  if (error != std::errc() || end != text.data() + text.size() || value < low || value > high)
    return std::nullopt;
  return value;
}

// The parts of text between the separators, blanks trimmed, empty ones left out.
std::vector<std::string> parts(std::string_view text, std::string_view separators) {
  std::vector<std::string> result;
  size_t start = 0;
  // start may equal the size, giving one last empty part; end + 1 then passes the size and ends
  // the loop.
  while (start <= text.size()) {
    size_t end = text.find_first_of(separators, start);
    if (end == std::string_view::npos) end = text.size();
    std::string_view part = text.substr(start, end - start);
    while (!part.empty() && (part.front() == ' ' || part.front() == '\t')) part.remove_prefix(1);
    while (!part.empty() && (part.back() == ' ' || part.back() == '\t')) part.remove_suffix(1);
    if (!part.empty()) result.emplace_back(part);
    start = end + 1;
  }
  return result;
}

std::vector<SpotServer> servers(const Config& config, const std::string& key) {
  std::vector<SpotServer> result;
  const std::optional<std::string> value = config.get(key);
  if (!value || *value == "none") return result;
  for (const std::string& entry : parts(*value, ", \t")) {
    // The last colon splits, so a host may hold colons itself; ":7300" is refused for want of a
    // host.
    const size_t colon = entry.rfind(':');
    std::optional<int> port;
    if (colon != std::string::npos && colon > 0)
      port = wholeNumber(std::string_view(entry).substr(colon + 1), 1, 65535);
    if (!port)
      refuse(config, key,
             "needs HOST:PORT entries with a port from 1 to 65535, not \"" + entry + "\"");
    result.push_back({entry.substr(0, colon), *port});
  }
  return result;
}

}  // namespace

std::optional<SpotSettings> spotSettings(const Config& config) {
  SpotSettings settings;
  settings.clusters = servers(config, "spots.cluster");
  settings.skimmers = servers(config, "spots.skimmer");
  // Without servers the keys below are not read, so a bad value in them raises no error here.
  if (settings.clusters.empty() && settings.skimmers.empty()) return std::nullopt;
  settings.login = config.get("spots.login").value_or("");
  for (char c : settings.login)
    if (static_cast<unsigned char>(c) <= ' ' || static_cast<unsigned char>(c) >= 0x7F)
      refuse(config, "spots.login", "needs a call without blanks or control characters");
  settings.passwordFile = config.get("spots.password-file").value_or("");
  // Only semicolons separate, so a command keeps its inner blanks: "a b; c" gives "a b" and "c".
  for (const std::string& command : parts(config.get("spots.commands").value_or(""), ";"))
    settings.commands.push_back(command);
  if (std::optional<std::string> age = config.get("spots.max-age")) {
    const std::optional<int> minutes = wholeNumber(*age, 1, 24 * 60);
    if (!minutes) refuse(config, "spots.max-age", "needs minutes from 1 to 1440");
    settings.maxAgeMinutes = *minutes;
  }
  return settings;
}

}  // namespace platform
