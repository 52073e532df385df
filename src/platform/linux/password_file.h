// A password kept in a file of its own (net.password-file,
// spots.password-file): its first line, from a file only its owner may read.
#pragma once

#include <string>

namespace platform {

// The first line of the file at path (a CR before the LF dropped). Throws
// ConfigError naming key when the file cannot be read, is not a plain file,
// is empty, or its group or others may read it. The password is never part
// of a message.
std::string readPasswordFile(const std::string& key, const std::string& path);

}  // namespace platform
