// A super check partial file for the benchmarks: distinct calls of the
// world's prefixes (Scandinavian ones and others), one- to three-letter
// suffixes, a few portable ones, in CR LF lines after a comment.
#pragma once

#include <cstdint>
#include <string>

namespace bench {

inline std::string superCheckPartialText(int calls) {
  static const char* const kPrefixes[] = {
      "SM", "SA", "OH", "OG", "LA", "LB", "OZ", "OU", "OY", "TF", "JW", "OX", "DL", "DK",
      "G",  "M",  "F",  "EA", "I",  "ON", "PA", "OK", "SP", "HA", "YU", "UA", "UR", "K",
      "W",  "N",  "VE", "JA", "VK", "ZL", "PY", "LU", "ZS", "9A", "S5", "OE"};
  constexpr int kPrefixCount = sizeof(kPrefixes) / sizeof(kPrefixes[0]);
  std::string text = "# Calls active in contests\r\n";
  uint32_t state = 12345;
  for (int i = 0; i < calls; ++i) {
    state = state * 1103515245u + 12345u;
    const uint32_t r = state >> 8;
    std::string call = std::string(kPrefixes[i % kPrefixCount]) + std::to_string(r % 10);
    // The line's number in letters keeps every call distinct.
    int n = i / kPrefixCount;
    do {
      call += static_cast<char>('A' + n % 26);
      n /= 26;
    } while (n > 0);
    if (r % 50 == 0) call += "/P";
    text += call + "\r\n";
  }
  return text;
}

}  // namespace bench
