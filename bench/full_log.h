// The bytes of a full contest log for the benchmarks: QSOs over the six
// bands and both modes with Scandinavian calls of every call area, a few
// stations outside Scandinavia, some stations worked more than once.
#pragma once

#include <string>

#include "record/band_mode.h"
#include "record/qso_record.h"
#include "text/strings.h"

namespace bench {

inline std::string fullLogBytes(int count) {
  const char* prefixes[] = {"SM", "OH", "LA", "OZ", "TF", "OH0", "JW", "OY", "SA", "DL"};
  std::string bytes;
  for (int i = 1; i <= count; ++i) {
    kalmo::QsoRecord r;
    r.qsoNumber = text::rightJustified(i, 4);
    r.qsoDate = "191026";
    r.qsoTime = text::rightJustified(1200 + (i / 10) % 60, 4);
    r.band = kalmo::bandText(kalmo::kAllBands[i % 6]);
    r.call = std::string(prefixes[i % 10]) + std::to_string(i % 10) + "A" +
             static_cast<char>('A' + i % 26) + static_cast<char>('A' + (i / 26) % 26);
    const kalmo::Mode mode = i % 2 == 0 ? kalmo::Mode::kSsb : kalmo::Mode::kCw;
    r.mode = kalmo::modeText(mode);
    r.rstSent = r.rstReceived = kalmo::defaultReport(mode);
    r.numberReceived = text::rightJustified(i % 1000, 3);
    bytes += r.toBytes();
  }
  return bytes;
}

}  // namespace bench
