#include "keyer/keyer.h"

#include <atomic>
#include <cmath>

#include "desk/clock.h"
#include "desk/logger.h"
#include "keyer/cw_messages.h"
#include "record/band_mode.h"
#include "text/strings.h"

namespace kalmo {

namespace {

// Letters, digits and "/" are what sentText collects (as they stand in the
// buffer, so a lower-case letter is sent but not collected).
bool collectedInSentText(char c) {
  return (c >= '/' && c <= '9') || (c >= 'A' && c <= 'Z');
}

uint16_t roundedTicks(double ticks) {
  if (!(ticks >= 0)) return 0;  // also a NaN from a damaged setup file
  if (ticks > 65535) return 65535;
  return static_cast<uint16_t>(std::lround(ticks));
}
}  // namespace

const KeyingProfile kSerialProfile{
    .kind = "COM",
    .registerOffset = 4,
    .keyDown = {.set = 0x01},
    .keyUp = {.clear = 0x01},
    .pttOn = {.set = 0x02},
    .pttOff = {.clear = 0x02},
    .abortLines = {LineChange{.clear = 0x01}, LineChange{}},
    .install = {},
    .release = {.clear = 0x0B},
};

const KeyingProfile kParallelProfile{
    .kind = "LPT",
    .registerOffset = 2,
    .keyDown = {.clear = 0x08},
    .keyUp = {.set = 0x08},
    .pttOn = {.clear = 0x02},
    .pttOff = {.set = 0x02},
    .abortLines = {LineChange{.set = 0x08}, LineChange{.set = 0x01}},
    .install = {.set = 0x09},
    .release = {.set = 0x0A, .clear = 0x01},
};

std::string_view morseElements(char c) {
  switch (c) {
    case 'A':
      return ".-";
    case 'B':
      return "-...";
    case 'C':
      return "-.-.";
    case 'D':
      return "-..";
    case 'E':
      return ".";
    case 'F':
      return "..-.";
    case 'G':
      return "--.";
    case 'H':
      return "....";
    case 'I':
      return "..";
    case 'J':
      return ".---";
    case 'K':
      return "-.-";
    case 'L':
      return ".-..";
    case 'M':
      return "--";
    case 'N':
      return "-.";
    case 'O':
      return "---";
    case 'P':
      return ".--.";
    case 'Q':
      return "--.-";
    case 'R':
      return ".-.";
    case 'S':
      return "...";
    case 'T':
      return "-";
    case 'U':
      return "..-";
    case 'V':
      return "...-";
    case 'W':
      return ".--";
    case 'X':
      return "-..-";
    case 'Y':
      return "-.--";
    case 'Z':
      return "--..";
    case '0':
      return "-----";
    case '1':
      return ".----";
    case '2':
      return "..---";
    case '3':
      return "...--";
    case '4':
      return "....-";
    case '5':
      return ".....";
    case '6':
      return "-....";
    case '7':
      return "--...";
    case '8':
      return "---..";
    case '9':
      return "----.";
    case '/':
      return "-..-.";
    case '?':
      return "..--..";
    case '=':
      return "-...-";
    default:
      return {};
  }
}

void appendCut(std::string& text, std::string_view more, size_t max) {
  if (text.size() >= max) return;
  text.append(more.substr(0, max - text.size()));
}

Keyer::Keyer(platform::Platform& platform) : platform_(platform) {}

Keyer::~Keyer() {
  stopTicks();
  releaseLines(true);
}

KeyerState Keyer::snapshot() {
  std::lock_guard lock(mutex_);
  return state_;
}

void Keyer::setSpeed(uint8_t wpm) {
  std::lock_guard lock(mutex_);
  setSpeedHeld(wpm);
}

void Keyer::setSpeedHeld(uint8_t wpm) {
  // A speed of 0 (from a damaged setup file) would divide by zero.
  const int w = wpm == 0 ? 1 : wpm;
  state_.dotTicks = static_cast<uint16_t>(200 / w);
  state_.dashTicks = static_cast<uint16_t>(state_.dotDashRatio / w);
  state_.gapTicks = roundedTicks(state_.dotSpaceRatio * 140.0 / w);
}

void Keyer::abortSending() {
  std::lock_guard lock(mutex_);
  abortSendingHeld();
}

void Keyer::abortSendingHeld() {
  if (profile_ != nullptr) {
    for (const LineChange& change : profile_->abortLines) {
      if (change.set != 0 || change.clear != 0) changeLines(change);
    }
  }
  platform_.speaker.toneOff();
  state_.elementTick = 0;
  state_.elementStep = 0;
  state_.sendBuffer.clear();
  state_.cqLoopTicks = 0;
  state_.cqLoopHeld = true;
}

void Keyer::appendToSendBuffer(std::string_view text) {
  std::lock_guard lock(mutex_);
  appendCut(state_.sendBuffer, text, kSendBufferMax);
}

void Keyer::replaceSendBuffer(std::string_view text) {
  std::lock_guard lock(mutex_);
  // What was being sent stops where it stands: the new text begins on its
  // first element, not inside the old character's element or pause.
  if (!state_.sendBuffer.empty()) keyUpAndSilence();
  state_.elementTick = 0;
  state_.elementStep = 0;
  state_.sendBuffer = text.substr(0, kSendBufferMax);
}

bool Keyer::sending() {
  std::lock_guard lock(mutex_);
  return !state_.sendBuffer.empty();
}

std::string Keyer::sentText() {
  std::lock_guard lock(mutex_);
  return state_.sentText;
}

void Keyer::clearSentText() {
  std::lock_guard lock(mutex_);
  state_.sentText.clear();
}

void Keyer::installProfile(const KeyingProfile* profile,
                           std::unique_ptr<platform::PortRegister> reg, std::string portName) {
  std::lock_guard lock(mutex_);
  // A register given up is never left keyed.
  if (profile_ != nullptr) changeLines(profile_->release);
  profile_ = reg != nullptr ? profile : nullptr;
  register_ = std::move(reg);
  state_.keyingPortName = profile_ != nullptr ? std::move(portName) : std::string();
  if (profile_ != nullptr) changeLines(profile_->install);
}

const KeyingProfile* Keyer::profile() {
  std::lock_guard lock(mutex_);
  return profile_;
}

void Keyer::releaseLines(bool giveUp) {
  std::lock_guard lock(mutex_);
  if (profile_ != nullptr) changeLines(profile_->release);
  if (giveUp) {
    profile_ = nullptr;
    register_.reset();
    state_.keyingPortName.clear();
  }
}

void Keyer::changeLines(const LineChange& change) {
  std::lock_guard lock(mutex_);
  if (register_ == nullptr) return;
  register_->write(change.applyTo(register_->read()));
}

void Keyer::pttOn() {
  std::lock_guard lock(mutex_);
  if (profile_ != nullptr) changeLines(profile_->pttOn);
}

void Keyer::pttOff() {
  std::lock_guard lock(mutex_);
  if (profile_ != nullptr) changeLines(profile_->pttOff);
}

void Keyer::startTicks(std::function<void()> onTick) {
  if (activeTicks_ != nullptr) return;
  platform::TickSource* source = platform_.ticks;
  if (source == nullptr) {
    if (ownTicks_ == nullptr) ownTicks_ = std::make_unique<platform::ThreadTickSource>();
    source = ownTicks_.get();
  }
  source->start(std::move(onTick));
  activeTicks_ = source;
}

void Keyer::stopTicks() {
  if (activeTicks_ == nullptr) return;
  activeTicks_->stop();
  activeTicks_ = nullptr;
}

std::string Keyer::tickSchedulingText() const {
  if (activeTicks_ != nullptr) return activeTicks_->schedulingText();
  return "not running";
}

void Keyer::keyUpAndSilence() {
  if (profile_ != nullptr) changeLines(profile_->keyUp);
  platform_.speaker.toneOff();
}

void Keyer::elementStepTick(uint16_t length) {
  if (state_.elementTick < length) {
    if (profile_ != nullptr) changeLines(profile_->keyDown);
    if (state_.sidetoneOn) platform_.speaker.toneOn(state_.cwToneHz);
    ++state_.elementTick;
  } else {
    // The element's last tick: the key goes up (it is already down, so the
    // one register write of this tick is the key up).
    state_.elementTick = 0;
    ++state_.elementStep;
    keyUpAndSilence();
  }
}

void Keyer::pauseStepTick(uint16_t length) {
  if (state_.elementTick < length) {
    ++state_.elementTick;
  } else {
    state_.elementTick = 0;
    ++state_.elementStep;
  }
}

void Keyer::sendMorseTick(std::string_view elements) {
  const int n = static_cast<int>(elements.size());
  const int step = state_.elementStep;
  if (step <= 2 * n - 2 && step % 2 == 0) {
    elementStepTick(elements[step / 2] == '.' ? state_.dotTicks : state_.dashTicks);
  } else if (step <= 2 * n - 3) {
    pauseStepTick(state_.gapTicks);
  } else if (step == 2 * n - 1) {
    pauseStepTick(state_.dashTicks);
  } else {
    endCharacter();
  }
}

void Keyer::endCharacter() {
  const char first = state_.sendBuffer.front();
  if (collectedInSentText(first))
    appendCut(state_.sentText, std::string_view(&first, 1), kSentTextMax);
  state_.sendBuffer.erase(0, 1);
  state_.elementStep = 0;
}

void Keyer::keyerTick(Logger& logger) {
  std::lock_guard lock(mutex_);
  const bool cw = logger.desk.currentMode == Mode::kCw;
  if (state_.sendBuffer.empty()) {
    if (cw) pttOff();
    return;
  }
  if (cw) pttOn();
  const char c = text::upperCaseChar(state_.sendBuffer.front());
  if (c == ' ') {
    if (state_.elementStep == 0) {
      pauseStepTick(state_.gapTicks);
    } else {
      endCharacter();
    }
    return;
  }
  std::string_view elements = morseElements(c);
  if (!elements.empty()) {
    sendMorseTick(elements);
    return;
  }
  switch (c) {
    case '+':
      setSpeedHeld(static_cast<uint8_t>(
          std::min(255, state_.cwSpeed + static_cast<int>(logger.params.cwAccelSpeed))));
      endCharacter();
      break;
    case '-':
      setSpeedHeld(state_.cwSpeed);
      endCharacter();
      break;
    case '%':
      expandMacro(logger, state_);
      break;
    case '#':
      insertTypedAhead(state_);
      break;
    case kEndOfCq:
      state_.cqLoopTicks = 0;
      endCharacter();
      break;
    default:
      endCharacter();
      break;
  }
}

void Keyer::userTimerTick(Logger& logger) {
  // The main program changes the mode with the ticks held, so it is read
  // under the lock; the lock state is read outside it: reading it is the
  // only outside call of this tick besides the port line.
  bool ssb;
  {
    std::lock_guard lock(mutex_);
    ssb = logger.desk.currentMode == Mode::kSsb;
  }
  const bool capsLockOn = ssb && platform_.capsLock.on();
  std::lock_guard lock(mutex_);
  if (ssb) {
    if (capsLockOn) {
      pttOn();
    } else {
      pttOff();
    }
  }
  clockTick(logger);
  countCqLoop(state_);
  if (logger.desk.countOperatingTime) {
    std::atomic_ref<int32_t>(logger.params.operatingTicks).fetch_add(1, std::memory_order_relaxed);
  }
  restartCqLoop(logger, state_);
}

void Keyer::timerTick(Logger& logger) {
  bool passOn;
  {
    std::lock_guard lock(mutex_);
    passOn = ++state_.timerCount >= 11;
    if (passOn) state_.timerCount = 0;
  }
  if (passOn) {
    userTimerTick(logger);
  } else {
    keyerTick(logger);
  }
}

void setSpeed(Logger& logger, uint8_t wpm) {
  logger.keyer.setSpeed(wpm);
}
void abortSending(Logger& logger) {
  logger.keyer.abortSending();
}
std::string sentText(Logger& logger) {
  return logger.keyer.sentText();
}
void keyerTick(Logger& logger) {
  logger.keyer.keyerTick(logger);
}
void userTimerTick(Logger& logger) {
  logger.keyer.userTimerTick(logger);
}
void timerTick(Logger& logger) {
  logger.keyer.timerTick(logger);
}

}  // namespace kalmo
