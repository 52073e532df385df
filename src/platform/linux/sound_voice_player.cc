#include "platform/linux/sound_voice_player.h"

#include <portaudio.h>
#include <pthread.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <thread>
#include <utility>

#include "platform/linux/sound_devices.h"
#include "platform/linux/sound_file.h"
#include "platform/linux/sound_idle.h"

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
              PaStreamCallbackFlags flags, void* userData) {
  auto& stream = *static_cast<SoundVoicePlayer::Stream*>(userData);
  if ((flags & paOutputUnderflow) != 0) stream.player.countUnderflow();
  double ahead = time && time->outputBufferDacTime > time->currentTime
                     ? time->outputBufferDacTime - time->currentTime
                     : 0;
  stream.player.fill(stream, static_cast<float*>(output), frames, ahead);
  return paContinue;
}

int64_t formatOf(int rate, int channels) {
  return static_cast<int64_t>(rate) * 8 + channels;
}

int64_t settleFrames(int rate) {
  return static_cast<int64_t>(kSettleSeconds * rate);
}

}  // namespace

SoundVoicePlayer::SoundVoicePlayer(std::optional<std::string> wanted)
    : wanted_(std::move(wanted)), control_([this] { control(); }) {
  if (wanted_ == "none") deviceError_ = "no voice device (none)";
}

SoundVoicePlayer::~SoundVoicePlayer() {
  askControl(ending_);
  control_.join();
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
  lastUseNs_.store(monotonicNs());
  {
    std::lock_guard<std::mutex> portAudio(portAudioMutex());
    const int64_t before = streamFormat_.load();
    if (!streamFor(clip->sampleRate, clip->channels, error)) return nullptr;
    // A message of another format cannot go on on the new stream.
    if (streamFormat_.load() != before) endClip();
  }
  // The player's thread watches the idle time of a stream awake.
  { std::lock_guard<std::mutex> lock(controlMutex_); }
  controlSignal_.notify_all();
  waitUntilSettled();
  lastUseNs_.store(monotonicNs());
  return clip;
}

bool SoundVoicePlayer::streamFor(int rate, int channels, std::string& error) {
  if (!deviceError_.empty()) {
    error = deviceError_;
    return false;
  }
  if (stream_ == nullptr || streamFormat_.load() != formatOf(rate, channels))
    return openStream(rate, channels, error);
  if (wakeStream()) return true;
  error = deviceError_;
  return false;
}

bool SoundVoicePlayer::openStream(int rate, int channels, std::string& error) {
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
  auto stream = std::unique_ptr<Stream>(new Stream{*this, rate, channels});
  PaStream* handle = nullptr;
  PaError err = Pa_OpenStream(&handle, nullptr, &output, rate, paFramesPerBufferUnspecified,
                              paClipOff, playVoice, stream.get());
  if (err == paNoError) err = Pa_StartStream(handle);
  if (err != paNoError) {
    if (handle != nullptr) Pa_CloseStream(handle);
    // A device that takes no stream at this rate or with these channels may
    // take another file; one that opens nothing is given up.
    error = std::string("voice device: ") + Pa_GetErrorText(err);
    if (err != paInvalidSampleRate && err != paInvalidChannelCount) deviceError_ = error;
    return false;
  }
  stream->handle = handle;
  stream_ = std::move(stream);
  streamFormat_.store(formatOf(rate, channels));
  awake_.store(true);
  return true;
}

void SoundVoicePlayer::closeStream() {
  if (stream_ == nullptr) return;
  auto* handle = static_cast<PaStream*>(stream_->handle);
  if (Pa_IsStreamStopped(handle) == 0) Pa_StopStream(handle);
  Pa_CloseStream(handle);
  stream_.reset();
  streamFormat_.store(0);
  awake_.store(false);
}

void SoundVoicePlayer::endClip() {
  std::lock_guard<std::mutex> lock(mutex_);
  playing_ = false;
  endDueNs_.store(monotonicNs(), std::memory_order_relaxed);
  finished_.store(true, std::memory_order_release);
}

bool SoundVoicePlayer::wakeStream() {
  if (stream_ == nullptr) return false;
  awake_.store(true);
  auto* handle = static_cast<PaStream*>(stream_->handle);
  if (Pa_IsStreamStopped(handle) == 0) return true;
  stream_->framesMade.store(0);
  const PaError err = Pa_StartStream(handle);
  if (err == paNoError) return true;
  deviceError_ = std::string("voice device: ") + Pa_GetErrorText(err);
  closeStream();
  return false;
}

void SoundVoicePlayer::waitUntilSettled() {
  const auto giveUp = std::chrono::steady_clock::now() + kSettleLimit;
  for (;;) {
    {
      std::lock_guard<std::mutex> portAudio(portAudioMutex());
      if (stream_ == nullptr ||
          stream_->framesMade.load(std::memory_order_relaxed) >= settleFrames(stream_->rate))
        return;
    }
    if (std::chrono::steady_clock::now() >= giveUp) return;
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
}

void SoundVoicePlayer::start(std::shared_ptr<const VoiceClip> clip, int64_t atNs) {
  if (clip == nullptr || clip->sampleRate <= 0) return;
  const int64_t format = formatOf(clip->sampleRate, clip->channels);
  const int64_t now = monotonicNs();
  lastUseNs_.store(now);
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
    playing_ = true;
    stopAsked_.store(false, std::memory_order_relaxed);
    giveUpNs_.store(std::max(now, atNs) + lengthNs + kGiveUpAfterNs, std::memory_order_relaxed);
    finished_.store(false, std::memory_order_release);
    endDueNs_.store(now, std::memory_order_relaxed);
  }
  // A stream asleep, or of another format (the CQ loop's clip after
  // another message), is started or opened anew by the thread.
  if (!awake_.load() || streamFormat_.load() != format) askControl(wakeWanted_);
}

void SoundVoicePlayer::keepAwake() {
  lastUseNs_.store(monotonicNs());
  if (!awake_.load()) askControl(wakeWanted_);
}

void SoundVoicePlayer::stop() {
  stopAsked_.store(true, std::memory_order_release);
  askControl(flushWanted_);
}

void SoundVoicePlayer::askControl(bool& what) {
  {
    std::lock_guard<std::mutex> lock(controlMutex_);
    what = true;
  }
  controlSignal_.notify_all();
}

bool SoundVoicePlayer::idle() const {
  if (!finished_.load(std::memory_order_acquire)) return false;
  const int64_t since = std::max(lastUseNs_.load(), endDueNs_.load(std::memory_order_relaxed));
  return std::chrono::steady_clock::now() >= soundIdleEnd(since);
}

void SoundVoicePlayer::control() {
  // The sound system's threads are made from this one when it restarts the
  // stream and inherit its scheduling: normal, as the player's maker's.
  pthread_setname_np(pthread_self(), "kalmo-voice");
  std::unique_lock<std::mutex> lock(controlMutex_);
  while (!ending_) {
    if (flushWanted_ || wakeWanted_) {
      const bool flushing = std::exchange(flushWanted_, false);
      const bool waking = std::exchange(wakeWanted_, false);
      lock.unlock();
      {
        std::lock_guard<std::mutex> portAudio(portAudioMutex());
        if (waking) wakeForClip();
        if (flushing) flush();
      }
      lock.lock();
      continue;
    }
    if (awake_.load() && idle()) {
      lock.unlock();
      sleepIfIdle();
      lock.lock();
      continue;
    }
    // Awake, the idle time is looked at again when it may be over; asleep,
    // only a message wakes the thread.
    if (awake_.load()) {
      controlSignal_.wait_until(lock, std::chrono::steady_clock::now() + kSoundIdleStop,
                                [this] { return flushWanted_ || wakeWanted_ || ending_; });
    } else {
      controlSignal_.wait(
          lock, [this] { return flushWanted_ || wakeWanted_ || ending_ || awake_.load(); });
    }
  }
}

void SoundVoicePlayer::wakeForClip() {
  int rate = 0, channels = 0;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    if (playing_) rate = clip_->sampleRate, channels = clip_->channels;
  }
  std::string error;
  if (rate == 0) {
    wakeStream();
  } else if (!streamFor(rate, channels, error)) {
    endClip();  // no stream plays it
  }
}

void SoundVoicePlayer::sleepIfIdle() {
  std::lock_guard<std::mutex> portAudio(portAudioMutex());
  if (stream_ == nullptr) return;
  awake_.store(false);
  // A start or wish since the look above either sees the flag down (and
  // asks for a wake) or is seen here.
  if (!idle()) {
    awake_.store(true);
    return;
  }
  Pa_StopStream(static_cast<PaStream*>(stream_->handle));
}

void SoundVoicePlayer::flush() {
  if (stream_ == nullptr) return;
  {
    // A message started since the stop is not cut; one that starts during
    // the restart waits for it.
    std::lock_guard<std::mutex> lock(mutex_);
    if (playing_ && !stopAsked_.load()) return;
    flushing_ = true;
  }
  // The callback has the stop already or takes it in its next block:
  // the restarted stream plays silence.
  auto* handle = static_cast<PaStream*>(stream_->handle);
  if (Pa_IsStreamStopped(handle) == 0) {
    Pa_AbortStream(handle);
    stream_->framesMade.store(0);
    if (Pa_StartStream(handle) != paNoError) awake_.store(false);
  }
  std::lock_guard<std::mutex> lock(mutex_);
  flushing_ = false;
}

bool SoundVoicePlayer::done() {
  const int64_t now = monotonicNs();
  if (finished_.load(std::memory_order_acquire))
    return now >= endDueNs_.load(std::memory_order_relaxed);
  return now >= giveUpNs_.load(std::memory_order_relaxed);
}

void SoundVoicePlayer::fill(Stream& stream, float* out, size_t frames, double secondsAhead) {
  const int64_t now = monotonicNs();
  const int64_t made =
      stream.framesMade.fetch_add(static_cast<int64_t>(frames), std::memory_order_relaxed);
  const double frameNs = 1e9 / stream.rate;
  // The next block is made one block later and due as far ahead again.
  outputDelayNs_.store(std::llround(secondsAhead * 1e9 + static_cast<double>(frames) * frameNs),
                       std::memory_order_relaxed);
  const int channels = stream.channels;
  std::fill(out, out + frames * channels, 0.0f);
  std::unique_lock<std::mutex> lock(mutex_, std::try_to_lock);
  if (!lock.owns_lock() || !playing_ || flushing_) return;
  const int64_t blockDueNs = now + std::llround(secondsAhead * 1e9);
  if (stopAsked_.exchange(false, std::memory_order_acq_rel)) {
    // What is in this block is silence: the message ends where it stands.
    playing_ = false;
    endDueNs_.store(blockDueNs, std::memory_order_relaxed);
    finished_.store(true, std::memory_order_release);
    return;
  }
  // A clip of another format waits for its stream (the player's thread
  // opens it).
  if (clip_->sampleRate != stream.rate || clip_->channels != stream.channels) return;
  // What a stream just started is given in its first blocks does not all
  // reach the output: the clip waits until the stream has settled.
  if (!started_ && made < settleFrames(stream.rate)) return;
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
