/*
 * Builds the table that maps call prefixes to areas from a text file. loadPrefixList runs the
 * chain: find the path, read the lines, parse them, and store the result; a throw on the way
 * leaves the previous table in place.
 */
#include "desk/prefix_list.h"

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "lifecycle/logger.h"
#include "platform/files.h"
#include "platform/runtime_error.h"

namespace kalmo {

namespace {

constexpr size_t kPrefixLength = 3;
constexpr size_t kFirstPrefixColumn = 5;

// With the error_code overload a path that can't be examined counts as no file instead of
// throwing.
bool isFile(const std::string& path) {
  std::error_code ec;
  return std::filesystem::is_regular_file(path, ec);
}

}  // namespace

std::string prefixListPath() {
  // A list among the logger's own files takes precedence over the ones in the data directories.
  if (platform::files::exists(kPrefixListName)) return platform::files::resolve(kPrefixListName);
  for (const char* dir : {KALMO_DATA_DIR, KALMO_SOURCE_DATA_DIR}) {
    std::string path = std::string(dir) + "/" + std::string(kPrefixListName);
    if (isFile(path)) return path;
  }
  throw platform::RuntimeError(platform::error_code::kFileNotFound, std::string(kPrefixListName),
                               std::strerror(ENOENT));
}

std::vector<std::string> readPrefixListLines() {
  std::string path = prefixListPath();
  std::ifstream in(path, std::ios::binary);
  if (!in)
    throw platform::RuntimeError(platform::errorCodeFromErrno(errno, false), path,
                                 std::strerror(errno));
  std::string text{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  if (in.bad())
    throw platform::RuntimeError(platform::error_code::kDiskRead, path, std::strerror(errno));
  return platform::files::splitLines(text);
}

// The area is in columns 1 and 2, and prefixes start at column 5, each ended by a comma. "EU
// DL,OE1X," gives DL and OE1, both with area EU: characters past the third are dropped. Prefixes
// beyond kMaxPrefixes are left out.
std::vector<PrefixEntry> parsePrefixList(const std::vector<std::string>& lines) {
  std::vector<PrefixEntry> table;
  std::string pending;
  for (const std::string& line : lines) {
    if (line.starts_with('#') || line.size() < kFirstPrefixColumn) continue;
    std::string area = line.substr(0, 2);
    for (size_t i = kFirstPrefixColumn - 1; i < line.size(); ++i) {
      char c = line[i];
      if (c != ',') {
        if (pending.size() < kPrefixLength) pending += c;
        continue;
      }
      if (table.size() < static_cast<size_t>(ScoringState::kMaxPrefixes))
        table.push_back({pending, area});
      pending.clear();
    }
  }
  return table;
}

void loadPrefixList(Logger& logger) {
  logger.scoring.prefixTable = parsePrefixList(readPrefixListLines());
}

}  // namespace kalmo
