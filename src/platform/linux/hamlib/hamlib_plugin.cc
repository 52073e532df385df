// kalmo-hamlib.so's entry points: the hamlib rig behind the radio's plugin
// table. Exceptions stay inside: each failure is handed back as its text.
#include <exception>

#include "platform/linux/hamlib/hamlib_rig.h"
#include "platform/linux/rig_plugin.h"

namespace {

std::string checkModel(const platform::RigSettings& settings) {
  try {
    platform::checkRigModel(settings);
    return {};
  } catch (const std::exception& e) {
    return e.what();
  }
}

std::unique_ptr<platform::Rig> open(const platform::RigSettings& settings, std::string* problem) {
  try {
    return std::make_unique<platform::HamlibRig>(settings);
  } catch (const std::exception& e) {
    *problem = e.what();
    return nullptr;
  }
}

const platform::RigPlugin kPlugin{platform::rigModels, checkModel, open};

}  // namespace

extern "C" __attribute__((visibility("default"))) const char* kalmo_plugin_version() {
  return KALMO_VERSION;
}

extern "C" __attribute__((visibility("default"))) const platform::RigPlugin* kalmo_rig_plugin() {
  return &kPlugin;
}
