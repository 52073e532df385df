// The radio's and the station link's libraries are loaded only when the
// configuration asks for them: each lives in a plugin of its own (a shared
// module linked to its library) that the program loads with dlopen from its
// own tree, so that a station without a radio or a station link maps neither
// library nor what they pull in.
//
// A plugin is looked for only beside the program's own executable (from
// /proc/self/exe, in the directory the build and the installed tree keep
// them in), never through the environment or the current directory, which a
// user's files could point elsewhere.
#pragma once

#include <string>

namespace platform {

// The directory the plugins are loaded from: the executable's own directory
// and the relative path of the installed tree (bin/../lib/kalmo).
std::string pluginDirectory();

// Every plugin's function of no argument that returns the kalmo version it
// was built for.
inline constexpr const char* kPluginVersionEntry = "kalmo_plugin_version";

struct PluginEntry {
  // The plugin's entry point, a function of no argument; null when the
  // plugin could not be loaded.
  void* function = nullptr;
  // Why not, as a line for the operator: the file, the reason the loader
  // gave and what to install; empty when loaded.
  std::string problem;
};

// Loads the plugin file (a name such as "kalmo-hamlib.so") from
// pluginDirectory() and finds its entry point. missingLibrary names what to
// install when a library the plugin needs is not on the machine. Once
// loaded, a plugin stays loaded until the program ends: the objects it made
// may live as long.
PluginEntry loadPlugin(const std::string& file, const char* entry,
                       const std::string& missingLibrary);

}  // namespace platform
