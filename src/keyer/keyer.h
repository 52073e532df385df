// The Morse keyer: settings, send buffer and element state shared with the
// tick thread, the keying profiles of the two kinds of port, and the ticks.
//
// The main program and the tick thread share everything in KeyerState. A tick
// holds the keyer's lock for its whole run; the main program holds it around
// each change ("the ticks are held off"), either through one of the Keyer
// operations below (each is one step) or, for a change of several values or
// a test-and-change, through holdTicks(). Never hold it across a key wait, a
// delay or a file operation.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>

#include "platform/platform.h"
#include "platform/port_register.h"
#include "platform/tick_source.h"

namespace kalmo {

struct Logger;

// One line change on the keying register: read it, set and clear bits, write
// it back; the other bits are kept.
struct LineChange {
  uint8_t set = 0;
  uint8_t clear = 0;
  uint8_t applyTo(uint8_t value) const { return static_cast<uint8_t>((value | set) & ~clear); }
};

// The lines of one kind of port. The keyer changes them only through the
// installed profile.
struct KeyingProfile {
  std::string_view kind;    // "COM" or "LPT"
  uint16_t registerOffset;  // from the port base: 4 (modem control) or 2 (control)
  LineChange keyDown, keyUp;
  LineChange pttOn, pttOff;
  std::array<LineChange, 2> abortLines;  // in this order
  LineChange install;                    // on taking the port up
  LineChange release;                    // on giving it up: key up, PTT at receive
};

// Serial: bit 0 DTR is the key, bit 1 RTS the PTT line.
extern const KeyingProfile kSerialProfile;
// Parallel: bit 3 low is key down, bit 1 low is transmit; bit 0 is the strobe.
extern const KeyingProfile kParallelProfile;

// Most characters sendBuffer, sentText and typedAhead may hold.
inline constexpr size_t kSendBufferMax = 255;
inline constexpr size_t kSentTextMax = 255;
inline constexpr size_t kTypedAheadMax = 4;
// The end of a queued CQ message.
inline constexpr char kEndOfCq = '\xFF';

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

  std::string keyingPortName;  // "COM1".."LPT2", or empty with no port
  uint32_t timerCount = 0;     // timer ticks since the last one passed to the clock
};

class Keyer {
 public:
  explicit Keyer(platform::Platform& platform);
  // Stops the ticks and releases the port lines.
  ~Keyer();
  Keyer(const Keyer&) = delete;
  Keyer& operator=(const Keyer&) = delete;

  // The shared state with the ticks held off for as long as this lives.
  class TicksHeldOff {
   public:
    KeyerState* operator->() { return &state_; }
    KeyerState& operator*() { return state_; }

   private:
    friend class Keyer;
    TicksHeldOff(std::recursive_mutex& m, KeyerState& s) : lock_(m), state_(s) {}
    std::unique_lock<std::recursive_mutex> lock_;
    KeyerState& state_;
  };
  TicksHeldOff holdTicks() { return TicksHeldOff(mutex_, state_); }
  // A copy of the shared state, for showing it.
  KeyerState snapshot();

  // Each of these is one step with the ticks held off.
  // Recomputes the timing for wpm (0 counts as 1).
  void setSpeed(uint8_t wpm);
  // Key up, sidetone off, the buffer emptied, the CQ loop reset and held.
  void abortSending();
  // Appends to sendBuffer; what does not fit in 255 characters is lost.
  void appendToSendBuffer(std::string_view text);
  // Throws away what is queued: the key goes up and the new text starts on
  // its first element.
  void replaceSendBuffer(std::string_view text);
  bool sending();  // sendBuffer is not empty
  std::string sentText();
  void clearSentText();

  // The keying register and its profile (the keying port operations of
  // keying_port.h drive these). Without a profile the keyer keeps its
  // timing and sidetone and touches no line.
  void installProfile(const KeyingProfile* profile, std::unique_ptr<platform::PortRegister> reg,
                      std::string portName);
  const KeyingProfile* profile();
  // Leaves the lines quiet as the profile defines it; with giveUp the
  // register is closed and the profile removed, so no tick touches a line
  // again. Safe to call from any thread, at any time, any number of times.
  void releaseLines(bool giveUp);
  void changeLines(const LineChange& change);
  void pttOn();
  void pttOff();

  // Starts the platform's tick source (or, when the platform has none, a
  // tick thread of its own) calling onTick every timer tick; stopTicks waits
  // for a running tick to end. Both are safe to call twice.
  void startTicks(std::function<void()> onTick);
  void stopTicks();
  bool ticksRunning() const { return activeTicks_ != nullptr; }
  // What the tick thread got from the system, e.g. "real-time priority 50".
  std::string tickSchedulingText() const;

  // The tick side. Called with the lock not held; each takes it for its run.
  void keyerTick(Logger& logger);
  void userTimerTick(Logger& logger);
  // One timer tick: ten keyer ticks, then one user timer tick.
  void timerTick(Logger& logger);

 private:
  void setSpeedHeld(uint8_t wpm);
  void abortSendingHeld();
  void endCharacter();
  void elementStepTick(uint16_t length);
  void pauseStepTick(uint16_t length);
  void sendMorseTick(std::string_view elements);
  void keyUpAndSilence();

  platform::Platform& platform_;
  std::recursive_mutex mutex_;
  KeyerState state_;
  const KeyingProfile* profile_ = nullptr;
  std::unique_ptr<platform::PortRegister> register_;
  platform::TickSource* activeTicks_ = nullptr;
  std::unique_ptr<platform::TickSource> ownTicks_;
};

// Appends as much of more as fits in max characters.
void appendCut(std::string& text, std::string_view more, size_t max);

// The dots and dashes of a character (upper case), or empty when it has no code.
std::string_view morseElements(char c);

// The operations under the names the other parts call.
void setSpeed(Logger& logger, uint8_t wpm);
void abortSending(Logger& logger);
std::string sentText(Logger& logger);
void keyerTick(Logger& logger);
void userTimerTick(Logger& logger);
void timerTick(Logger& logger);

}  // namespace kalmo
