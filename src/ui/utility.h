// Small routines both programs share: string clean-up, numbers as text and
// the file-name rule.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace ui {

std::string upperCase(std::string_view s);  // a..z only; bytes above 127 stay
std::string removeChar(std::string_view s, char ch);
int letterPosition(std::string_view letters, char ch);  // 1-based, 0 when absent

// Pascal-style real formatting (Str(r:width:decimals)); decimals 0 rounds
// halves away from zero.
std::string formatReal(double r, int width, int decimals);

// A real in the exponent form of the programs' text files, right-aligned in
// width: " 1.0000000000E+00" at the default width 17 (width - 7 decimals,
// 1 to 10 of them).
std::string formatScientific(double r, int width = 17);

// A base file name both programs accept: not empty and, in its first 12
// characters, none of blank ( ) * + , . / : ; < = > ? [ \ ]. So a name can
// never reach outside the current directory.
inline bool isValidFileName(std::string_view name) {
  constexpr std::string_view kForbidden = " ()*+,./:;<=>?[\\]";
  if (name.empty()) return false;
  return name.substr(0, 12).find_first_of(kForbidden) == std::string_view::npos;
}

}  // namespace ui
