// The prefix list parser on any bytes, in memory: at most 500 entries of a
// prefix of up to three characters and a two-character area, and every call
// that begins with a listed prefix scores.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "contest/prefix_list.h"
#include "contest/scoring.h"
#include "platform/files.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  kalmo::ScoringState scoring;
  scoring.prefixTable = kalmo::parsePrefixList(platform::files::splitLines(text));

  if (scoring.prefixCount() > kalmo::kMaxPrefixes) __builtin_trap();
  for (const kalmo::PrefixEntry& entry : scoring.prefixTable) {
    if (entry.prefix.size() > 3 || entry.area.size() > 2) __builtin_trap();
    // A call is looked up by its first three characters without blanks, a
    // '/' third as the area digit 0.
    const bool lookedUp = entry.prefix.size() == 3 && entry.prefix.find(' ') == std::string::npos &&
                          entry.prefix[2] != '/';
    if (lookedUp &&
        kalmo::classify(scoring, kalmo::Location::kDx, entry.prefix + "XYZ", kalmo::Band::k160)
                .points != 3)
      __builtin_trap();
  }
  return 0;
}
