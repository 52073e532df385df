/*
 * Scans kMorseTable for an exact match, so lower case finds nothing.
 */
#include "keyer/morse_table.h"

namespace kalmo {

std::string_view morseElements(char c) {
  for (const MorseCode& code : kMorseTable) {
    if (code.character == c) return code.elements;
  }
  return {};
}

}  // namespace kalmo
