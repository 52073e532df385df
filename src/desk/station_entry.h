// The entry of a station of several positions as the outputs write it: this
// position's QSOs and the other positions', in the station's time order,
// each with its position's transmitter number.
//
// The transmitter numbers: under the MULTI-ONE rule the running position is
// 0 and the multiplier position 1, each position's part (net.role) as it
// describes itself on the link; any further position, and every position of
// a station without roles (MULTI-MULTI), is numbered in the order of the
// positions' names, so that every position comes to the same numbers.
#pragma once

#include <optional>

#include "outputs/contest_view.h"

namespace kalmo {

struct Logger;

// None without a station link.
std::optional<StationEntry> stationEntry(const Logger& logger);

}  // namespace kalmo
