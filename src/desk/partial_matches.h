// The two partial-call checks of the CALL field: the live list of logged
// calls that contain the text typed so far, and the Alt-P listing of the
// earlier QSOs whose call contains it. Both show in the band panel.
#pragma once

#include <string_view>

#include "lifecycle/qso_record.h"

namespace kalmo {

struct Logger;

inline constexpr int kPartialMatchColumns[] = {3, 17, 31, 45};
inline constexpr int kPartialMatchLines = 6;

// Whether the record's call contains text; no allocation, so that it can run
// over the whole log after every key.
inline bool callContains(const QsoRecord& record, std::string_view text) {
  const std::string_view call(reinterpret_cast<const char*>(&record.call.bytes[1]),
                              record.call.length());
  return call.size() >= text.size() && call.find(text) != std::string_view::npos;
}

// The live list: up to 24 calls of the log (the line under the cursor left
// out) that contain text, in log order, six to a column in four columns. The
// cursor and the log window are as they were afterwards.
void showPartialMatches(Logger& logger, std::string_view text);

// The Alt-P listing of the QSOs before the cursor whose call contains text,
// six lines at a time: a key shows the next six, Esc ends the listing.
void listPartialMatches(Logger& logger, std::string_view text);

}  // namespace kalmo
