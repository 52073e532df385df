// The configuration file reader on any text: it takes it or throws
// ConfigError, and every value it keeps belongs to a known key; the label
// printer's sheet settings read from it are a sheet that fits its page.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "labels/sheet_config.h"
#include "labels/sheet_layout.h"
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
  try {
    runoqsl::LabelOptions options = runoqsl::labelOptionsFrom(config);
    if (options.sheet) {
      if (!runoqsl::sheetLayoutProblem(options.sheet->layout).empty()) abort();
      if (options.sheet->skip < 0 || options.sheet->skip >= options.sheet->layout.places()) abort();
    }
  } catch (const platform::ConfigError&) {
  }
  return 0;
}
