/*
 * Copies whole files between disk and memory through binary streams, so no line end is translated
 * on the way.
 */
#include "support/path_files.h"

#include <fstream>
#include <sstream>
#include <stdexcept>

namespace testing_support {

std::string readFileAt(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

void writeFileAt(const std::string& path, std::string_view bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  // A failed open also ends here, because writing to an unopened stream leaves it failed.
  if (!out) throw std::runtime_error("cannot write " + path);
}

}  // namespace testing_support
