// The entry cycle driven by scripted keys on the fake platform.
#pragma once

#include <initializer_list>
#include <string_view>

#include "desk/entry_cycle.h"
#include "platform/keyboard.h"
#include "scoring_fixture.h"

namespace kalmo {

namespace scan = platform::scan;

// Keys as the script gives them: text typed as it stands, extended keys by
// their scan codes.
struct Key {
  Key(std::string_view typed) : text(typed), typed(true) {}
  Key(const char* typed) : text(typed), typed(true) {}
  Key(uint16_t keyCode) : code(keyCode) {}
  std::string_view text;
  uint16_t code = 0;
  bool typed = false;
};

inline constexpr uint16_t kEnter = 13, kTab = 9, kSpace = 32, kBackspace = 8, kEsc = 27;
inline constexpr uint16_t ext(uint8_t scanCode) {
  return platform::extendedKey(scanCode);
}
inline constexpr uint16_t kAltF8 = ext(scan::kAltF1 + 7);

class EntryTest : public DeskTest {
 protected:
  explicit EntryTest(int capacity = 60) : DeskTest(capacity) {
    fake.clock.set(platform::DateTime{2026, 12, 22, 14, 5, 30, 0});
    logger.params.cwMessages[2] = "%2 %3";
    logger.params.cwMessages[3] = "TU";
    logger.params.cwMessages[9] = "QSO B4";
    logger.params.cwMessages[10] = "%1####";
    logger.contestLoaded = false;  // a quit writes nothing
  }

  // Runs the entry cycle over the keys; returns whether it ended by itself
  // (a confirmed quit) rather than by running out of keys.
  bool run(std::initializer_list<Key> keys) {
    for (const Key& k : keys) {
      if (k.typed)
        fake.keyboard.type(k.text);
      else
        fake.keyboard.pushKey(k.code);
    }
    try {
      entryCycle(logger);
      return true;
    } catch (const testing_support::NoMoreKeys&) {
      return false;
    }
  }

  // Window column of the cursor: which field is being edited.
  int cursorColumn() const { return fake.screen.whereX(); }
  QsoRecord& record(int index) { return logger.log[index]; }
  std::string sendBuffer() { return logger.keyer.snapshot().sendBuffer; }
  // Text and attribute of a log window cell (window coordinates).
  std::string logText(int column, int line, int width) const {
    return screenText(column + kLogWindow.x1 - 1, line + kLogWindow.y1 - 1, width);
  }
  uint8_t logAttr(int column, int line) const {
    return attrAt(column + kLogWindow.x1 - 1, line + kLogWindow.y1 - 1);
  }
};

}  // namespace kalmo
