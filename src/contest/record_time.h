// The date and time texts of a QSO record, DDMMYY and HHMM, as a point in
// time.
#pragma once

#include <optional>
#include <string_view>

namespace kalmo {

// Minutes since 1 January 1970 of the record texts DDMMYY and HHMM (the
// century as storedCentury gives it); nullopt unless the date is a day of the
// calendar and the time one of the day, in digits.
std::optional<long> recordMinutes(std::string_view date, std::string_view time);

}  // namespace kalmo
