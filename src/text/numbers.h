// Numbers read from and written as text the way the DOS run-time library
// did it.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace text {

// A number as the DOS decimal conversion reads it: leading blanks, an
// optional sign, digits and nothing after them. Empty text, other text and
// values beyond 32 bits are not a number.
std::optional<int32_t> decimalValue(std::string_view text);

// Pascal-style real formatting (Str(r:width:decimals)); decimals 0 rounds
// halves away from zero.
std::string formatReal(double r, int width, int decimals);

// A real in the exponent form of the programs' text files, right-aligned in
// width: " 1.0000000000E+00" at the default width 17 (width - 7 decimals,
// 1 to 10 of them).
std::string formatScientific(double r, int width = 17);

}  // namespace text
