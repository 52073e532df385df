#include "keyer/keyer.h"

#include <algorithm>
#include <chrono>
#include <cmath>

#include "keyer/cw_messages.h"
#include "keyer/morse_table.h"
#include "keyer/voice_messages.h"
#include "text/strings.h"

namespace kalmo {

namespace {
// Ten keyer ticks, then one passed on as the user timer tick.
constexpr uint32_t kTimerTicksPerUserTick = 11;

// Letters, digits and "/" are what sentText collects (as they stand in the
// buffer, so a lower-case letter is sent but not collected).
bool collectedInSentText(char c) {
  // In ASCII "/" stands directly before "0", so one range covers it and the digits.
  return (c >= '/' && c <= '9') || (c >= 'A' && c <= 'Z');
}

// Keyer ticks are ten of every eleven ticks of 5957/1193182 s.
constexpr double kKeyerTickSeconds = 5957.0 / 1193182.0 * 11.0 / 10.0;

uint16_t ticksAtLeast(std::chrono::duration<double> time) {
  return static_cast<uint16_t>(std::min(65535.0, std::ceil(time.count() / kKeyerTickSeconds)));
}

uint16_t roundedTicks(double ticks) {
  if (!(ticks >= 0)) return 0;  // also a NaN from a damaged setup file
  // Without this limit a large value would wrap in 16 bits and give a short gap.
  if (ticks > 65535) return 65535;
  return static_cast<uint16_t>(std::lround(ticks));
}
}  // namespace

void appendCut(std::string& text, std::string_view more, size_t max) {
  // This also keeps the unsigned subtraction below from wrapping when text is already longer than
  // max.
  if (text.size() >= max) return;
  text.append(more.substr(0, max - text.size()));
}

Keyer::Keyer(platform::Speaker& speaker, platform::CapsLock& capsLock, platform::TickSource& ticks,
             KeyerInputs& inputs)
    : speaker_(speaker), capsLock_(capsLock), ticks_(ticks), inputs_(inputs) {}

Keyer::~Keyer() {
  // The ticks stop first, so none can run on an object being destroyed or key a line after its
  // release.
  stopTicks();
  releaseLines(true);
}

KeyerState Keyer::snapshot() {
  Locked held(*this);
  return state_;
}

void Keyer::setSpeed(uint8_t wpm) {
  TicksHeld held(*this);
  setSpeedHeld(wpm);
}

void Keyer::setSpeedHeld(uint8_t wpm) {
  // A speed of 0 (from a damaged setup file) would divide by zero.
  const int w = wpm == 0 ? 1 : wpm;
  // With the default ratios at 22 WPM this gives 200 / 22 = 9, 600 / 22 = 27 and 140 / 22 = 6.36,
  // rounded to 6. Dots and dashes are cut to whole ticks; only the gap is rounded.
  state_.dotTicks = static_cast<uint16_t>(200 / w);
  state_.dashTicks = static_cast<uint16_t>(state_.dotDashRatio / w);
  state_.gapTicks = roundedTicks(state_.dotSpaceRatio * 140.0 / w);
  if (rigKeying_) rig_->setKeyerSpeed(w);
}

void Keyer::abortSending() {
  TicksHeld held(*this);
  abortSendingHeld();
}

void Keyer::abortSendingHeld() {
  if (profile_ != nullptr) {
    for (const LineChange& change : profile_->abortLines) {
      if (change.set != 0 || change.clear != 0) changeLinesHeld(change);
    }
  }
  speaker_.toneOff();
  stopRigHeld();
  if (voice_ != nullptr) voice_->stop();
  state_.elementTick = 0;
  state_.elementStep = 0;
  state_.sendBuffer.clear();
  state_.cqLoopTicks = 0;
  state_.cqLoopHeld = true;
}

void Keyer::appendToSendBuffer(std::string_view text) {
  TicksHeld held(*this);
  appendToSendBufferHeld(text);
}

void Keyer::appendToSendBufferHeld(std::string_view text) {
  appendCut(state_.sendBuffer, text, kSendBufferMax);
  prepareSidetoneHeld();
}

void Keyer::replaceSendBuffer(std::string_view text) {
  TicksHeld held(*this);
  replaceSendBufferHeld(text);
}

void Keyer::replaceSendBufferHeld(std::string_view text) {
  // What was being sent stops where it stands: the new text begins on its
  // first element, not inside the old character's element or pause.
  if (!state_.sendBuffer.empty()) {
    keyUpAndSilenceHeld();
    stopRigHeld();
  }
  state_.elementTick = 0;
  state_.elementStep = 0;
  state_.sendBuffer = text.substr(0, kSendBufferMax);
  prepareSidetoneHeld();
}

void Keyer::prepareSidetoneHeld() {
  if (!state_.sendBuffer.empty() && state_.sidetoneOn && !rigKeying_ && !ssb_) speaker_.prepare();
}

bool Keyer::sending() {
  Locked held(*this);
  return !state_.sendBuffer.empty();
}

bool Keyer::transmitting() {
  Locked held(*this);
  return !state_.sendBuffer.empty() || pttOn_;
}

std::string Keyer::sentText() {
  Locked held(*this);
  return state_.sentText;
}

std::string Keyer::keyingPortName() {
  Locked held(*this);
  return state_.keyingPortName;
}

void Keyer::installProfile(const KeyingProfile* profile,
                           std::unique_ptr<platform::PortRegister> reg, std::string portName) {
  TicksHeld held(*this);
  // A register given up is never left keyed.
  profileLinesHeld(&KeyingProfile::release);
  stopRigHeld();
  // Keyed through the radio, its PTT went by CAT: released there.
  if (rigKeying_) pttHeld(false);
  pttOn_ = false;
  rigKeying_ = false;
  profile_ = reg != nullptr ? profile : nullptr;
  register_ = std::move(reg);
  state_.keyingPortName = profile_ != nullptr ? std::move(portName) : std::string();
  profileLinesHeld(&KeyingProfile::install);
}

void Keyer::releaseLines(bool giveUp) {
  TicksHeld held(*this);
  profileLinesHeld(&KeyingProfile::release);
  stopRigHeld();
  if (voice_ != nullptr) voice_->stop();
  if (rig_ != nullptr && rigPtt_ == true) pttHeld(false);
  pttOn_ = false;
  if (giveUp) {
    profile_ = nullptr;
    register_.reset();
    rigKeying_ = false;
    state_.keyingPortName.clear();
  }
}

void Keyer::connectRig(platform::Rig* rig, bool pttThroughRig) {
  TicksHeld held(*this);
  rig_ = rig;
  pttThroughRig_ = rig != nullptr && pttThroughRig;
  // With the last state unknown, the next PTT request through the radio is sent whichever way it
  // goes.
  rigPtt_.reset();
}

void Keyer::setPttTiming(int leadMs, int tailMs) {
  TicksHeld held(*this);
  pttLeadTicks_ = ticksAtLeast(std::chrono::milliseconds(leadMs));
  pttTailTicks_ = ticksAtLeast(std::chrono::milliseconds(tailMs));
}

bool Keyer::pttLeadOverHeld() {
  pttTailLeft_ = pttTailTicks_;
  if (!pttOn_) {
    pttHeld(true);
    pttLeadLeft_ = pttLeadTicks_;
    if (pttByCatHeld())
      pttLeadLeft_ = std::max(pttLeadLeft_, ticksAtLeast(2 * rig_->state().exchangeTime));
  }
  if (pttLeadLeft_ == 0) return true;
  --pttLeadLeft_;
  return false;
}

void Keyer::pttTailTickHeld() {
  if (pttTailLeft_ > 0) {
    --pttTailLeft_;
    return;
  }
  pttHeld(false);
}

bool Keyer::installRigKeying() {
  TicksHeld held(*this);
  if (rig_ == nullptr) return false;
  profileLinesHeld(&KeyingProfile::release);
  profile_ = nullptr;
  register_.reset();
  rigKeying_ = true;
  forwarded_ = 0;
  state_.keyingPortName = "RIG";
  // The speed reaches the radio only because rigKeying_ is already set.
  setSpeedHeld(state_.cwSpeed);
  return true;
}

void Keyer::connectVoice(platform::VoicePlayer* player, int pttLeadMs, int pttTailMs) {
  TicksHeld held(*this);
  voice_ = player != nullptr ? std::make_unique<VoiceSender>(*player) : nullptr;
  if (voice_ != nullptr) voice_->setTiming(pttLeadMs, pttTailMs);
}

void Keyer::playVoiceHeld(std::shared_ptr<const platform::VoiceClip> clip, bool cq) {
  if (voice_ == nullptr) return;
  voice_->play(std::move(clip), cq);
  voiceTickHeld();
}

bool Keyer::voicePlaying() {
  Locked held(*this);
  return voicePlayingHeld();
}

bool Keyer::voicePlayingHeld() {
  return voice_ != nullptr && voice_->playing();
}

bool Keyer::hasVoiceCqHeld() {
  return voice_ != nullptr && voice_->hasCqClip();
}

void Keyer::setVoiceCqHeld(std::shared_ptr<const platform::VoiceClip> clip) {
  if (voice_ != nullptr) voice_->setCqClip(std::move(clip));
}

bool Keyer::ssbPttHeld() {
  return capsLockOn_ || (voice_ != nullptr && voice_->keyed());
}

void Keyer::voiceTickHeld() {
  if (voice_ == nullptr) return;
  if (voice_->tick()) state_.cqLoopTicks = 0;
  const bool keyed = voice_->keyed();
  if (keyed != voiceKeyed_) pttHeld(keyed || capsLockOn_);
  voiceKeyed_ = keyed;
}

bool Keyer::pttByCatHeld() const {
  // Keyed through the radio there are no lines: PTT goes by CAT as well.
  return pttThroughRig_ || rigKeying_;
}

bool Keyer::rigPttTimedHeld() const {
  return rigKeying_ && (pttLeadTicks_ > 0 || pttTailTicks_ > 0);
}

void Keyer::pttHeld(bool on) {
  pttOn_ = on;
  if (!pttByCatHeld()) {
    profileLinesHeld(on ? &KeyingProfile::pttOn : &KeyingProfile::pttOff);
    return;
  }
  if (rigPtt_ == on) return;
  rig_->setPtt(on);
  rigPtt_ = on;
}

void Keyer::forwardToRigHeld() {
  const std::string& buffer = state_.sendBuffer;
  auto morse = [&](size_t at) { return !morseElements(text::upperCaseChar(buffer[at])).empty(); };
  size_t held = static_cast<size_t>(
      std::count_if(buffer.begin(), buffer.begin() + static_cast<std::ptrdiff_t>(forwarded_),
                    [](char c) { return c != ' '; }));
  // Piece by piece, each the blanks before a character and the character: a
  // blank at a piece's end would be taken for the padding of a short text.
  while (held < kRigLookahead && forwarded_ < buffer.size()) {
    size_t end = forwarded_;
    while (end < buffer.size() && buffer[end] == ' ') ++end;
    const bool character = end < buffer.size() && morse(end);
    if (character) ++end;
    if (end == forwarded_) return;  // the run ends at a character the radio is not given
    rig_->sendMorse(buffer.substr(forwarded_, end - forwarded_));
    forwarded_ = end;
    if (!character) return;
    ++held;
  }
}

void Keyer::stopRigHeld() {
  if (!rigKeying_) return;
  if (forwarded_ > 0 || !state_.sendBuffer.empty()) rig_->stopMorse();
  forwarded_ = 0;
}

void Keyer::changeLines(const LineChange& change) {
  TicksHeld held(*this);
  changeLinesHeld(change);
}

void Keyer::changeLinesHeld(const LineChange& change) {
  if (register_ == nullptr) return;
  register_->write(change.applyTo(register_->read()));
}

void Keyer::profileLinesHeld(LineChange KeyingProfile::*lines) {
  if (profile_ != nullptr) changeLinesHeld(profile_->*lines);
}

void Keyer::pttOff() {
  TicksHeld held(*this);
  pttHeld(false);
}

void Keyer::startTicks() {
  if (ticksRunning_) return;
  ticks_.start([this](uint64_t passed) { return timerTicks(passed); });
  ticksRunning_ = true;
}

void Keyer::stopTicks() {
  if (!ticksRunning_) return;
  // Do not call this with the lock held: it waits for a running tick, which may itself be waiting
  // for the lock.
  ticks_.stop();
  ticksRunning_ = false;
}

void Keyer::keyUpAndSilenceHeld() {
  profileLinesHeld(&KeyingProfile::keyUp);
  speaker_.toneOff();
}

void Keyer::elementStepTickHeld(uint16_t length) {
  if (state_.elementTick < length) {
    profileLinesHeld(&KeyingProfile::keyDown);
    // On SSB the sound device carries the voice: the sidetone is silent.
    if (state_.sidetoneOn && !rigKeying_ && !ssb_) speaker_.toneOn(state_.cwToneHz);
    ++state_.elementTick;
  } else {
    // The element's last tick: the key goes up (it is already down, so the
    // one register write of this tick is the key up).
    state_.elementTick = 0;
    ++state_.elementStep;
    keyUpAndSilenceHeld();
  }
}

void Keyer::pauseStepTickHeld(uint16_t length) {
  // A pause takes length + 1 ticks, counted in the same way as an element.
  if (state_.elementTick < length) {
    ++state_.elementTick;
  } else {
    state_.elementTick = 0;
    ++state_.elementStep;
  }
}

void Keyer::sendMorseTickHeld(std::string_view elements) {
  // A signed count is needed: with one element, 2 * n - 3 is -1 and the gap branch is correctly
  // passed over.
  const int n = static_cast<int>(elements.size());
  const int step = state_.elementStep;
  // Even steps are elements and odd steps pauses. For ".-", step 0 is the dot, 1 the gap, 2 the
  // dash, 3 the pause after the character, and 4 removes it.
  if (step <= 2 * n - 2 && step % 2 == 0) {
    elementStepTickHeld(elements[step / 2] == '.' ? state_.dotTicks : state_.dashTicks);
  } else if (step <= 2 * n - 3) {
    pauseStepTickHeld(state_.gapTicks);
  } else if (step == 2 * n - 1) {
    pauseStepTickHeld(state_.dashTicks);
  } else {
    endCharacterHeld();
  }
}

void Keyer::endCharacterHeld() {
  // The buffer must not be empty here; keyerTick returns early when it is.
  const char first = state_.sendBuffer.front();
  if (collectedInSentText(first))
    appendCut(state_.sentText, std::string_view(&first, 1), kSentTextMax);
  state_.sendBuffer.erase(0, 1);
  state_.elementStep = 0;
  // The forwarded count covers the buffer's front, so it shrinks with each character removed.
  if (forwarded_ > 0) --forwarded_;
}

void Keyer::keyerTick() {
  Locked held(*this);
  voiceTickHeld();
  ssb_ = inputs_.mode() == Mode::kSsb;
  // A voice message ends when the mode turns to CW: the keyer drives PTT then.
  if (!ssb_ && voice_ != nullptr) voice_->stop();
  // Keyed through the radio, its own keyer switches it to transmit, unless
  // a PTT lead or tail is asked for: then CAT PTT goes on before the first
  // piece the radio is given and off after the tail.
  const bool cw = !ssb_ && (!rigKeying_ || rigPttTimedHeld());
  quietKeyerTick_ = state_.sendBuffer.empty();
  if (state_.sendBuffer.empty()) {
    if (cw) pttTailTickHeld();
    return;
  }
  // Also what the CQ loop queued, and a stream that slept in a long pause:
  // the sound device starts during the PTT lead.
  prepareSidetoneHeld();
  if (cw && !pttLeadOverHeld()) return;
  const char c = text::upperCaseChar(state_.sendBuffer.front());
  if (rigKeying_ && (c == ' ' || !morseElements(c).empty())) forwardToRigHeld();
  if (c == ' ') {
    if (state_.elementStep == 0) {
      pauseStepTickHeld(state_.gapTicks);
    } else {
      endCharacterHeld();
    }
    return;
  }
  std::string_view elements = morseElements(c);
  if (!elements.empty()) {
    sendMorseTickHeld(elements);
    return;
  }
  switch (c) {
    case '+':
      setSpeedHeld(static_cast<uint8_t>(
          std::min(255, state_.cwSpeed + static_cast<int>(inputs_.accelSpeed()))));
      endCharacterHeld();
      break;
    case '-':
      setSpeedHeld(state_.cwSpeed);
      endCharacterHeld();
      break;
    case '%':
      expandMacro(state_, inputs_);
      break;
    case '#':
      insertTypedAhead(state_);
      break;
    case kEndOfCq:
      state_.cqLoopTicks = 0;
      endCharacterHeld();
      break;
    default:
      endCharacterHeld();
      break;
  }
}

void Keyer::userTimerTick() {
  // The main program changes the mode with the ticks held, so it is read
  // under the lock; the lock state is read outside it: reading it is the
  // only outside call of this tick besides the port line.
  bool ssb;
  {
    Locked held(*this);
    ssb = inputs_.mode() == Mode::kSsb;
  }
  const bool capsLockOn = ssb && capsLock_.on();
  Locked held(*this);
  voiceTickHeld();
  if (ssb) {
    // CapsLock pressed during a voice message ends it.
    if (capsLockOn != capsLockOn_ && voice_ != nullptr) voice_->stop();
    capsLockOn_ = capsLockOn;
    pttHeld(ssbPttHeld());
  }
  inputs_.userTick();
  countCqLoop(state_);
  if (ssb && hasVoiceCqHeld()) {
    // Between its calls the loop keeps the sound device awake, so that
    // each call starts on time.
    if (state_.cqLoopOn && !state_.cqLoopHeld) voice_->keepAwake();
    if (voiceCqDue(state_, *voice_)) {
      voice_->playCq();
      voiceTickHeld();
    }
  } else {
    restartCqLoop(state_, inputs_);
  }
}

void Keyer::timerTick() {
  bool passOn;
  {
    Locked held(*this);
    passOn = ++state_.timerCount >= kTimerTicksPerUserTick;
    if (passOn) state_.timerCount = 0;
  }
  if (passOn) {
    userTimerTick();
  } else {
    keyerTick();
  }
}

void Keyer::countUserTickHeld() {
  inputs_.userTick();
  countCqLoop(state_);
}

uint64_t Keyer::timerTicks(uint64_t passed) {
  {
    Locked held(*this);
    for (uint64_t i = 1; i < passed; ++i) {
      if (++state_.timerCount < kTimerTicksPerUserTick) continue;
      state_.timerCount = 0;
      countUserTickHeld();
    }
  }
  timerTick();
  Locked held(*this);
  return ticksUntilNeededHeld();
}

uint64_t Keyer::ticksUntilNeededHeld() {
  // A voice message counts its PTT lead and tail in ticks.
  // PTT held on counts its tail in ticks.
  if (!quietKeyerTick_ || !state_.sendBuffer.empty() || pttOn_ ||
      (voice_ != nullptr && voice_->keyed()))
    return 1;
  // The timer tick that passes on the next user timer tick.
  const uint64_t toUserTick = kTimerTicksPerUserTick - state_.timerCount;
  // The CQ loop counts and the CapsLock switches PTT on every user tick.
  if ((state_.cqLoopOn && !state_.cqLoopHeld) || inputs_.mode() != Mode::kCw) return toUserTick;
  const uint64_t userTicks = std::max<uint32_t>(inputs_.userTicksUntilNeeded(), 1);
  return toUserTick + kTimerTicksPerUserTick * (userTicks - 1);
}

}  // namespace kalmo
