// The PC's code page 437: every byte as the VGA text screen showed it, and
// back from Unicode for typed characters.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace platform::cp437 {

// The character a byte shows on the PC screen; the control bytes 1..31 and
// 127 show as their graphics (smileys, arrows, the house), 0 as a blank.
char32_t toUnicode(uint8_t byte);

// The byte of a character typed or read as Unicode, or -1 when code page 437
// has no such character. The graphics of 1..31 do not map back: a typed
// smiley is not a control key.
int fromUnicode(char32_t c);

// The UTF-8 text of CP437 bytes, for messages outside the screen.
std::string toUtf8(std::string_view bytes);

}  // namespace platform::cp437
