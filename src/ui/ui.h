// The text-mode toolkit both programs draw with: stacked framed windows that
// restore the screen under them, boxes, moving-bar menus, the one-line input
// field, message boxes, the key reader and the screen saver.
#pragma once

#include <cstdint>
#include <memory>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "platform/clock.h"
#include "platform/keyboard.h"
#include "platform/screen.h"

namespace ui {

// Frame characters in the order top-left, top, top-right, left, right,
// bottom-left, bottom, bottom-right (code page 437).
inline constexpr std::string_view kSingleFrame = "\xDA\xC4\xBF\xB3\xB3\xC0\xC4\xD9";
inline constexpr std::string_view kDoubleFrame = "\xC9\xCD\xBB\xBA\xBA\xC8\xCD\xBC";

// Key codes as readKeyCode returns them.
namespace key {
constexpr uint16_t kBackspace = 8, kTab = 9, kCtrlEnter = 10, kEnter = 13, kEsc = 27;
constexpr uint16_t kUp = 0x4800, kDown = 0x5000, kLeft = 0x4B00, kRight = 0x4D00;
constexpr uint16_t kHome = 0x4700, kEnd = 0x4F00, kPgUp = 0x4900, kPgDn = 0x5100;
constexpr uint16_t kIns = 0x5200, kDel = 0x5300;
constexpr uint16_t kF1 = 0x3B00;  // F1..F10 are 3B00h..4400h
constexpr uint16_t f(int n) {
  return static_cast<uint16_t>((0x3A + n) << 8);
}
}  // namespace key

struct SavedWindow {
  platform::Rect rect;         // the full rectangle, frame included
  platform::Rect savedWindow;  // text window when it was opened
  int savedX = 1, savedY = 1;  // cursor then
  uint8_t savedAttr = 0x07;    // attribute then
  std::string title;
  uint8_t titleAttr = 0, frameAttr = 0;
  std::vector<platform::Cell> cells;  // the rectangle's cells before drawing
};

class Ui {
 public:
  Ui(platform::Screen& screen, platform::Keyboard& keyboard, platform::Clock& clock);

  platform::Screen& screen() { return screen_; }
  platform::Keyboard& keyboard() { return keyboard_; }
  platform::Clock& clock() { return clock_; }

  // Window stack. Coordinates of openWindow are absolute screen cells.
  void openWindow(int x1, int y1, int x2, int y2, std::string_view title, uint8_t titleAttr,
                  uint8_t frameAttr);
  void closeWindow();
  size_t openWindowCount() const { return windows_.size(); }
  // The screen's cells of the rectangle (absolute) become what every open
  // window keeps of the screen under it, so that they stay as they are now
  // when the windows close: for a line drawn over the windows.
  void keepUnderWindows(const platform::Rect& cells);
  void resetWindowStack() { windows_.clear(); }

  // Window-relative drawing.
  void drawDoubleBox(int x1, int y1, int x2, int y2, int colour);
  void hideCursor();
  void showCursor();
  void toggleBar(int x, int y, int width, uint8_t mask);
  void toggleCellAttribute(int x, int y, uint8_t mask);
  void writeAt(int x, int y, std::string_view s);
  void blankField(int x, int y, int width);
  void writeHotkeyItem(int x, int y, std::string_view text, uint8_t restAttr, uint8_t firstAttr);

  // Keys.
  void flushKeyboard();
  uint16_t readKeyCode();

  // Menus over lines the caller has written; 255 on Esc, or start for the
  // OrKeep form.
  int chooseFromMenu(int x1, int y1, int x2, int y2, int start, uint8_t mask,
                     std::string_view letters);
  int chooseFromMenuOrKeep(int x1, int y1, int x2, int y2, int start, uint8_t mask,
                           std::string_view letters);

  std::string editLine(int x, int y, int maxLen, std::string_view initial);
  // The text layer's line input: typed characters are echoed at the cursor
  // in the current attribute (wrapping at the window's edge), Backspace
  // erases the last one where it was echoed, Enter ends the line and, with
  // endLine, moves the cursor to the next line. Extended keys and other
  // control keys are ignored; at most maxLen characters are taken.
  std::string readLine(size_t maxLen = 127, bool endLine = true);

  void showMessageBox(int centreX, int y, std::string_view text, uint8_t attr);
  void showErrorBox(std::string_view message);

  void waitMilliseconds(uint32_t ms);
  // The falling text on a dark screen until a key is pending; the key stays
  // pending for the caller.
  void showScreenSaver(std::string_view text);

 private:
  void drawFrame(std::string_view frame, std::string_view title, uint8_t titleAttr,
                 uint8_t frameAttr);
  void restyleTopWindow(bool active);
  int runMenu(int x1, int y1, int x2, int y2, int start, uint8_t mask, std::string_view letters,
              bool keepOnEsc);

  platform::Screen& screen_;
  platform::Keyboard& keyboard_;
  platform::Clock& clock_;
  std::vector<std::unique_ptr<SavedWindow>> windows_;
  std::mt19937 random_;
};

}  // namespace ui
