// What the contest tests share: the shipped prefix list.
#pragma once

#include <string>
#include <vector>

#include "contest/prefix_list.h"
#include "platform/files.h"
#include "platform/posix_files.h"

namespace kalmo {

inline std::vector<std::string> shippedPrefixListLines() {
  return platform::files::splitLines(
      platform::PosixFiles().read(KALMO_SOURCE_DIR "/data/KALMOCTY.DAT"));
}

inline const std::vector<PrefixEntry>& shippedPrefixTable() {
  static const std::vector<PrefixEntry> table = parsePrefixList(shippedPrefixListLines());
  return table;
}

}  // namespace kalmo
