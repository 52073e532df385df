/*
 * Gives each kind of port its bit masks; the two use opposite levels for key down and transmit.
 */
#include "keyer/keying_profiles.h"

namespace kalmo {

const KeyingProfile kSerialProfile{
    .kind = "COM",
    .registerOffset = 4,
    .keyDown = {.set = 0x01},
    .keyUp = {.clear = 0x01},
    .pttOn = {.set = 0x02},
    .pttOff = {.clear = 0x02},
    .abortLines = {LineChange{.clear = 0x01}, LineChange{}},
    .install = {},
    .release = {.clear = 0x0B},
};

// Release applied to 0x05 gives (0x05 | 0x0A) & ~0x01 = 0x0E: key and PTT bits high.
const KeyingProfile kParallelProfile{
    .kind = "LPT",
    .registerOffset = 2,
    .keyDown = {.clear = 0x08},
    .keyUp = {.set = 0x08},
    .pttOn = {.clear = 0x02},
    .pttOff = {.set = 0x02},
    .abortLines = {LineChange{.set = 0x08}, LineChange{.set = 0x01}},
    .install = {.set = 0x09},
    .release = {.set = 0x0A, .clear = 0x01},
};

}  // namespace kalmo
