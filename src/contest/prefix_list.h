// The prefix list "KALMOCTY.DAT": which call prefixes are Scandinavian and to
// which area each belongs. Read once at start; the LIST command shows it.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/files.h"

namespace kalmo {

inline constexpr std::string_view kPrefixListName = "KALMOCTY.DAT";
inline constexpr int kMaxPrefixes = 500;  // capacity of the prefix table

// One prefix of the prefix list: a three-character key (two-character
// prefix plus the call-area digit) and its two-character area.
struct PrefixEntry {
  std::string prefix;  // at most 3 characters
  std::string area;    // 2 characters
  bool operator==(const PrefixEntry&) const = default;
};

// Where the prefix list is read from: the current directory first (the name
// without regard to case), then the directory the environment variable
// KALMO_DATA_DIR names or, without it, the data directory beside the
// program's own bin directory (share/kalmo of the prefix it runs from; the
// build tree has a copy there for its programs) and then the data directory
// of the configured prefix.
// Throws platform::RuntimeError (file not found) when there is none.
std::string prefixListPath(platform::Files& files);

// The lines of the prefix list as read (line endings removed).
std::vector<std::string> readPrefixListLines(platform::Files& files);

// Builds the prefix table from the lines of a prefix list. A '#' line is a
// comment, a line shorter than 5 characters is skipped; characters 1-2 are
// the area, from character 5 on every prefix ends with ','. Text after the
// last comma of a line begins the next prefix. Entries beyond the table's
// capacity are left out.
std::vector<PrefixEntry> parsePrefixList(const std::vector<std::string>& lines);

// The prefix table of the prefix list found by prefixListPath.
std::vector<PrefixEntry> readPrefixList(platform::Files& files);

}  // namespace kalmo
