// Setup file texts the keyer's and the desk's tests share: the start
// settings, an operator's, and any text from its lines.
#pragma once

#include <string>
#include <vector>

namespace testing_support {

// A setup file's text from its lines, each ended with CR LF.
inline std::string setupText(const std::vector<std::string>& lines) {
  std::string text;
  for (const auto& line : lines) text += line + "\r\n";
  return text;
}

inline const std::string kStartSetup =
    setupText({"22", "0", "TRUE", "TRUE", "500", " 1.0000000000E+00", "600", "FALSE", "0"});
inline const std::string kOperatorSetup =
    setupText({"30", "5", "FALSE", "TRUE", "700", " 9.0000000000E-01", "650", "TRUE", "54"});

}  // namespace testing_support
