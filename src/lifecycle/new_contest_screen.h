// The new-contest screen, run at start-up for a contest without a parameter
// file, and the form field editor it shares with the clock windows.
#pragma once

#include <cstdint>
#include <string>

namespace kalmo {

struct Logger;

// Asks for the station's call, mode, location, addresses, category and
// keying port until the operator accepts with Ctrl-Enter, puts the default
// CW messages in place and writes the parameter file.
void newContestScreen(Logger& logger);

// Edits text in a one-line field of width characters at (column, line) of
// the current window and returns the key that left it: Enter, Tab, Up, Down
// or Esc (ui::key codes). Only blanks, '/', digits and letters are taken,
// letters in upper case; each sets formFieldTyped.
uint16_t editFormField(Logger& logger, int column, int line, int width, std::string& text);

// The ten CW messages a new contest starts with, for the station's call.
void setDefaultCwMessages(Logger& logger);

}  // namespace kalmo
