/*
 * Runs a key loop that edits the caller's string in place and redraws the padded field after each
 * key that does not leave it. A leaving key returns at once, Esc included, so edits made before
 * Esc stay in text.
 */
#include "ui/form_field.h"

#include "text/strings.h"

namespace ui {

namespace {

bool isFormCharacter(uint16_t key) {
  return key == ' ' || key == '/' || (key >= '0' && key <= '9') || (key >= 'A' && key <= 'Z');
}

}  // namespace

uint16_t editFormField(Ui& ui, int column, int line, int width, std::string& text, bool& typed) {
  platform::Screen& screen = ui.screen();
  const size_t limit = static_cast<size_t>(width);
  size_t cursor = 0;
  auto draw = [&] {
    screen.writeAt(column, line, text::paddedRight(text, limit), screen.attr());
    screen.gotoXY(column + static_cast<int>(cursor), line);
  };
  draw();
  for (;;) {
    const uint16_t key = ui.readKeyCode();
    switch (key) {
      case key::kEnter:
      case key::kTab:
      case key::kUp:
      case key::kDown:
      case key::kEsc:
        return key;
      case key::kLeft:
        if (cursor > 0) --cursor;
        break;
      case key::kRight:
        // Stops at the field's last cell; adding to cursor instead of subtracting from limit also
        // holds for width 0.
        if (cursor + 1 < limit) ++cursor;
        break;
      case key::kDel:
        if (cursor < text.size()) text.erase(cursor, 1);
        break;
      case key::kBackspace:
        if (!text.empty()) text.pop_back();
        cursor = text.size();
        break;
      default: {
        // Upper-cased before the test, because isFormCharacter takes capitals only; extended key
        // codes fail it too.
        const uint16_t c = (key >= 'a' && key <= 'z') ? key - 'a' + 'A' : key;
        if (!isFormCharacter(c) || text.size() >= limit) break;
        if (cursor < text.size()) {
          text[cursor] = static_cast<char>(c);
        } else {
          text += static_cast<char>(c);
        }
        ++cursor;
        typed = true;
      }
    }
    draw();
  }
}

}  // namespace ui
