// Whole files at a path, byte for byte: what the tests' servers and
// temporary directories read and write for their set-up and logs.
#pragma once

#include <string>
#include <string_view>

namespace testing_support {

// The file's bytes; empty when it cannot be read.
std::string readFileAt(const std::string& path);
// Replaces the file with bytes; throws std::runtime_error when it cannot.
void writeFileAt(const std::string& path, std::string_view bytes);

}  // namespace testing_support
