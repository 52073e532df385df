/*
 * Finds the prefix list and parses it into pairs of key and area. The search takes the first place
 * that has the file and throws after the last one fails. The table keeps the order of the file and
 * any duplicates; classify takes the first match, so of two equal keys the earlier one decides.
 */
#include "contest/prefix_list.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "platform/files.h"
#include "platform/runtime_error.h"

namespace kalmo {

namespace {

constexpr size_t kPrefixLength = 3;
constexpr size_t kFirstPrefixColumn = 5;

}  // namespace

std::string prefixListPath(platform::Files& files) {
  if (platform::files::exists(files, kPrefixListName))
    return platform::files::resolve(files, kPrefixListName);
  std::vector<std::string> dirs;
  // A variable that is set replaces both built-in directories instead of being tried ahead of
  // them; an empty one counts as unset.
  if (const char* override = std::getenv("KALMO_DATA_DIR"); override && *override) {
    dirs = {override};
  } else {
    // The data directory of the prefix the program runs from (an installed
    // tree may be moved; the build tree holds a copy at the same place), then
    // the one of the prefix it was built for.
    if (std::string bin = platform::files::executableDirectory(); !bin.empty())
      dirs.push_back(bin + "/" KALMO_DATA_DIR_FROM_BINARY);
    dirs.push_back(KALMO_DATA_DIR);
  }
  for (const std::string& dir : dirs) {
    std::string path = dir + "/" + std::string(kPrefixListName);
    if (platform::files::exists(files, path)) return path;
  }
  throw platform::RuntimeError(platform::error_code::kFileNotFound, std::string(kPrefixListName),
                               std::strerror(ENOENT));
}

std::vector<std::string> readPrefixListLines(platform::Files& files) {
  return platform::files::splitLines(platform::files::readAll(files, prefixListPath(files)));
}

std::vector<PrefixEntry> parsePrefixList(const std::vector<std::string>& lines) {
  std::vector<PrefixEntry> table;
  // Lives outside the loop so that unfinished text carries over to the next line that is not
  // skipped. The entry then takes the area of the line on which its comma stands.
  std::string pending;
  for (const std::string& line : lines) {
    if (line.starts_with('#') || line.size() < kFirstPrefixColumn) continue;
    std::string area = line.substr(0, 2);
    for (size_t i = kFirstPrefixColumn - 1; i < line.size(); ++i) {
      char c = line[i];
      if (c != ',') {
        // Characters after the third are dropped: "SM0XY," gives "SM0". A blank counts as a
        // character.
        if (pending.size() < kPrefixLength) pending += c;
        continue;
      }
      // A full table does not stop the parsing; further prefixes are read and discarded.
      if (table.size() < static_cast<size_t>(kMaxPrefixes)) table.push_back({pending, area});
      pending.clear();
    }
  }
  return table;
}

std::vector<PrefixEntry> readPrefixList(platform::Files& files) {
  return parsePrefixList(readPrefixListLines(files));
}

}  // namespace kalmo
