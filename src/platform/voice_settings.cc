/*
 * Turns the configuration's texts into settings; a timing key that is absent leaves the struct's
 * default, 50 or 100 ms.
 */
#include "platform/voice_settings.h"

namespace platform {

VoiceSettings voiceSettings(const Config& config) {
  VoiceSettings settings;
  settings.dir = config.get("voice.dir").value_or("");
  if (auto lead = config.get("voice.ptt-lead-ms")) settings.pttLeadMs = std::stoi(*lead);
  if (auto tail = config.get("voice.ptt-tail-ms")) settings.pttTailMs = std::stoi(*tail);
  return settings;
}

}  // namespace platform
