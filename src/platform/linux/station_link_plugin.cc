/*
 * Loads the station link's plugin on demand, reads its broker password and stands in for a link
 * without its plugin.
 */
#include "platform/linux/station_link_plugin.h"

#include "platform/linux/password_file.h"
#include "platform/linux/plugin.h"

namespace platform {

const StationLinkPlugin* stationLinkPlugin(std::string* problem) {
  using Entry = const StationLinkPlugin* (*)();
  // Initialised once: a failed load is kept too, so later calls report the same problem without
  // another try.
  static const PluginEntry loaded =
      loadPlugin(kStationLinkPluginFile, kStationLinkPluginEntry, "libmosquitto1");
  if (loaded.function == nullptr) {
    *problem = "CANNOT LOAD " + loaded.problem;
    return nullptr;
  }
  return reinterpret_cast<Entry>(loaded.function)();
}

std::string readBrokerPassword(const StationLinkSettings& settings) {
  if (settings.passwordFile.empty()) return {};
  return readPasswordFile("net.password-file", settings.passwordFile);
}

UnloadedStationLink::UnloadedStationLink(std::string position, std::string problem)
    : position_(std::move(position)) {
  status_.problem = std::move(problem);
}

void UnloadedStationLink::publish(uint32_t index, const LinkRecord&, uint64_t) {
  if (index >= published_.size()) published_.resize(index + 1);
  // Each index counts once: publishing 3 twice leaves waiting at 1, and the gaps 0 to 2 stay
  // uncounted.
  if (!published_[index]) ++status_.waiting;
  published_[index] = true;
}

}  // namespace platform
