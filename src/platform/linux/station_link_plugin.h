// The station link's plugin (kalmo-mqtt.so, the link through an MQTT broker):
// what it gives the program through its entry point, and the program's side,
// which loads it only when the station link is configured. No libmosquitto
// type crosses it.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/station_link.h"
#include "platform/station_settings.h"

namespace platform {

// The plugin's entry point, kalmo_station_link_plugin, returns this table.
// Nothing in it throws: a failure comes back as its text.
struct StationLinkPlugin {
  // The link of settings, started on a thread of its own; null with
  // *problem set when it cannot be started (a TLS CA file it cannot use).
  std::unique_ptr<StationLink> (*open)(const StationLinkSettings& settings,
                                       const std::string& password, const StationLinkPlace& place,
                                       std::string* problem);
};

inline constexpr const char* kStationLinkPluginFile = "kalmo-mqtt.so";
inline constexpr const char* kStationLinkPluginEntry = "kalmo_station_link_plugin";

// The plugin, loaded on the first call; null when it cannot be loaded, and
// then *problem says why ("CANNOT LOAD kalmo-mqtt.so: ...").
const StationLinkPlugin* stationLinkPlugin(std::string* problem);

// The broker password from net.password-file: its first line. Throws
// ConfigError when the file is not a plain file its owner alone may read,
// cannot be read or is empty. The password is never part of a message.
std::string readBrokerPassword(const StationLinkSettings& settings);

// A station link that is configured but whose plugin could not be loaded:
// never connected, with the reason as its problem; it keeps what is
// published as waiting, as a link whose broker is gone, so that the desk
// runs on as without it.
class UnloadedStationLink : public StationLink {
 public:
  UnloadedStationLink(std::string position, std::string problem);

  const std::string& position() const override { return position_; }
  void publish(uint32_t index, const LinkRecord& record, uint64_t frequencyHz) override;
  std::vector<QsoVersion> takeReceived() override { return {}; }
  // Never on the air: nothing goes out and nothing comes.
  void publishedOwnLog() override {}
  void publishOwn(const std::string&, const std::string&, bool) override {}
  void listen(const std::string&) override {}
  std::vector<PositionMessage> takeMessages() override { return {}; }
  StationLinkStatus status() const override { return status_; }
  void setArrivalHook(std::function<void()>) override {}

 private:
  const std::string position_;
  StationLinkStatus status_;
  std::vector<bool> published_;  // by index: counted as waiting
};

}  // namespace platform
