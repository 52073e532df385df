/*
 * Picks a PortAudio device: the default one, or the first by index that has channels in the wanted
 * direction and a matching name. findSoundDevice does not take the mutex itself; that is left to
 * its caller.
 */
#include "platform/linux/sound_devices.h"

#include <string_view>

namespace platform {

namespace {

bool containsIgnoringCase(std::string_view haystack, std::string_view needle) {
  auto lower = [](char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c + 32) : c; };
  // Adding on the left avoids an unsigned wrap-around when needle is the longer one; the loop then
  // never runs.
  for (size_t i = 0; i + needle.size() <= haystack.size(); ++i) {
    size_t j = 0;
    while (j < needle.size() && lower(haystack[i + j]) == lower(needle[j])) ++j;
    if (j == needle.size()) return true;
  }
  return false;
}

}  // namespace

std::mutex& portAudioMutex() {
  static std::mutex mutex;
  return mutex;
}

PaDeviceIndex findSoundDevice(const std::optional<std::string>& wanted, SoundDirection direction) {
  const bool input = direction == SoundDirection::kInput;
  if (!wanted) return input ? Pa_GetDefaultInputDevice() : Pa_GetDefaultOutputDevice();
  for (PaDeviceIndex i = 0; i < Pa_GetDeviceCount(); ++i) {
    const PaDeviceInfo* info = Pa_GetDeviceInfo(i);
    if (info == nullptr) continue;
    const int channels = input ? info->maxInputChannels : info->maxOutputChannels;
    if (channels > 0 && containsIgnoringCase(info->name, *wanted)) return i;
  }
  return paNoDevice;
}

}  // namespace platform
