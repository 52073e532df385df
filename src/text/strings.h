// Clean-up, case and alignment of the programs' texts. The texts are code
// page 437 bytes: only the ASCII letters have a case.
#pragma once

#include <string>
#include <string_view>

namespace text {

// a..z in upper case; every other byte, those above 127 included, stays.
char upperCaseChar(char c);
std::string upperCase(std::string_view s);

std::string removeChar(std::string_view s, char ch);
std::string withoutBlanks(std::string_view s);

// The 1-based place of the upper-case form of ch in letters, 0 when absent.
int letterPosition(std::string_view letters, char ch);

// Characters from..from + count - 1 (1-based) of s, fewer when s is shorter.
std::string copyChars(std::string_view s, size_t from, size_t count);

// s with blanks after it up to width characters; a longer s stays whole.
std::string paddedRight(std::string_view s, size_t width);
// s cut or filled with blanks to exactly width characters.
std::string fitted(std::string_view s, size_t width);
// s or n with blanks before it up to width characters, as Str(n:width)
// writes a number; a longer text stays whole.
std::string rightJustified(std::string_view s, int width);
std::string rightJustified(long n, int width);
// s with zeros before it up to width characters: "7" to "007".
std::string zeroPadded(std::string_view s, size_t width);

}  // namespace text
