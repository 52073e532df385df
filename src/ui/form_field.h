// The one-line form field of the new-contest screen and the clock windows.
#pragma once

#include <cstdint>
#include <string>

#include "ui/ui.h"

namespace ui {

// Edits text in a one-line field of width characters at (column, line) of
// the current window and returns the key that left it: Enter, Tab, Up, Down
// or Esc (key codes). Only blanks, '/', digits and letters are taken,
// letters in upper case; each one taken sets typed.
uint16_t editFormField(Ui& ui, int column, int line, int width, std::string& text, bool& typed);

}  // namespace ui
