/*
 * Prepares text for the keyer's send buffer and rewrites the buffer's front as the ticks reach it.
 * Messages are queued with their macros unexpanded, so a "%" or "#" picks up the record or the
 * typed letters as they stand when it comes up for sending. Functions given a Keyer take its lock
 * themselves; those given a KeyerState rely on the caller holding it.
 */
#include "keyer/cw_messages.h"

#include <algorithm>

#include "text/strings.h"

namespace kalmo {

namespace {
void insertAtFront(std::string& buffer, std::string_view text) {
  buffer.insert(0, text);
  // On overflow the end of the waiting text is lost, not the start of the inserted text.
  if (buffer.size() > kSendBufferMax) buffer.resize(kSendBufferMax);
}
}  // namespace

void queueMessage(Keyer& keyer, int n, std::string_view text) {
  Keyer::TicksHeld held(keyer);
  held->sentText.clear();
  // The marker at the back means that a CQ is the last thing queued. The abort also holds the
  // loop, which stays held unless the new message is F1.
  if (!held->sendBuffer.empty() && held->sendBuffer.back() == kEndOfCq) {
    keyer.abortSendingHeld();
    held->sendBuffer = " ";
  }
  if (held->cqLoopOn) held->cqLoopHeld = true;
  if (n == kInsMessageKey) {
    held->typedAhead.clear();
    keyer.appendToSendBufferHeld(text);
  } else if (n == 1) {
    held->cqLoopHeld = false;
    keyer.appendToSendBufferHeld(std::string(text) + kEndOfCq);
  } else {
    keyer.appendToSendBufferHeld(std::string(text) + ' ');
  }
}

void sendDupeNotice(Keyer& keyer, std::string_view dupeMessage) {
  Keyer::TicksHeld held(keyer);
  if (held->sendBuffer.empty()) return;
  keyer.abortSendingHeld();
  // The abort empties the buffer, so the notice can be stored only after it.
  held->sendBuffer = (" " + std::string(dupeMessage)).substr(0, kSendBufferMax);
}

std::string storedMessage(int n, std::string_view text) {
  std::string result(text);
  if (n == 10) {
    result = text::removeChar(result, '#');
    size_t at = result.find("%1");
    at = at == std::string::npos ? std::min<size_t>(1, result.size()) : at + 2;
    // For example, "%1 5NN #" first loses its "#" and then becomes "%1#### 5NN ". An empty text
    // gets the marks at position 0.
    result.insert(at, "####");
  }
  return result.substr(0, kCwMessageMax);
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
  // The first position stays blank: "7" becomes " TT7", while "123" stays " 123".
  for (size_t i = 1; i <= 2 && i < serial.size(); ++i) {
    if (serial[i] == ' ') serial[i] = 'T';
  }
  return serial;
}

void expandMacro(KeyerState& state, KeyerInputs& inputs) {
  const char d = state.sendBuffer.size() > 1 ? state.sendBuffer[1] : '\0';
  // Both characters go before the value comes in. An unknown macro or a missing field therefore
  // sends nothing, and a lone "%" at the end is simply removed.
  state.sendBuffer.erase(0, 2);
  switch (d) {
    case '1':
      if (auto call = inputs.macroField(MacroField::kCall)) insertAtFront(state.sendBuffer, *call);
      break;
    case '2':
      if (auto report = inputs.macroField(MacroField::kRstSent))
        insertAtFront(state.sendBuffer, cutNumbers(*report, state.cwAbbrev));
      break;
    case '3':
      if (auto number = inputs.macroField(MacroField::kQsoNumber))
        insertAtFront(state.sendBuffer, cutNumbers(macroSerial(*number), state.cwAbbrev));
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

void countCqLoop(KeyerState& state) {
  if (state.cqLoopOn && !state.cqLoopHeld) ++state.cqLoopTicks;
}

void restartCqLoop(KeyerState& state, KeyerInputs& inputs) {
  // A loop switched off never calls, even when its count is left above a
  // delay that was shortened meanwhile (a setup loaded with the loop off).
  if (state.cqLoopOn && state.cqLoopTicks > state.cqLoopDelay && state.sendBuffer.empty() &&
      !state.cqLoopHeld) {
    // With a delay of 100 the call starts when the count reaches 101. The count is not cleared
    // here; the keyer does that when the end marker reaches the front.
    state.elementTick = 0;
    state.elementStep = 0;
    state.sendBuffer = (inputs.cqMessage() + kEndOfCq).substr(0, kSendBufferMax);
    state.cqLoopHeld = false;
  }
}

}  // namespace kalmo
