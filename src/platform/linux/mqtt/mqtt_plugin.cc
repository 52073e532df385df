// kalmo-mqtt.so's entry points: the link through an MQTT broker behind the
// station link's plugin table. Exceptions stay inside: each failure is
// handed back as its text.
#include <exception>

#include "platform/linux/mqtt/mosquitto_station_link.h"
#include "platform/linux/station_link_plugin.h"

namespace {

std::unique_ptr<platform::StationLink> open(const platform::StationLinkSettings& settings,
                                            const std::string& password,
                                            const platform::StationLinkPlace& place,
                                            std::string* problem) {
  try {
    return std::make_unique<platform::MosquittoStationLink>(settings, password, place);
  } catch (const std::exception& e) {
    *problem = e.what();
    return nullptr;
  }
}

const platform::StationLinkPlugin kPlugin{open};

}  // namespace

extern "C" __attribute__((visibility("default"))) const char* kalmo_plugin_version() {
  return KALMO_VERSION;
}

extern "C" __attribute__((visibility("default"))) const platform::StationLinkPlugin*
kalmo_station_link_plugin() {
  return &kPlugin;
}
