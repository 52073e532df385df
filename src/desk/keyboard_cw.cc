/*
 * Handles the speed and ratio keys and the mode in which typed characters go straight to the
 * keyer. keyboardCw runs its own key loop and passes speed and ratio keys to adjustKeyer, which
 * changes the keyer first and then draws the state it got back. Call and serial number come from
 * the record under the cursor, read anew at each key; without a record they are built from empty
 * text.
 */
#include "desk/keyboard_cw.h"

#include "desk/commands.h"
#include "desk/entry_screen.h"
#include "desk/logger.h"
#include "desk/navigation.h"
#include "keyer/adjust_keys.h"
#include "keyer/cw_messages.h"
#include "platform/keyboard.h"
#include "text/numbers.h"
#include "text/strings.h"
#include "ui/ui.h"

namespace kalmo {

namespace {
namespace scan = platform::scan;

std::string currentCall(const Logger& logger) {
  const QsoRecord* record = recordUnderCursor(logger);
  return record != nullptr ? record->call.str() : std::string();
}

void showRatio(platform::Screen& screen, int y1, int background, std::string_view label,
               double value) {
  screen.setWindow(35, y1, 60, y1 + 1);
  screen.setTextBackground(background);
  screen.setTextColor(15);
  screen.clrScr();
  screen.writeLn(label);
  screen.write("          1 : " + text::formatReal(value, 4, 2));
}

// The new value in words, for the status line.
std::string keyerChangeWords(KeyerSetting setting, const KeyerState& state) {
  switch (setting) {
    case KeyerSetting::kDotDashRatio:
      // The ratio is held in 200ths: 600 shows as 3.00. The dot / space ratio below is shown as it
      // is.
      return "DOT / DASH RATIO 1 : " + text::formatReal(state.dotDashRatio / 200.0, 4, 2);
    case KeyerSetting::kDotSpaceRatio:
      return "DOT / SPACE RATIO 1 : " + text::formatReal(state.dotSpaceRatio, 4, 2);
    default:
      return "CW SPEED " + std::to_string(state.cwSpeed) + " WPM";
  }
}

// inWords: the status line says the new value too.
void showKeyerChange(Logger& logger, KeyerSetting setting, const KeyerState& state, bool inWords) {
  platform::Screen& screen = logger.platform.screen;
  // Taken before the first window change, since the position counts within the log window and is
  // put back there at the end.
  const int x = screen.whereX();
  const int y = screen.whereY();
  if (setting == KeyerSetting::kDotDashRatio) {
    showRatio(screen, 22, 6, " Dot / dash ratio    :", state.dotDashRatio / 200.0);
  } else if (setting == KeyerSetting::kDotSpaceRatio) {
    showRatio(screen, 24, 7, " Dot / space ratio   :", state.dotSpaceRatio);
  } else {
    // The header panel's window, and the place where showSpeedValue writes the speed; the two must
    // stay in step.
    screen.setWindow(2, 1, 60, 8);
    screen.setTextBackground(4);
    screen.setTextColor(15);
    screen.gotoXY(46, 6);
    screen.write(std::to_string(state.cwSpeed) + " ");
  }
  if (inWords) showStatusLine(logger, kStatusRow, keyerChangeWords(setting, state));
  screen.setTextBackground(2);
  // Back to the log window after everything else is drawn; gotoXY must follow it to land on the
  // saved place.
  screen.setWindow(2, 10, 60, 18);
  screen.gotoXY(x, y);
}
}  // namespace

void adjustKeyer(Logger& logger, uint8_t scanCode, bool show) {
  // Through an F12 form the key may not be the one meant (a terminal that
  // swallows a key turns F12 F12 F12 F1 into F12 F12 F1): its change is
  // always shown, and in words on the status line where there is one.
  const bool byPrefix = logger.platform.keyboard.lastKeyByPrefix();
  // This is the overload that takes the keyer, not a call of this function itself.
  const KeyerState state = adjustKeyer(logger.keyer, scanCode);
  const KeyerSetting setting = adjustedSetting(scanCode);
  // With show false, as in keyboard CW, a key that came by prefix still draws its value but leaves
  // the status line alone; only show and byPrefix together give the words.
  if ((show || byPrefix) && setting != KeyerSetting::kNone)
    showKeyerChange(logger, setting, state, show && byPrefix);
  // Repeats of a held key that are still waiting are dropped, so the speed does not run on after
  // the key is let go.
  logger.ui.flushKeyboard();
}

std::string keyboardSerial(Logger& logger) {
  const QsoRecord* record = recordUnderCursor(logger);
  // Blanks go first, then zeros fill up to three digits: " 7" becomes "007" before any cutting.
  const std::string serial =
      text::zeroPadded(text::withoutBlanks(record != nullptr ? record->qsoNumber.str() : ""), 3);
  return cutNumbers(serial, logger.keyer.snapshot().cwAbbrev);
}

void keyboardCw(Logger& logger) {
  logger.ui.hideCursor();
  // Whatever was being sent stops here, so the typed text does not queue up behind it.
  logger.keyer.abortSending();
  logger.ui.showMessageBox(32, 20, "CW = KEYBOARD", 0x8B);
  for (;;) {
    const uint16_t key = logger.ui.readKeyCode();
    if (key == ui::key::kEsc) {
      // While something is being sent, Esc only stops it and the loop goes on; it takes an Esc
      // with the keyer silent to leave.
      if (!logger.keyer.sending()) break;
      logger.keyer.abortSending();
      continue;
    }
    // Codes below 256 are characters; other keys carry their scan code in the high byte, taken out
    // below.
    if (key < 256) {
      const char c = text::upperCase(std::string(1, static_cast<char>(key)))[0];
      // Characters outside this set are ignored without a sign; small letters have already been
      // made capitals.
      if (c == ' ' || c == '/' || (c >= '0' && c <= '9') || c == '=' || c == '?' ||
          (c >= 'A' && c <= 'Z')) {
        logger.keyer.appendToSendBuffer(std::string(1, c));
      }
      continue;
    }
    const uint8_t code = static_cast<uint8_t>(key >> 8);
    if (code == scan::kAltK || code == scan::kAltX) break;
    if (code == scan::kF1) {
      logger.keyer.appendToSendBuffer(logger.params.cwMessages[1]);
    } else if (code == scan::kF1 + 1) {
      // F2 sends report and serial number. F5, tested next, has to stay ahead of the range test
      // for F3 to F10, which would otherwise take it as a stored message.
      logger.keyer.appendToSendBuffer("5NN " + keyboardSerial(logger) + " ");
    } else if (code == scan::kF1 + 4) {
      logger.keyer.appendToSendBuffer(text::removeChar(currentCall(logger), ' '));
    } else if (code >= scan::kF1 + 2 && code <= scan::kF10) {
      // The function key's number is the message's index: F3 gives 2 + 1 = 3.
      logger.keyer.appendToSendBuffer(logger.params.cwMessages[code - scan::kF1 + 1]);
    } else if (code == scan::kIns) {
      // Ins replaces the buffer where the other keys append, so text still waiting in it is not
      // sent.
      logger.keyer.replaceSendBuffer("+" + currentCall(logger) + " 5NN -" + keyboardSerial(logger) +
                                     " ");
    } else if (code == scan::kCtrlLeft || code == scan::kCtrlRight ||
               (code >= scan::kCtrlPgDn && code <= scan::kCtrlPgUp)) {
      adjustKeyer(logger, code, false);
    }
  }
  logger.platform.screen.setTextColor(15);
  logger.ui.closeWindow();
  setInsertModeCursor(logger);
}

}  // namespace kalmo
