#include "keyer/cw_messages.h"

#include "desk/logger.h"
#include "platform/keyboard.h"
#include "text/strings.h"
#include "ui/ui.h"

namespace kalmo {

namespace {
void insertAtFront(std::string& buffer, std::string_view text) {
  buffer.insert(0, text);
  if (buffer.size() > kSendBufferMax) buffer.resize(kSendBufferMax);
}

const std::string& message(const Logger& logger, int n) {
  return logger.params.cwMessages[n];
}

// The F10 message carries "####" for the letters typed after Ins: right
// after the first "%1", or after the first character without one.
std::string withTypedAheadSlots(const std::string& text) {
  std::string result = text::removeChar(text, '#');
  size_t at = result.find("%1");
  at = at == std::string::npos ? std::min<size_t>(1, result.size()) : at + 2;
  result.insert(at, "####");
  return result.substr(0, kCwMessageMax);
}
}  // namespace

const QsoRecord* currentRecord(const Logger& logger) {
  const LogTable& log = logger.log;
  if (log.currentIndex < 1 || log.currentIndex >= static_cast<int>(log.records.size())) {
    return nullptr;
  }
  return &log.records[log.currentIndex];
}

std::string cutNumbers(std::string_view text, bool abbreviate) {
  std::string result(text);
  if (!abbreviate) return result;
  for (char& c : result) {
    if (c == '9') c = 'N';
    if (c == '0') c = 'T';
  }
  return result;
}

std::string macroSerial(std::string_view qsoNumber) {
  std::string serial = text::rightJustified(qsoNumber, 4);
  for (size_t i = 1; i <= 2 && i < serial.size(); ++i) {
    if (serial[i] == ' ') serial[i] = 'T';
  }
  return serial;
}

void queueMessage(Logger& logger, uint16_t key) {
  auto held = logger.keyer.holdTicks();
  held->sentText.clear();
  if (!held->sendBuffer.empty() && held->sendBuffer.back() == kEndOfCq) {
    logger.keyer.abortSending();
    held->sendBuffer = " ";
  }
  if (held->cqLoopOn) held->cqLoopHeld = true;
  if (key == ui::key::kIns) {
    held->typedAhead.clear();
    logger.desk.captureTypedAhead = true;
    logger.desk.callSent = true;
    appendCut(held->sendBuffer, message(logger, logger.desk.isDupe ? 9 : 10), kSendBufferMax);
    return;
  }
  const int n = (key >> 8) - platform::scan::kF1 + 1;
  if ((key & 0xFF) != 0 || n < 1 || n > 10) return;
  if (n == 1) {
    held->cqLoopHeld = false;
    appendCut(held->sendBuffer, message(logger, 1) + kEndOfCq, kSendBufferMax);
  } else {
    appendCut(held->sendBuffer, message(logger, n) + ' ', kSendBufferMax);
  }
}

void expandMacro(Logger& logger, KeyerState& state) {
  const char d = state.sendBuffer.size() > 1 ? state.sendBuffer[1] : '\0';
  state.sendBuffer.erase(0, 2);
  const QsoRecord* record = currentRecord(logger);
  if (record == nullptr) return;
  switch (d) {
    case '1':
      insertAtFront(state.sendBuffer, record->call.str());
      break;
    case '2':
      insertAtFront(state.sendBuffer, cutNumbers(record->rstSent.str(), state.cwAbbrev));
      break;
    case '3':
      insertAtFront(state.sendBuffer,
                    cutNumbers(macroSerial(record->qsoNumber.str()), state.cwAbbrev));
      break;
    default:
      break;
  }
}

void insertTypedAhead(KeyerState& state) {
  state.sendBuffer.erase(0, 1);
  insertAtFront(state.sendBuffer, state.typedAhead);
  state.typedAhead.clear();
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
  screen.writeLn(" Current F" + number + " text -  " + message(logger, n));
  screen.write(" New F" + number + " text     -");
  logger.ui.hideCursor();
  std::string text = logger.ui.editLine(21, 2, static_cast<int>(kCwMessageMax), "");
  logger.ui.showCursor();
  text = text::upperCase(text);
  if (!text.empty()) {
    if (n == 10) text = withTypedAheadSlots(text);
    // The restart step of the CQ loop reads F1 on the tick.
    auto held = logger.keyer.holdTicks();
    logger.params.cwMessages[n] = text.substr(0, kCwMessageMax);
  }
  logger.ui.closeWindow();
  logger.ui.closeWindow();
}

void sendDupeNotice(Logger& logger) {
  auto held = logger.keyer.holdTicks();
  if (held->sendBuffer.empty()) return;
  logger.keyer.abortSending();
  held->sendBuffer = (" " + message(logger, 9)).substr(0, kSendBufferMax);
}

void countCqLoop(KeyerState& state) {
  if (state.cqLoopOn && !state.cqLoopHeld) ++state.cqLoopTicks;
}

void restartCqLoop(Logger& logger, KeyerState& state) {
  // A loop switched off never calls, even when its count is left above a
  // delay that was shortened meanwhile (a setup loaded with the loop off).
  if (state.cqLoopOn && state.cqLoopTicks > state.cqLoopDelay && state.sendBuffer.empty() &&
      !state.cqLoopHeld) {
    state.elementTick = 0;
    state.elementStep = 0;
    state.sendBuffer = (message(logger, 1) + kEndOfCq).substr(0, kSendBufferMax);
    state.cqLoopHeld = false;
  }
}

}  // namespace kalmo
