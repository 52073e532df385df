// The voice messages at the desk: on SSB a message key plays its file
// (the operator's own first) with PTT, the CQ loop calls with F1's file, and
// Alt-V records a message from the microphone with a level meter on the
// status line, or plays one back once for checking.
#pragma once

#include <string>

#include "desk/status_notice.h"
#include "keyer/voice_messages.h"

namespace kalmo {

struct Logger;

struct VoiceDeskState {
  VoiceSettings settings;
  // The last failure shown: the same one is not shown at every key.
  std::string lastFailure;
  // The keys' messages and the recording's, over the whole status line.
  StatusNotice notice;
};

// The record key's prompt and the recording's status line.
inline constexpr std::string_view kVoicePrompt = "VOICE: Fn RECORD, SHIFT-Fn PLAY";

// The player of the platform joins the keyer with the PTT timing.
void connectVoice(Logger& logger, VoiceSettings settings);

// Message key n (1..10) on SSB: plays its voice message and returns true, or
// shows why it cannot on the status line (true too: the key does nothing
// else). False when the mode is CW or key n has no file: the key then does
// what it does on CW.
bool playVoiceMessage(Logger& logger, int n);

// The loop was switched on: on SSB with F1's file it calls with it.
void prepareVoiceCq(Logger& logger);

// Alt-V: then Fn records message n until Enter (kept, written whole) or Esc
// (thrown away), at most 30 seconds; Shift-Fn plays message n back once
// without PTT; any other key leaves.
void voiceRecordKey(Logger& logger);

// The operator whose messages come first: the name of the operator's setup
// loaded (Ctrl-L, Ctrl-S), empty with DEFAULT.SET.
std::string voiceOperatorName(const Logger& logger);

}  // namespace kalmo
