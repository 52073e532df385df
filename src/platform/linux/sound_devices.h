// The sound devices of PortAudio chosen by the configuration: a part of the
// device's name (any case), or the default device when none is given.
#pragma once

#include <portaudio.h>

#include <mutex>
#include <optional>
#include <string>

namespace platform {

enum class SoundDirection { kOutput, kInput };

// PortAudio's set-up, its device list and the opening and closing of
// streams are not safe from two threads at once; the sidetone and the voice
// open their devices on different threads, so each holds this around them.
std::mutex& portAudioMutex();

// PortAudio must be initialised; paNoDevice when nothing matches.
PaDeviceIndex findSoundDevice(const std::optional<std::string>& wanted, SoundDirection direction);

}  // namespace platform
