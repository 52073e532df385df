// This build installed as a station would have it: `cmake --install` into
// a scratch prefix, then the prefix moved, so that nothing of the configured
// prefix nor of the build tree can be what the programs find.
#pragma once

#include <string>

namespace e2e {

// Installs into directory/prefix and moves that to directory/moved; gives
// back the moved prefix, or an empty string with *failure set.
std::string installMovedTree(const std::string& directory, std::string* failure);

}  // namespace e2e
