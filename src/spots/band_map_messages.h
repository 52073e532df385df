// What the positions of a station tell each other for the band map, each
// under a leaf of its own topics on the station link:
//
//   tune  (retained) "KT1 <taken> <hertz>" or "KT1 <taken> <hertz> <call>":
//         the position's radio frequency (0: none on a band) and the call
//         on its entry line, as they were at <taken> (µs of UTC);
//   spot  "KS1 <heard> <line>": a spot line one of its sources sent, as it
//         came at <heard> (µs of UTC).
//
// Fields are separated by one blank; numbers are decimal digits. Anything
// else is not such a message.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "spots/spot_line.h"

namespace kalmo {

inline constexpr std::string_view kTuneLeaf = "tune";
inline constexpr std::string_view kSharedSpotLeaf = "spot";

// Above what any band of the contest holds.
inline constexpr int64_t kMaxTuneHz = 10'000'000'000;

struct PositionTune {
  int64_t frequencyHz = 0;  // 0: the position's radio is on no band
  std::string call;         // what the entry line holds: up to 14 of A-Z, 0-9 and '/'
  uint64_t takenUs = 0;

  bool operator==(const PositionTune&) const = default;
};

// The call as a tune carries it: the entry line's text when it is made of
// call characters only (a pattern being typed is no call), else empty.
std::string tuneCall(std::string_view entryCall);

std::string encodeTune(const PositionTune& tune);
// The tune of a payload, when it is well formed: its frequency up to
// kMaxTuneHz, its call (if any) one that tuneCall keeps.
std::optional<PositionTune> decodeTune(std::string_view payload);

struct SharedSpot {
  SpotReport report;
  std::string line;
  uint64_t heardUs = 0;
};

std::string encodeSharedSpot(std::string_view line, uint64_t heardUs);
// The spot of a payload, when it is well formed and its line a spot.
std::optional<SharedSpot> decodeSharedSpot(std::string_view payload);

}  // namespace kalmo
