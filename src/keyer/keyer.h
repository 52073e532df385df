// The Morse keyer: settings, send buffer and element state shared with the
// tick thread, the keying register with its profile, and the ticks.
//
// The main program and the tick thread share everything in KeyerState. A tick
// holds the keyer's lock for its whole run; the main program holds it around
// each change ("the ticks are held off"): either through one of the Keyer
// operations below, each one step, or, for a change of several values or a
// test-and-change, inside a Keyer::TicksHeld, where the same operations are
// the *Held variants (the lock is a plain mutex: never take it twice). What a
// tick reads from the desk comes through KeyerInputs, under the same lock.
// Never hold it across a key wait, a delay or a file operation.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "keyer/keyer_inputs.h"
#include "keyer/keying_profiles.h"
#include "keyer/thread_safety.h"
#include "platform/caps_lock.h"
#include "platform/port_register.h"
#include "platform/rig.h"
#include "platform/speaker.h"
#include "platform/tick_source.h"
#include "platform/voice.h"

namespace kalmo {

class VoiceSender;

// Most characters sendBuffer, sentText and typedAhead may hold.
inline constexpr size_t kSendBufferMax = 255;
inline constexpr size_t kSentTextMax = 255;
inline constexpr size_t kTypedAheadMax = 4;
// The end of a queued CQ message.
inline constexpr char kEndOfCq = '\xFF';
// Keyed through the radio, the characters its keyer holds: the one being
// sent and the next, so that it never waits for a character and a stop finds
// little left to drop.
inline constexpr size_t kRigLookahead = 2;

// Everything the main program shares with the ticks. Change it only with the
// ticks held off.
struct KeyerState {
  std::string sendBuffer;  // its first character is the one being sent
  std::string sentText;    // letters, digits and "/" sent since the last message key
  std::string typedAhead;  // letters typed after Ins, sent at the next "#"
  uint8_t elementStep = 0;
  uint16_t elementTick = 0;

  uint8_t cwSpeed = 22;  // WPM
  uint16_t dotDashRatio = 600;
  double dotSpaceRatio = 1.0;
  uint16_t dotTicks = 9, dashTicks = 27, gapTicks = 6;
  uint16_t cwToneHz = 500;
  bool sidetoneOn = true;
  bool cwAbbrev = true;

  bool cqLoopOn = false;
  bool cqLoopHeld = false;
  int32_t cqLoopDelay = 0;  // clock ticks between the end of a CQ and the next
  int32_t cqLoopTicks = 0;  // clock ticks since the last CQ ended

  std::string keyingPortName;  // "COM1".."LPT2", "RIG", or empty with no port
  uint32_t timerCount = 0;     // timer ticks since the last one passed to the clock
};

class Keyer {
 public:
  Keyer(platform::Speaker& speaker, platform::CapsLock& capsLock, platform::TickSource& ticks,
        KeyerInputs& inputs);
  // Stops the ticks and releases the port lines.
  ~Keyer();
  Keyer(const Keyer&) = delete;
  Keyer& operator=(const Keyer&) = delete;

  // The ticks held off for as long as this lives, and the shared state.
  // When it ends, ticks asleep while the keyer was idle are woken, so that
  // what was changed takes effect at the next tick.
  class SCOPED_CAPABILITY TicksHeld {
   public:
    explicit TicksHeld(Keyer& keyer) ACQUIRE(keyer.mutex_) : keyer_(keyer) { keyer_.mutex_.lock(); }
    ~TicksHeld() RELEASE() {
      keyer_.mutex_.unlock();
      keyer_.ticks_.wake();
    }
    TicksHeld(const TicksHeld&) = delete;
    TicksHeld& operator=(const TicksHeld&) = delete;
    KeyerState* operator->() const { return &keyer_.state_; }
    KeyerState& operator*() const { return keyer_.state_; }

   private:
    Keyer& keyer_;
  };

  // A copy of the shared state, for showing it.
  KeyerState snapshot() EXCLUDES(mutex_);

  // Recomputes the timing for wpm (0 counts as 1).
  void setSpeed(uint8_t wpm) EXCLUDES(mutex_);
  void setSpeedHeld(uint8_t wpm) REQUIRES(mutex_);
  // Key up, sidetone off, the buffer emptied, the CQ loop reset and held.
  void abortSending() EXCLUDES(mutex_);
  void abortSendingHeld() REQUIRES(mutex_);
  // Appends to sendBuffer; what does not fit in 255 characters is lost.
  void appendToSendBuffer(std::string_view text) EXCLUDES(mutex_);
  void appendToSendBufferHeld(std::string_view text) REQUIRES(mutex_);
  // Throws away what is queued: the key goes up and the new text starts on
  // its first element.
  void replaceSendBuffer(std::string_view text) EXCLUDES(mutex_);
  void replaceSendBufferHeld(std::string_view text) REQUIRES(mutex_);
  bool sending() EXCLUDES(mutex_);  // sendBuffer is not empty
  // On the air: the keyer sends, or the PTT it keys is on.
  bool transmitting() EXCLUDES(mutex_);
  std::string sentText() EXCLUDES(mutex_);
  // "COM1".."LPT2", "RIG", or empty.
  std::string keyingPortName() EXCLUDES(mutex_);

  // The radio on its CAT line, for keying through it and, with
  // pttThroughRig, for PTT instead of the port's PTT line.
  void connectRig(platform::Rig* rig, bool pttThroughRig) EXCLUDES(mutex_);
  // Keyed on a port's lines, through the radio or with PTT through it
  // (through the radio only when leadMs or tailMs is set): PTT goes on
  // leadMs before the first key-down (with PTT through the radio at least
  // twice the radio's last exchange time: one under way and the PTT's own),
  // and stays on tailMs after the sending ends. The elements keep their
  // ticks; 0 and 0 key PTT with the key, as without.
  void setPttTiming(int leadMs, int tailMs) EXCLUDES(mutex_);
  // Keying through the radio ("RIG"): the port's lines are given up; the
  // letters, digits and blanks go to the radio's keyer as text a character
  // ahead of the keyer, which times them as on a line but silent (the
  // sidetone is the radio's), and the speed follows to the radio. False
  // without a radio.
  bool installRigKeying() EXCLUDES(mutex_);

  // The player of the voice messages (null: none); on SSB their PTT goes
  // through the same line as CapsLock's.
  void connectVoice(platform::VoicePlayer* player, int pttLeadMs, int pttTailMs) EXCLUDES(mutex_);
  // Plays a voice message with PTT on, in place of one playing; with cq
  // the clip is the CQ loop's. Nothing without a player.
  void playVoiceHeld(std::shared_ptr<const platform::VoiceClip> clip, bool cq) REQUIRES(mutex_);
  // A voice message's audio is playing or due.
  bool voicePlaying() EXCLUDES(mutex_);
  bool voicePlayingHeld() REQUIRES(mutex_);
  // The CQ loop has its clip and calls with it on SSB.
  bool hasVoiceCqHeld() REQUIRES(mutex_);
  // The clip the loop calls with on SSB; null: F1's CW text.
  void setVoiceCqHeld(std::shared_ptr<const platform::VoiceClip> clip) REQUIRES(mutex_);

  // The keying register and its profile (keying_port.h chooses them).
  // Without a profile the keyer keeps its timing and sidetone and touches no
  // line.
  void installProfile(const KeyingProfile* profile, std::unique_ptr<platform::PortRegister> reg,
                      std::string portName) EXCLUDES(mutex_);
  // Leaves the lines quiet as the profile defines it; with giveUp the
  // register is closed and the profile removed, so no tick touches a line
  // again. Safe to call from any thread, at any time, any number of times.
  void releaseLines(bool giveUp) EXCLUDES(mutex_);
  void changeLines(const LineChange& change) EXCLUDES(mutex_);
  void pttOff() EXCLUDES(mutex_);

  // Starts the tick source calling timerTick every timer tick; stopTicks
  // waits for a running tick to end. Both are safe to call twice.
  void startTicks();
  void stopTicks();

  // The tick side. Called with the lock not held; each takes it for its run.
  void keyerTick() EXCLUDES(mutex_);
  void userTimerTick() EXCLUDES(mutex_);
  // One timer tick: ten keyer ticks, then one user timer tick.
  void timerTick() EXCLUDES(mutex_);
  // The ticks slept through (passed - 1 of them: only their user timer
  // ticks' counts run, all at once) and then one timer tick. Returns how
  // many ticks may pass before the next is needed: 1 while the keyer works;
  // when it is idle (nothing to send, no CQ loop counting, on CW with PTT
  // released) up to the user timer tick the desk needs on time.
  uint64_t timerTicks(uint64_t passed) EXCLUDES(mutex_);

 private:
  // The lock as the ticks and the readers take it: it wakes no tick.
  class SCOPED_CAPABILITY Locked {
   public:
    explicit Locked(Keyer& keyer) ACQUIRE(keyer.mutex_) : keyer_(keyer) { keyer_.mutex_.lock(); }
    ~Locked() RELEASE() { keyer_.mutex_.unlock(); }
    Locked(const Locked&) = delete;
    Locked& operator=(const Locked&) = delete;

   private:
    Keyer& keyer_;
  };

  // With text to send on the sidetone: the sound device starts (or keeps)
  // playing, so that the first element sounds whole.
  void prepareSidetoneHeld() REQUIRES(mutex_);
  // A user timer tick slept through: its counts, nothing that sends.
  void countUserTickHeld() REQUIRES(mutex_);
  uint64_t ticksUntilNeededHeld() REQUIRES(mutex_);
  void changeLinesHeld(const LineChange& change) REQUIRES(mutex_);
  // A line change of the installed profile; nothing without one.
  void profileLinesHeld(LineChange KeyingProfile::*lines) REQUIRES(mutex_);
  void keyUpAndSilenceHeld() REQUIRES(mutex_);
  // The voice message's step of every timer tick: its PTT follows it.
  void voiceTickHeld() REQUIRES(mutex_);
  // On SSB PTT is on for CapsLock or a voice message.
  bool ssbPttHeld() REQUIRES(mutex_);
  void endCharacterHeld() REQUIRES(mutex_);
  void elementStepTickHeld(uint16_t length) REQUIRES(mutex_);
  void pauseStepTickHeld(uint16_t length) REQUIRES(mutex_);
  void sendMorseTickHeld(std::string_view elements) REQUIRES(mutex_);
  // PTT through the radio when so configured, else the profile's line; the
  // radio hears of changes only.
  void pttHeld(bool on) REQUIRES(mutex_);
  // PTT goes to the radio by CAT rather than on a port's line.
  bool pttByCatHeld() const REQUIRES(mutex_);
  // Keyed through the radio with a PTT lead or tail: the keyer keys PTT.
  bool rigPttTimedHeld() const REQUIRES(mutex_);
  // On CW, a tick with text: PTT on and its lead counted; true once the
  // lead is over and the element may key.
  bool pttLeadOverHeld() REQUIRES(mutex_);
  // On CW, a tick without text: PTT off once its tail is over.
  void pttTailTickHeld() REQUIRES(mutex_);
  // Through the radio: the run of text from the front of the buffer, as far
  // as kRigLookahead characters, that it has not yet been given.
  void forwardToRigHeld() REQUIRES(mutex_);
  // What the radio is sending or has queued is dropped.
  void stopRigHeld() REQUIRES(mutex_);

  platform::Speaker& speaker_;
  platform::CapsLock& capsLock_;
  platform::TickSource& ticks_;
  KeyerInputs& inputs_;  // called with the lock held
  bool ticksRunning_ = false;

  Mutex mutex_;
  KeyerState state_ GUARDED_BY(mutex_);
  const KeyingProfile* profile_ GUARDED_BY(mutex_) = nullptr;
  std::unique_ptr<platform::PortRegister> register_ GUARDED_BY(mutex_);
  platform::Rig* rig_ GUARDED_BY(mutex_) = nullptr;
  bool pttThroughRig_ GUARDED_BY(mutex_) = false;
  bool rigKeying_ GUARDED_BY(mutex_) = false;
  // The last keyer tick began with nothing to send (and so released PTT).
  bool quietKeyerTick_ GUARDED_BY(mutex_) = false;
  size_t forwarded_ GUARDED_BY(mutex_) = 0;        // characters at the buffer's front the radio has
  std::optional<bool> rigPtt_ GUARDED_BY(mutex_);  // last PTT the radio was told
  bool pttOn_ GUARDED_BY(mutex_) = false;          // the PTT the keyer last keyed
  uint16_t pttLeadTicks_ GUARDED_BY(mutex_) = 0, pttTailTicks_ GUARDED_BY(mutex_) = 0;
  uint16_t pttLeadLeft_ GUARDED_BY(mutex_) = 0, pttTailLeft_ GUARDED_BY(mutex_) = 0;
  std::unique_ptr<VoiceSender> voice_ GUARDED_BY(mutex_);  // null: no voice player
  bool ssb_ GUARDED_BY(mutex_) = false;                    // the mode of the last tick
  bool capsLockOn_ GUARDED_BY(mutex_) = false;
  bool voiceKeyed_ GUARDED_BY(mutex_) =
      false;  // the voice message's PTT last keyed             // as the last clock tick read it
};

// Appends as much of more as fits in max characters.
void appendCut(std::string& text, std::string_view more, size_t max);

}  // namespace kalmo
