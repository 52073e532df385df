// Any bytes as one line from a spot source: what the parser takes must be a
// sound spot (a call of letters, digits and '/', a frequency, a time of day,
// no control character), and the spot written back as a cluster line must
// parse to the same spot.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "spots/spot_line.h"

namespace {

std::string kilohertz(int64_t hz) {
  std::string decimals = std::to_string(hz % 1000 + 1000).substr(1);
  return std::to_string(hz / 1000) + "." + decimals;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view line(reinterpret_cast<const char*>(data), size);
  const std::optional<kalmo::SpotReport> spot = kalmo::parseSpotLine(line);
  if (!spot) return 0;
  if (spot->call.empty() || spot->call.size() > kalmo::kMaxSpotCallLength) __builtin_trap();
  for (char c : spot->call)
    if (!((c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '/')) __builtin_trap();
  for (char c : spot->comment + spot->spotter)
    if (static_cast<unsigned char>(c) < 0x20) __builtin_trap();
  if (spot->frequencyHz < 100'000 || spot->timeUtc % 100 > 59 || spot->timeUtc / 100 > 23)
    __builtin_trap();
  const std::string time = std::to_string(spot->timeUtc + 10000).substr(1) + "Z";
  const std::string again = "DX de " + spot->spotter + ": " + kilohertz(spot->frequencyHz) + " " +
                            spot->call + " " + spot->comment + " " + time;
  if (again.size() > kalmo::kMaxSpotLineLength) return 0;
  const std::optional<kalmo::SpotReport> reparsed = kalmo::parseSpotLine(again);
  if (!reparsed || reparsed->call != spot->call || reparsed->frequencyHz != spot->frequencyHz ||
      reparsed->comment != spot->comment || reparsed->timeUtc != spot->timeUtc ||
      reparsed->spotter != spot->spotter)
    __builtin_trap();
  return 0;
}
