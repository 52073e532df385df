#include "platform/linux/sound_voice_player.h"

#include <portaudio.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <thread>

#include "platform/linux/sound_devices.h"
#include "platform/linux/sound_file.h"

namespace platform {

namespace {

constexpr int64_t kGiveUpAfterNs = 2'000'000'000;
constexpr double kOutputLatencySeconds = 0.040;
// A stream just started loses what it is given in its first blocks; the
// first message waits until it has run this long, at most kSettleLimit.
constexpr double kSettleSeconds = 0.15;
constexpr auto kSettleLimit = std::chrono::milliseconds(600);

int64_t monotonicNs() {
  return std::chrono::duration_cast<std::chrono::nanoseconds>(
             std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

int playVoice(const void*, void* output, unsigned long frames, const PaStreamCallbackTimeInfo* time,
              PaStreamCallbackFlags flags, void* player) {
  if ((flags & paOutputUnderflow) != 0) static_cast<SoundVoicePlayer*>(player)->countUnderflow();
  double ahead = time && time->outputBufferDacTime > time->currentTime
                     ? time->outputBufferDacTime - time->currentTime
                     : 0;
  static_cast<SoundVoicePlayer*>(player)->fill(static_cast<float*>(output), frames, ahead);
  return paContinue;
}

}  // namespace

SoundVoicePlayer::SoundVoicePlayer(std::optional<std::string> wanted)
    : wanted_(std::move(wanted)), flusher_([this] { flushOnStop(); }) {
  if (wanted_ == "none") deviceError_ = "no voice device (none)";
}

SoundVoicePlayer::~SoundVoicePlayer() {
  ending_.store(true);
  flushAsked_.release();
  flusher_.join();
  std::lock_guard<std::mutex> portAudio(portAudioMutex());
  closeStream();
  if (initialised_) Pa_Terminate();
}

int64_t SoundVoicePlayer::nowNs() {
  return monotonicNs();
}

std::shared_ptr<const VoiceClip> SoundVoicePlayer::prepare(const std::vector<VoiceFile>& files,
                                                           std::string& error) {
  auto clip = std::make_shared<VoiceClip>();
  for (const VoiceFile& file : files) {
    VoiceClip piece;
    if (!decodeVoiceFile(file, piece, error)) return nullptr;
    if (clip->channels != 0 &&
        (piece.sampleRate != clip->sampleRate || piece.channels != clip->channels)) {
      error = file.name + ": rate/channels differ";
      return nullptr;
    }
    clip->sampleRate = piece.sampleRate;
    clip->channels = piece.channels;
    clip->pieces.push_back(file.name);
    clip->samples.insert(clip->samples.end(), piece.samples.begin(), piece.samples.end());
  }
  if (clip->frames() == 0) {
    error = "empty voice message";
    return nullptr;
  }
  if (!openStream(clip->sampleRate, clip->channels, error)) return nullptr;
  return clip;
}

bool SoundVoicePlayer::openStream(int rate, int channels, std::string& error) {
  if (!deviceError_.empty()) {
    error = deviceError_;
    return false;
  }
  if (stream_ != nullptr && rate == streamRate_ && channels == streamChannels_) return true;
  std::lock_guard<std::mutex> portAudio(portAudioMutex());
  closeStream();
  if (!initialised_) {
    if (Pa_Initialize() != paNoError) {
      error = deviceError_ = "the sound system did not start";
      return false;
    }
    initialised_ = true;
  }
  PaDeviceIndex device = findSoundDevice(wanted_, SoundDirection::kOutput);
  const PaDeviceInfo* info = device == paNoDevice ? nullptr : Pa_GetDeviceInfo(device);
  if (info == nullptr) {
    error = deviceError_ = wanted_ ? "no voice device " + *wanted_ : "no sound output";
    return false;
  }
  PaStreamParameters output{};
  output.device = device;
  output.channelCount = channels;
  output.sampleFormat = paFloat32;
  // A message must not run dry on a busy machine (a lost stretch of speech),
  // and Esc must silence it soon: what is buffered plays out.
  output.suggestedLatency = std::max(info->defaultLowOutputLatency, kOutputLatencySeconds);
  // The callback reads the format from its first block on.
  streamRate_ = rate;
  streamChannels_ = channels;
  PaStream* stream = nullptr;
  PaError err = Pa_OpenStream(&stream, nullptr, &output, rate, paFramesPerBufferUnspecified,
                              paClipOff, playVoice, this);
  if (err == paNoError) err = Pa_StartStream(stream);
  if (err != paNoError) {
    if (stream != nullptr) Pa_CloseStream(stream);
    // A device that takes no stream at this rate or with these channels may
    // take another file; one that opens nothing is given up.
    error = std::string("voice device: ") + Pa_GetErrorText(err);
    if (err != paInvalidSampleRate && err != paInvalidChannelCount) deviceError_ = error;
    return false;
  }
  stream_ = stream;
  const auto settled = static_cast<int64_t>(kSettleSeconds * rate);
  const auto giveUp = std::chrono::steady_clock::now() + kSettleLimit;
  while (framesMade_.load(std::memory_order_relaxed) < settled &&
         std::chrono::steady_clock::now() < giveUp)
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  return true;
}

void SoundVoicePlayer::closeStream() {
  if (stream_ == nullptr) return;
  Pa_StopStream(static_cast<PaStream*>(stream_));
  Pa_CloseStream(static_cast<PaStream*>(stream_));
  stream_ = nullptr;
  framesMade_.store(0);
  std::lock_guard<std::mutex> lock(mutex_);
  playing_ = false;
  finished_.store(true, std::memory_order_release);
}

void SoundVoicePlayer::start(std::shared_ptr<const VoiceClip> clip, int64_t atNs) {
  if (clip == nullptr || clip->sampleRate <= 0) return;
  const int64_t now = monotonicNs();
  const auto lengthNs =
      static_cast<int64_t>(1e9 * static_cast<double>(clip->frames()) / clip->sampleRate);
  std::shared_ptr<const VoiceClip> old;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    old = std::move(clip_);
    clip_ = std::move(clip);
    startAtNs_ = atNs;
    position_ = 0;
    started_ = false;
    playing_ = stream_ != nullptr;
    stopAsked_.store(false, std::memory_order_relaxed);
    giveUpNs_.store(std::max(now, atNs) + lengthNs + kGiveUpAfterNs, std::memory_order_relaxed);
    finished_.store(!playing_, std::memory_order_release);
    endDueNs_.store(now, std::memory_order_relaxed);
  }
}

void SoundVoicePlayer::stop() {
  stopAsked_.store(true, std::memory_order_release);
  flushAsked_.release();
}

void SoundVoicePlayer::flushOnStop() {
  for (;;) {
    flushAsked_.acquire();
    if (ending_.load()) return;
    std::lock_guard<std::mutex> portAudio(portAudioMutex());
    if (stream_ == nullptr) continue;
    {
      // A message started since the stop is not cut.
      std::lock_guard<std::mutex> lock(mutex_);
      if (playing_ && !stopAsked_.load()) continue;
    }
    // The callback has the stop already or takes it in its next block:
    // the restarted stream plays silence.
    Pa_AbortStream(static_cast<PaStream*>(stream_));
    Pa_StartStream(static_cast<PaStream*>(stream_));
  }
}

bool SoundVoicePlayer::done() {
  const int64_t now = monotonicNs();
  if (finished_.load(std::memory_order_acquire))
    return now >= endDueNs_.load(std::memory_order_relaxed);
  return now >= giveUpNs_.load(std::memory_order_relaxed);
}

void SoundVoicePlayer::fill(float* out, size_t frames, double secondsAhead) {
  const int64_t now = monotonicNs();
  framesMade_.fetch_add(static_cast<int64_t>(frames), std::memory_order_relaxed);
  // The next block is made one block later and due as far ahead again.
  outputDelayNs_.store(
      std::llround((secondsAhead + static_cast<double>(frames) / streamRate_) * 1e9),
      std::memory_order_relaxed);
  std::unique_lock<std::mutex> lock(mutex_, std::try_to_lock);
  const int channels = std::max(streamChannels_, 1);
  std::fill(out, out + frames * channels, 0.0f);
  if (!lock.owns_lock() || !playing_) return;
  const int64_t blockDueNs = now + std::llround(secondsAhead * 1e9);
  const double frameNs = 1e9 / streamRate_;
  if (stopAsked_.exchange(false, std::memory_order_acq_rel)) {
    // What is in this block is silence: the message ends where it stands.
    playing_ = false;
    endDueNs_.store(blockDueNs, std::memory_order_relaxed);
    finished_.store(true, std::memory_order_release);
    return;
  }
  const VoiceClip& clip = *clip_;
  const size_t clipFrames = clip.frames();
  for (size_t i = 0; i < frames && playing_; ++i) {
    const int64_t due = blockDueNs + std::llround(static_cast<double>(i) * frameNs);
    if (!started_) {
      if (due < startAtNs_) continue;
      started_ = true;
      firstDueNs_.store(due, std::memory_order_release);
    }
    std::copy_n(clip.samples.data() + position_ * channels, channels, out + i * channels);
    if (++position_ == clipFrames) {
      playing_ = false;
      lastDueNs_.store(due, std::memory_order_release);
      endDueNs_.store(due + std::llround(frameNs), std::memory_order_relaxed);
      finished_.store(true, std::memory_order_release);
    }
  }
}

}  // namespace platform
