// The command line of the CALL field: the sixteen commands typed instead of
// a call, the status line they leave on the screen, and the help viewer.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "platform/screen.h"

namespace kalmo {

struct Logger;

// Carries out the CALL text when it is a command (upper case, cut to 14
// characters) and returns true; returns false for a call.
bool runCommand(Logger& logger, const std::string& text);

// Whether runCommand would take the CALL text for a command.
bool isCommand(std::string_view text);

// A one-line message on screen row `row` from column 14, white on magenta: a
// blank and the text in upper case (cut to 35 characters). The log window is
// current again afterwards; the line stays until something is drawn over it.
// Returns the cells it drew.
platform::Rect showStatusLine(Logger& logger, int row, std::string_view text);

// The two help pages in a full-screen window; Up, Down, PgUp and PgDn move
// the view, Esc ends it. Starts on line 1 every time.
void showHelp(Logger& logger);

}  // namespace kalmo
