/*
 * Loads the radio's plugin once per process and returns the table from its entry function; a
 * failed load is remembered too, and later calls report it again.
 */
#include "platform/linux/rig_plugin.h"

#include "platform/linux/plugin.h"

namespace platform {

const RigPlugin* rigPlugin(std::string* problem) {
  using Entry = const RigPlugin* (*)();
  static const PluginEntry loaded = loadPlugin(kRigPluginFile, kRigPluginEntry, "libhamlib4");
  if (loaded.function == nullptr) {
    *problem = "RIG: CANNOT LOAD " + loaded.problem;
    return nullptr;
  }
  return reinterpret_cast<Entry>(loaded.function)();
}

}  // namespace platform
