// The lines of the help viewer: the commands of the CALL field on the
// first page, the keys of the log entry screen on the second.
#pragma once

#include <array>
#include <string_view>

namespace kalmo {

inline constexpr int kHelpLineCount = 61;

// Line n of the help text is kHelpText[n - 1].
extern const std::array<std::string_view, kHelpLineCount> kHelpText;

}  // namespace kalmo
