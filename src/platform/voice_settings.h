// The voice messages' part of the configuration: voice.dir and the PTT
// timing around a message (voice.ptt-lead-ms, voice.ptt-tail-ms), each
// value already checked by the configuration. The devices (voice.device,
// voice.input) are the sound player's and recorder's own.
#pragma once

#include <string>

#include "platform/config.h"

namespace platform {

struct VoiceSettings {
  std::string dir;      // empty: the contest's directory (the current one)
  int pttLeadMs = 50;   // PTT on before the first sample
  int pttTailMs = 100;  // PTT kept on after the last
};

VoiceSettings voiceSettings(const Config& config);

}  // namespace platform
