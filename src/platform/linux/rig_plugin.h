// The radio's plugin (kalmo-hamlib.so, the hamlib rig): what it gives the
// program through its entry point, and the program's side, which loads it
// only when a radio is configured or the radios are listed. No hamlib type
// crosses it.
#pragma once

#include <memory>
#include <functional>
#include <string>
#include <vector>

#include "platform/rig.h"
#include "platform/rig_settings.h"

namespace platform {

struct RigModel {
  int number;
  std::string maker;
  std::string model;
};

// The plugin's entry point, kalmo_rig_plugin, returns this table. Nothing
// in it throws: a failure comes back as its text.
struct RigPlugin {
  // Every model the plugin's library knows, by number.
  std::vector<RigModel> (*models)();
  // Empty when the model of settings is known; else why not, naming where
  // rig.model was set.
  std::string (*checkModel)(const RigSettings& settings);
  // The radio of settings, talking to it on a thread of its own; null with
  // *problem set when it cannot be started.
  std::unique_ptr<Rig> (*open)(const RigSettings& settings, std::string* problem);
};

inline constexpr const char* kRigPluginFile = "kalmo-hamlib.so";
inline constexpr const char* kRigPluginEntry = "kalmo_rig_plugin";

// The plugin, loaded on the first call; null when it cannot be loaded, and
// then *problem says why ("RIG: CANNOT LOAD kalmo-hamlib.so: ...").
const RigPlugin* rigPlugin(std::string* problem);

// A radio that is configured but whose plugin could not be loaded: it never
// answers and takes every command without sending it, as a radio that is
// switched off, so that the desk runs on as without it.
class UnloadedRig : public Rig {
 public:
  RigState state() const override { return {}; }
  void tune(int64_t, RigMode) override {}
  void setPtt(bool) override {}
  void setKeyerSpeed(int) override {}
  void sendMorse(const std::string&) override {}
  void stopMorse() override {}
  bool stopsMorse() const override { return false; }
  // It never reports, so it never calls the hook.
  void setReportHook(std::function<void()>) override {}
};

}  // namespace platform
