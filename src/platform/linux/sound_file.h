// Sound files in memory through libsndfile: a message's WAV file decoded to
// samples, and a recording encoded as a 16-bit WAV file.
#pragma once

#include <string>
#include <vector>

#include "platform/voice.h"

namespace platform {

// The rates, channels and sample sizes a message file may have.
inline constexpr int kLowestVoiceRate = 8000, kHighestVoiceRate = 48000;

// Decodes a WAV file of 8 to 48 kHz, mono or stereo, 16 or 24 bit into
// samples (interleaved, -1..1), with its rate and channels. False with a
// message naming the file otherwise.
bool decodeVoiceFile(const VoiceFile& file, VoiceClip& decoded, std::string& error);

// The bytes of a 16-bit PCM WAV file of the samples (interleaved).
std::string encodeWav16(const std::vector<float>& samples, int sampleRate, int channels);

}  // namespace platform
