// The radio on its CAT line: what it last said (frequency, mode, PTT) and
// the commands for it (tune, PTT, Morse text, keyer speed). Every call
// returns at once: the real rig talks to the radio on a thread of its own
// and queues the commands, so a slow or silent radio never holds up a key.
#pragma once

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

namespace platform {

// The radio's mode as the logger sees it: CW and CW-R count as CW, USB and
// LSB and their data modes as SSB; any other mode is Other.
enum class RigMode { kUnknown, kCw, kSsb, kOther };

struct RigState {
  bool answering = false;              // the last exchange with the radio worked
  std::optional<int64_t> frequencyHz;  // last known, kept while the radio is silent
  // Split, from the same reading as frequencyHz (which is what the radio
  // receives on): the frequency it transmits on while that is another
  // VFO's; none while it transmits on frequencyHz. splitKnown is false when
  // the reading could not tell; a radio that cannot say at all is not split.
  std::optional<int64_t> splitHz;
  bool splitKnown = true;
  RigMode mode = RigMode::kUnknown;  // last known, likewise
  bool ptt = false;                  // last known transmit state
  // Counts every change of the fields above, so that a reader sees a new
  // report without comparing them all.
  uint64_t version = 0;
  // What the radio last reported stands for the radio now only until then:
  // a reading counts from the radio's answer for two poll periods and the
  // time the reading took, never more than a second. Each reading moves it
  // without counting as a change.
  std::chrono::steady_clock::time_point currentUntil;
  // How long the last exchange with the radio took, a question and its
  // answer: what a command such as PTT takes to reach it. Not counted either.
  std::chrono::steady_clock::duration exchangeTime{};
  bool operator==(const RigState&) const = default;

  // The radio answered and its last reading is recent enough to log.
  bool current(std::chrono::steady_clock::time_point now) const {
    return answering && now <= currentUntil;
  }
  // What the radio transmits on, when the last reading knew it.
  std::optional<int64_t> transmitHz() const {
    if (!splitKnown) return std::nullopt;
    return splitHz ? splitHz : frequencyHz;
  }
};

// How long one reading of the radio counts, for a poll period and the time
// the whole reading took.
inline std::chrono::steady_clock::duration readingLifetime(
    int pollMs, std::chrono::steady_clock::duration took) {
  return std::min<std::chrono::steady_clock::duration>(std::chrono::milliseconds(2 * pollMs) + took,
                                                       std::chrono::seconds(1));
}

class Rig {
 public:
  virtual ~Rig() = default;
  virtual RigState state() const = 0;
  // Queued; a newer command of the same kind replaces one not yet sent.
  virtual void tune(int64_t frequencyHz, RigMode mode) = 0;
  virtual void setPtt(bool on) = 0;
  // The radio's keyer: speeds and texts reach it in the order they are
  // given, so a speed changes between two texts, not before the first.
  virtual void setKeyerSpeed(int wpm) = 0;
  virtual void sendMorse(const std::string& text) = 0;
  // Drops the Morse text not yet sent and stops what the radio is sending.
  virtual void stopMorse() = 0;
  // Whether the radio can be made to stop a text it was given; without it,
  // stopMorse only drops what it was not yet given.
  virtual bool stopsMorse() const = 0;
  // hook is called from the radio's own thread, outside its lock, each time
  // state() counts a change, and when a reading comes after the last one
  // stopped being current. It must not block.
  virtual void setReportHook(std::function<void()> hook) = 0;
};

}  // namespace platform
