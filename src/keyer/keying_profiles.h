// The two keying profiles: which bits of the keying register are the key and
// PTT lines of a serial and of a parallel port.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

namespace kalmo {

// One line change on the keying register: read it, set and clear bits, write
// it back; the other bits are kept.
struct LineChange {
  uint8_t set = 0;
  uint8_t clear = 0;
  uint8_t applyTo(uint8_t value) const { return static_cast<uint8_t>((value | set) & ~clear); }
};

// The lines of one kind of port. The keyer changes them only through the
// installed profile.
struct KeyingProfile {
  std::string_view kind;    // "COM" or "LPT"
  uint16_t registerOffset;  // from the port base: 4 (modem control) or 2 (control)
  LineChange keyDown, keyUp;
  LineChange pttOn, pttOff;
  std::array<LineChange, 2> abortLines;  // in this order
  LineChange install;                    // on taking the port up
  LineChange release;                    // on giving it up: key up, PTT at receive
};

// Serial: bit 0 DTR is the key, bit 1 RTS the PTT line.
extern const KeyingProfile kSerialProfile;
// Parallel: bit 3 low is key down, bit 1 low is transmit; bit 0 is the strobe.
extern const KeyingProfile kParallelProfile;

}  // namespace kalmo
