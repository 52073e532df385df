// Keyer setup files: DEFAULT.SET and the operators' .SET files.
#pragma once

#include <string>

namespace kalmo {

struct SetupState {
  std::string setupName = "DEFAULT.SET";  // shown in the header panel
};

}  // namespace kalmo
