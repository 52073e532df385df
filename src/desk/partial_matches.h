// The two partial-call checks of the CALL field: the live list of logged
// calls that contain the text typed so far, and the Alt-P listing of the
// earlier QSOs whose call contains it. Both show in the band panel.
#pragma once

#include <cstdint>
#include <cstring>
#include <string_view>

#include "record/qso_record.h"

namespace kalmo {

struct Logger;

inline constexpr int kPartialMatchColumns[] = {3, 17, 31, 45};
inline constexpr int kPartialMatchLines = 6;

// Whether the record's call contains text. It runs over the whole log after
// every key, so it works on the record's bytes in place: no allocation, and
// a call shorter than the text is passed over at once.
inline bool callContains(const QsoRecord& record, std::string_view text) {
  const size_t n = record.call.length(), m = text.size();
  if (m > n) return false;
  if (m == 0) return true;
  const uint8_t* call = &record.call.bytes[1];
  const auto first = static_cast<uint8_t>(text[0]);
  for (size_t i = 0; i + m <= n; ++i)
    if (call[i] == first && std::memcmp(call + i + 1, text.data() + 1, m - 1) == 0) return true;
  return false;
}

// The live list, six to a column in four columns: the calls of the log (the
// line under the cursor left out) and of the other positions that contain
// text ('?' for any one character), in log order; then the calls of the
// super check partial file that contain it, in their own colour, in
// alphabetical order, none the log shows; then the near misses of the log
// and of the file (isNearMiss: a busted call), in a colour of their own and
// alphabetical order, each once. When more calls match than the 24 places
// hold, the last place says how many more ("+8 MORE"). The cursor and the
// log window are as they were afterwards.
void showPartialMatches(Logger& logger, std::string_view text);

// The Alt-P listing of the QSOs before the cursor whose call contains text,
// six lines at a time: a key shows the next six, Esc ends the listing.
void listPartialMatches(Logger& logger, std::string_view text);

}  // namespace kalmo
