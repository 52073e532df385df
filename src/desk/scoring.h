// Per-band counters, worked multipliers and the prefix table of the SAC scoring.
#pragma once

namespace kalmo {

struct ScoringState {};

}  // namespace kalmo
