/*
 * Records a voice message through PortAudio. start() opens a mono float stream whose callback
 * feeds take(), which fills samples_ and raises the peak; finish() stops the stream and encodes
 * what was taken. The callback shares only samples_ and two atomics with the caller, and opening
 * and closing happen under portAudioMutex().
 */
#include "platform/linux/sound_voice_recorder.h"

#include <portaudio.h>

#include <algorithm>
#include <cmath>
#include <mutex>

#include "platform/linux/sound_devices.h"
#include "platform/linux/sound_file.h"

namespace platform {

namespace {

int recordVoice(const void* input, void*, unsigned long frames, const PaStreamCallbackTimeInfo*,
                PaStreamCallbackFlags, void* recorder) {
  // PortAudio may hand the callback a null input; such a block is skipped and the stream goes on.
  if (input != nullptr)
    static_cast<SoundVoiceRecorder*>(recorder)->take(static_cast<const float*>(input), frames);
  return paContinue;
}

}  // namespace

SoundVoiceRecorder::SoundVoiceRecorder(std::optional<std::string> wanted)
    : wanted_(std::move(wanted)) {}

SoundVoiceRecorder::~SoundVoiceRecorder() {
  std::lock_guard<std::mutex> portAudio(portAudioMutex());
  closeStream();
  // Balances this object's own successful Pa_Initialize, after its stream is closed.
  if (initialised_) Pa_Terminate();
}

bool SoundVoiceRecorder::start(std::string& error) {
  if (wanted_ == "none") {
    error = "no voice input (none)";
    return false;
  }
  std::lock_guard<std::mutex> portAudio(portAudioMutex());
  // Stops an earlier recording first, as its callback could otherwise write into samples_ while it
  // is assigned anew below.
  closeStream();
  if (!initialised_) {
    if (Pa_Initialize() != paNoError) {
      error = "the sound system did not start";
      return false;
    }
    initialised_ = true;
  }
  PaDeviceIndex device = findSoundDevice(wanted_, SoundDirection::kInput);
  const PaDeviceInfo* info = device == paNoDevice ? nullptr : Pa_GetDeviceInfo(device);
  if (info == nullptr) {
    error = wanted_ ? "no voice input " + *wanted_ : "no sound input";
    return false;
  }
  rate_ = std::clamp(static_cast<int>(std::lround(info->defaultSampleRate)), kLowestVoiceRate,
                     kHighestVoiceRate);
  samples_.assign(static_cast<size_t>(kLimitSeconds * rate_), 0.0f);
  taken_.store(0);
  peak_.store(0);
  PaStreamParameters input{};
  input.device = device;
  input.channelCount = 1;
  input.sampleFormat = paFloat32;
  input.suggestedLatency = info->defaultLowInputLatency;
  PaStream* stream = nullptr;
  PaError err = Pa_OpenStream(&stream, &input, nullptr, rate_, paFramesPerBufferUnspecified,
                              paClipOff, recordVoice, this);
  if (err == paNoError) err = Pa_StartStream(stream);
  if (err != paNoError) {
    // A stream that opened but did not start still has to be closed; stream_ stays null.
    if (stream != nullptr) Pa_CloseStream(stream);
    error = std::string("voice input: ") + Pa_GetErrorText(err);
    return false;
  }
  stream_ = stream;
  return true;
}

void SoundVoiceRecorder::take(const float* in, size_t frames) {
  const size_t at = taken_.load(std::memory_order_relaxed);
  // Once the room is full n is 0: further blocks are dropped and the recording keeps its
  // beginning.
  const size_t n = std::min(frames, samples_.size() - at);
  float peak = 0;
  for (size_t i = 0; i < n; ++i) {
    samples_[at + i] = in[i];
    peak = std::max(peak, std::abs(in[i]));
  }
  // The release pairs with the acquire in seconds() and finish(): whoever sees the new count also
  // sees the samples below it.
  taken_.store(at + n, std::memory_order_release);
  float old = peak_.load(std::memory_order_relaxed);
  // takePeak() may zero the peak meanwhile. With 0.2 stored and a block of 0.5, the exchange then
  // fails, old becomes 0 and the next round stores 0.5.
  while (peak > old && !peak_.compare_exchange_weak(old, peak, std::memory_order_relaxed)) {
  }
}

float SoundVoiceRecorder::takePeak() {
  return peak_.exchange(0, std::memory_order_relaxed);
}

double SoundVoiceRecorder::seconds() {
  return rate_ > 0 ? static_cast<double>(taken_.load(std::memory_order_acquire)) / rate_ : 0;
}

std::string SoundVoiceRecorder::finish() {
  {
    std::lock_guard<std::mutex> portAudio(portAudioMutex());
    closeStream();
  }
  // Read after the stream has stopped, so the count is final; with nothing taken the result is
  // empty.
  const size_t taken = taken_.load(std::memory_order_acquire);
  if (taken == 0) return {};
  std::vector<float> recorded(samples_.begin(), samples_.begin() + static_cast<long>(taken));
  return encodeWav16(recorded, rate_, 1);
}

void SoundVoiceRecorder::closeStream() {
  if (stream_ == nullptr) return;
  Pa_StopStream(static_cast<PaStream*>(stream_));
  Pa_CloseStream(static_cast<PaStream*>(stream_));
  stream_ = nullptr;
}

}  // namespace platform
