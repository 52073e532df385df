// One character cell of the text screen: a code page 437 character and its
// attribute byte (foreground, background, blink), as the PC's video memory
// holds it.
#pragma once

#include <cstdint>

namespace platform {

struct Cell {
  uint8_t ch = ' ';
  uint8_t attr = 0x07;
  bool operator==(const Cell&) const = default;
};

}  // namespace platform
