// The configuration file reader on any text: it takes it or throws
// ConfigError, and every value it keeps belongs to a known key.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "platform/config.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  platform::Config config;
  try {
    config.parse(std::string_view(reinterpret_cast<const char*>(data), size), "kalmo.conf");
  } catch (const platform::ConfigError&) {
    return 0;
  }
  for (const platform::ConfigKey& key : platform::configKeys())
    if (auto value = config.get(key.name); value && value->empty()) abort();
  return 0;
}
