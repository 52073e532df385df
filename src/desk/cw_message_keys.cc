/*
 * Queues the message behind a function key or Ins, and lets the operator replace a stored CW text.
 * A function key goes to the voice keyer first and reaches the CW keyer only when playVoiceMessage
 * returns false. Queueing reads the message table that the editor rewrites while the keyer ticks
 * are held.
 */
#include "desk/cw_message_keys.h"

#include <string>

#include "desk/logger.h"
#include "desk/voice_keys.h"
#include "keyer/cw_messages.h"
#include "platform/keyboard.h"
#include "text/strings.h"
#include "ui/ui.h"

namespace kalmo {

void queueMessage(Logger& logger, uint16_t key) {
  const auto& messages = logger.params.cwMessages;
  if (key == ui::key::kIns) {
    logger.desk.captureTypedAhead = true;
    logger.desk.callSent = true;
    queueMessage(logger.keyer, kInsMessageKey, messages[logger.desk.isDupe ? 9 : 10]);
    return;
  }
  // The scan code sits in the high byte, so F3 gives (kF1 + 2) - kF1 + 1 = 3. A non-zero low byte
  // or a number outside 1..10 queues nothing.
  const int n = (key >> 8) - platform::scan::kF1 + 1;
  if ((key & 0xFF) != 0 || n < 1 || n > 10) return;
  if (playVoiceMessage(logger, n)) return;
  queueMessage(logger.keyer, n, messages[n]);
}

void showMacroHelp(Logger& logger) {
  platform::Screen& screen = logger.platform.screen;
  logger.ui.openWindow(53, 13, 76, 20, " MACRO-HELP ", 10, 12);
  screen.clrScr();
  screen.writeLn("  %1  =  HIS_CALL");
  screen.writeLn("  %2  =  RST_SEND");
  screen.writeLn("  %3  =  SERIAL_NR");
  screen.writeLn(" --------------------");
  screen.writeLn("  +   =  accel ON");
  screen.write("  -   =  akcel OFF");
}

void editMessage(Logger& logger, int n) {
  if (n < 1 || n > 10) return;
  platform::Screen& screen = logger.platform.screen;
  const std::string number = std::to_string(n);
  showMacroHelp(logger);
  logger.ui.openWindow(9, 21, 69, 24, " CW BUFFER F" + number + " ", 10, 12);
  screen.clrScr();
  screen.writeLn(" Current F" + number + " text -  " + logger.params.cwMessages[n]);
  screen.write(" New F" + number + " text     -");
  logger.ui.hideCursor();
  const std::string text =
      text::upperCase(logger.ui.editLine(21, 2, static_cast<int>(kCwMessageMax), ""));
  logger.ui.showCursor();
  // An empty entry leaves the old message in place.
  if (!text.empty()) {
    // The restart step of the CQ loop reads F1 on the tick.
    Keyer::TicksHeld held(logger.keyer);
    logger.params.cwMessages[n] = storedMessage(n, text);
  }
  // Two windows are open here, the help and the edit window, hence two closes.
  logger.ui.closeWindow();
  logger.ui.closeWindow();
}

}  // namespace kalmo
