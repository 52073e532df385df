// The MULTI-ONE rule of the contest, for a station whose category is
// multi-operator with one transmitter: the running position stays at least
// ten minutes on a band after its first QSO there, and the multiplier
// position works only stations that are new multipliers on its band. The
// desk only warns on the status line; the operator decides.
#pragma once

#include <optional>
#include <string_view>

#include "platform/station_link.h"
#include "record/band_mode.h"

namespace kalmo {

struct Logger;

// The position's part under the rule (net.role).
using StationRole = platform::PositionRole;

// Whether the contest's category is one transmitter with several operators.
bool isMultiOne(std::string_view category);

// The running position leaves band: warns when its first QSO on that band,
// since it came there, was less than ten minutes ago, and takes away the
// warning of an earlier change that no longer holds.
void warnEarlyBandChange(Logger& logger, Band band);
// Brings the warning of the latest band change, while the status line shows
// it, up to what holds now: the minutes left on its band, none once they
// are over.
void refreshEarlyBandChange(Logger& logger);

// The multiplier position is about to log a call that is not a new
// multiplier on its band (isNew as the CALL check found): warns.
void warnNotNewMultiplier(Logger& logger, bool isNew);

// Minutes from the record texts DDMMYY and HHMM to the other pair; nullopt
// when either is not a date and a time.
std::optional<long> minutesBetween(std::string_view fromDate, std::string_view fromTime,
                                   std::string_view toDate, std::string_view toTime);

}  // namespace kalmo
