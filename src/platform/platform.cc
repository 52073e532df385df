#include "platform/platform.h"

namespace platform {

VectorTable dosVectorTable() {
  VectorTable t{};
  for (int v = 0; v < 0x5A; ++v) t[v] = 0xF000FF53u;  // the BIOS's dummy handler
  return t;
}

}  // namespace platform
