// The voice messages of the SSB weekend: which file a message key plays
// (the operator's own first), the lists that build a message from pieces
// (the exchange spoken digit by digit), and the sender that the ticks run:
// PTT on, the lead, the clip, the tail, PTT off, and the CQ loop's clip.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "keyer/keyer.h"
#include "keyer/keyer_inputs.h"
#include "platform/files.h"
#include "platform/voice.h"
#include "platform/voice_settings.h"

namespace kalmo {

using platform::VoiceSettings;

// The path of file name in the message directory: found without regard to
// case in the current directory, taken as it is in another.
std::string voicePath(platform::Files& files, const std::string& dir, std::string_view name);

// The message file of key n (1..10): the operator's own (OPNAME-Fn) before
// the station's (Fn), and for each a list (.TXT) before a recording (.WAV).
// None when there is no file: the key then does what it does on CW.
std::optional<std::string> findVoiceMessage(platform::Files& files, const std::string& dir, int n,
                                            std::string_view operatorName);

// The file names a list's text stands for, in order: each line names a WAV
// file or a macro of the CW messages ("%1" or "{CALL}" the call, "%2" or
// "{RST}" the report sent, "%3" or "{NR}" the serial number of at least
// three digits), a macro spoken piece by piece from 0.WAV..9.WAV, A.WAV..
// Z.WAV and SLASH.WAV for "/". Digits stay digits (no cut numbers). Blank
// lines are skipped; a line that is neither gives an error naming it.
std::optional<std::vector<std::string>> voiceListPieces(std::string_view listText,
                                                        KeyerInputs& inputs, std::string& error);

// The voice message on the ticks. Every call is made with the keyer's
// lock held; none blocks (the player only hands its callback the clip).
class VoiceSender {
 public:
  explicit VoiceSender(platform::VoicePlayer& player) : player_(player) {}

  void setTiming(int leadMs, int tailMs);
  // PTT is wanted from now on; the clip's first sample follows after the
  // lead, or as soon as the sound device can sound it when that takes
  // longer (a longer lead is safe, a shorter one would cut the first
  // syllable), in place of any message playing. The CQ's clip is kept for
  // the loop.
  void play(std::shared_ptr<const platform::VoiceClip> clip, bool cq);
  // The CQ loop calls again with the clip kept.
  void playCq();
  bool hasCqClip() const { return cqClip_ != nullptr; }
  // The clip the loop calls with (null: the loop sends F1's CW text).
  void setCqClip(std::shared_ptr<const platform::VoiceClip> clip) { cqClip_ = std::move(clip); }
  // The sound device is wanted soon: it does not sleep.
  void keepAwake() { player_.keepAwake(); }
  // The audio stops at once; PTT is released after the tail.
  void stop();
  // Each timer tick: the end of the audio starts the tail, the tail's end
  // releases PTT. True when a CQ's audio ended in this tick (the loop's
  // pause counts from there).
  bool tick();
  // PTT is wanted: the lead, the audio and the tail.
  bool keyed() const { return phase_ != Phase::kIdle; }
  // Audio is playing or due (not yet in its tail).
  bool playing() const { return phase_ == Phase::kPlaying; }

 private:
  enum class Phase { kIdle, kPlaying, kTail };
  platform::VoicePlayer& player_;
  int64_t leadNs_ = 50'000'000, tailNs_ = 100'000'000;
  Phase phase_ = Phase::kIdle;
  bool playingCq_ = false;
  bool stopped_ = false;
  int64_t tailEndNs_ = 0;
  std::shared_ptr<const platform::VoiceClip> cqClip_;
};

// A voice message key, one step with the ticks held, as the CW keys are
// for the loop: F1 (n = 1) plays the CQ and releases the loop, any other
// key holds a loop that is on; the message replaces one playing (and a CW
// message being sent).
void queueVoiceMessage(Keyer& keyer, int n, std::shared_ptr<const platform::VoiceClip> clip);

// The CQ loop's restart step on SSB with the CQ's clip: the pause since the
// end of the last CQ is over, nothing plays or is sent, the loop not held.
bool voiceCqDue(const KeyerState& state, const VoiceSender& voice);

}  // namespace kalmo
