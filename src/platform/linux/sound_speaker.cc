/*
 * Plays a keyed sine through PortAudio, with the work split over three kinds of thread. Callers
 * store pitch and key state in atomics; the audio callback reads them in fill() and makes the
 * samples; a control thread opens the device, stops the stream when idle and restarts it on
 * request. Where both are held, openerMutex_ is taken before controlMutex_. PortAudio calls that
 * open, start, stop or close the stream run under the shared portAudioMutex().
 */
#include "platform/linux/sound_speaker.h"

#include <fcntl.h>
#include <portaudio.h>
#include <pthread.h>
#include <sched.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <filesystem>
#include <numbers>

#include "platform/linux/sound_devices.h"

namespace platform {

namespace {

int playTone(const void*, void* output, unsigned long frames, const PaStreamCallbackTimeInfo* time,
             PaStreamCallbackFlags, void* speaker) {
  // Without a time stamp, or with one not ahead of the current time, the block counts as due now.
  double ahead = time && time->outputBufferDacTime > time->currentTime
                     ? time->outputBufferDacTime - time->currentTime
                     : 0;
  static_cast<SoundSpeaker*>(speaker)->fill(static_cast<float*>(output), frames, ahead);
  return paContinue;
}

}  // namespace

ToneGenerator::ToneGenerator(double sampleRate)
    : sampleRate_(sampleRate),
      edgeSamples_(std::max(1, static_cast<int>(std::lround(sampleRate * kEdgeSeconds)))) {}

// edge_ moves one step per sample between 0 and edgeSamples_, 192 at 48 kHz, so a key change in
// the middle of an edge turns back from the level reached, without a jump. The phase runs on when
// the pitch changes during a tone.
void ToneGenerator::generate(float* out, size_t frames, bool keyDown, int hz) {
  // A pitch of 0 or less gives a zero step: the sine stands still while the falling edge fades it
  // out.
  double step = 2 * std::numbers::pi * std::max(hz, 0) / sampleRate_;
  for (size_t i = 0; i < frames; ++i) {
    if (keyDown && hz > 0 && edge_ < edgeSamples_) ++edge_;
    if ((!keyDown || hz <= 0) && edge_ > 0) --edge_;
    if (edge_ == 0) {
      phase_ = 0;  // each tone starts at a zero crossing
      out[i] = 0;
      continue;
    }
    // Half a cosine from 0 to 1: at edge_ 96 of 192 the gain is 0.5, at 192 it is 1.
    double gain = 0.5 - 0.5 * std::cos(std::numbers::pi * edge_ / edgeSamples_);
    out[i] = static_cast<float>(kAmplitude * gain * std::sin(phase_));
    phase_ = std::fmod(phase_ + step, 2 * std::numbers::pi);
  }
}

StderrLog::StderrLog(const Config& config) {
  std::string path = config.get("sound.stderr-log").value_or(stateDirectory() + "/stderr.log");
  int fd = -1;
  if (path != "none") {
    std::error_code ec;
    std::filesystem::create_directories(std::filesystem::path(path).parent_path(), ec);
    fd = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
  }
  if (fd < 0) fd = open("/dev/null", O_WRONLY | O_CLOEXEC);
  // With savedStderr_ still -1, stderr stays as it was and release() does nothing.
  if (fd < 0) return;
  // Text buffered so far still goes to the old stderr; release() flushes likewise, so the log
  // keeps its own.
  fflush(stderr);
  savedStderr_ = dup(STDERR_FILENO);
  dup2(fd, STDERR_FILENO);
  close(fd);
}

void StderrLog::release() {
  if (savedStderr_ < 0) return;
  fflush(stderr);
  dup2(savedStderr_, STDERR_FILENO);
  close(savedStderr_);
  savedStderr_ = -1;
}

SoundSpeaker::SoundSpeaker(const Config& config) : wanted_(config.get("sound.device")) {
  if (wanted_ == "none") {
    silent_ = true;
    description_ = "none (sound.device = none)";
  } else {
    description_ = "none (not opened yet)";
  }
}

void SoundSpeaker::open() {
  if (silent_) return;
  startControl();
  finishOpening();
}

void SoundSpeaker::startControl() {
  // The flag and the thread change together, so a wait that sees the
  // opening begun also finds the thread.
  std::lock_guard<std::mutex> lock(openerMutex_);
  if (!openingBegun_.exchange(true)) {
    // Opening also starts the stream, so prepares made meanwhile need only stamp their time.
    playWanted_ = true;
    control_ = std::thread([this] { control(); });
  }
}

void SoundSpeaker::finishOpening() {
  std::lock_guard<std::mutex> opener(openerMutex_);
  if (!control_.joinable()) return;
  std::unique_lock<std::mutex> lock(controlMutex_);
  controlSignal_.wait(lock, [this] { return opened_; });
}

void SoundSpeaker::control() {
  // The sound system's threads are made from this one and inherit its
  // scheduling: normal, whatever the thread that asked for the first tone.
  sched_param normal{};
  pthread_setschedparam(pthread_self(), SCHED_OTHER, &normal);
  pthread_setname_np(pthread_self(), "kalmo-sound");
  threadId_ = gettid();
  openDevice();
  std::unique_lock<std::mutex> lock(controlMutex_);
  // Set after a failed opening too, or finishOpening() would wait forever.
  opened_ = true;
  controlSignal_.notify_all();
  if (stream_ == nullptr) return;
  auto* stream = static_cast<PaStream*>(stream_);
  streaming_ = true;
  while (!stopping_) {
    const int64_t lastSound = lastSoundNs_.load();
    const auto idleEnd = soundIdleEnd(lastSound);
    // Prepares during this wait do not signal; they only move lastSoundNs_. With a last sound at
    // 10 s the thread wakes at 13 s, and if a prepare came at 12 s it waits on until 15 s. A held
    // key is looked at again every kIdleStop.
    if (keyDown_.load() || std::chrono::steady_clock::now() < idleEnd) {
      controlSignal_.wait_until(
          lock, keyDown_.load() ? std::chrono::steady_clock::now() + kIdleStop : idleEnd,
          [this] { return stopping_; });
      continue;
    }
    // Idle long enough: the stream sleeps until a prepare or a tone.
    restart_ = false;
    playWanted_ = false;
    // A prepare that came meanwhile either sees the flag down (and asks for
    // a restart) or is seen here.
    if (lastSoundNs_.load() != lastSound) {
      playWanted_ = true;
      continue;
    }
    // The lock is given up around the PortAudio calls so that a prepare on the tick thread never
    // waits for the device. A request made during the stop stays in restart_ and ends the wait
    // below at once.
    lock.unlock();
    {
      std::lock_guard<std::mutex> portAudio(portAudioMutex());
      Pa_StopStream(stream);
    }
    streaming_ = false;
    lock.lock();
    controlSignal_.wait(lock, [this] { return restart_ || stopping_; });
    if (stopping_) break;
    lock.unlock();
    bool started;
    {
      std::lock_guard<std::mutex> portAudio(portAudioMutex());
      started = Pa_StartStream(stream) == paNoError;
    }
    streaming_ = started;
    lock.lock();
    if (!started) break;  // silent from now on
  }
}

void SoundSpeaker::openDevice() {
  std::lock_guard<std::mutex> portAudio(portAudioMutex());
  if (Pa_Initialize() != paNoError) {
    description_ = "none (the sound system did not start)";
    return;
  }
  initialised_ = true;
  PaDeviceIndex device = findSoundDevice(wanted_, SoundDirection::kOutput);
  const PaDeviceInfo* info = device == paNoDevice ? nullptr : Pa_GetDeviceInfo(device);
  if (info == nullptr) {
    description_ = wanted_ ? "none (no device \"" + *wanted_ + "\")" : "none (no output device)";
    return;
  }
  PaStreamParameters output{};
  output.device = device;
  output.channelCount = 1;
  output.sampleFormat = paFloat32;
  output.suggestedLatency = info->defaultLowOutputLatency;
  double rate = info->defaultSampleRate > 0 ? info->defaultSampleRate : 48000;
  // Set before the stream exists, because the callback uses the generator as soon as the stream
  // starts and from then on has it to itself.
  generator_ = ToneGenerator(rate);
  PaStream* stream = nullptr;
  PaError err = Pa_OpenStream(&stream, nullptr, &output, rate, paFramesPerBufferUnspecified,
                              paNoFlag, playTone, this);
  if (err == paNoError) err = Pa_StartStream(stream);
  if (err != paNoError) {
    if (stream) Pa_CloseStream(stream);
    description_ = std::string("none (") + info->name + ": " + Pa_GetErrorText(err) + ")";
    return;
  }
  stream_ = stream;
  description_ = info->name;
  const PaStreamInfo* opened = Pa_GetStreamInfo(stream);
  outputLatencySeconds_ = opened ? opened->outputLatency : 0;
  sampleRate_ = opened ? opened->sampleRate : rate;
}

SoundSpeaker::~SoundSpeaker() {
  {
    std::lock_guard<std::mutex> lock(controlMutex_);
    // Comes before the join: the control thread leaves its loop only on this flag or a failed
    // restart. That thread never takes openerMutex_, so joining under it cannot deadlock.
    stopping_ = true;
  }
  controlSignal_.notify_all();
  {
    std::lock_guard<std::mutex> lock(openerMutex_);
    if (control_.joinable()) control_.join();
  }
  std::lock_guard<std::mutex> portAudio(portAudioMutex());
  if (stream_) {
    if (streaming_) Pa_StopStream(static_cast<PaStream*>(stream_));
    Pa_CloseStream(static_cast<PaStream*>(stream_));
  }
  if (initialised_) Pa_Terminate();
}

void SoundSpeaker::prepare() {
  if (silent_) return;
  // The stamp comes before the look at playWanted_, while control() clears the flag before it
  // reads the stamp again; in the other order a prepare could be missed as the stream falls
  // asleep.
  lastSoundNs_.store(std::chrono::duration_cast<std::chrono::nanoseconds>(
                         std::chrono::steady_clock::now().time_since_epoch())
                         .count());
  if (playWanted_.load()) return;
  if (!openingBegun_.load(std::memory_order_acquire)) {
    startControl();
    return;
  }
  // Of several callers at once, only the one that turns the flag on asks for the restart.
  if (playWanted_.exchange(true)) return;
  {
    std::lock_guard<std::mutex> lock(controlMutex_);
    restart_ = true;
  }
  controlSignal_.notify_all();
}

void SoundSpeaker::toneOn(int hz) {
  // The pitch is stored before the key's release store, so a callback that sees the key down also
  // sees this pitch.
  hz_.store(hz, std::memory_order_relaxed);
  keyDown_.store(true, std::memory_order_release);
  if (hz > 0) prepare();
}

void SoundSpeaker::toneOff() {
  keyDown_.store(false, std::memory_order_release);
  // A stream asleep is not woken just to end a tone.
  if (playWanted_.load()) prepare();  // the idle time counts from here
}

void SoundSpeaker::fill(float* out, size_t frames, double secondsAhead) {
  bool down = keyDown_.load(std::memory_order_acquire);
  bool wasSilent = generator_.silent();
  generator_.generate(out, frames, down, hz_.load(std::memory_order_relaxed));
  blockFrames_.store(frames, std::memory_order_relaxed);
  // The tone began in this block. The key state is read once per block, so the edge rises from the
  // first sample and the block's due time is the tone's: 0.02 s ahead adds 20,000,000 ns.
  if (wasSilent && !generator_.silent()) {
    int64_t now = std::chrono::duration_cast<std::chrono::nanoseconds>(
                      std::chrono::steady_clock::now().time_since_epoch())
                      .count();
    soundDueNs_.store(now + std::llround(secondsAhead * 1e9), std::memory_order_relaxed);
    // Stored last, with release: a reader that loads soundMadeNs_ first then finds the due time
    // that belongs to it.
    soundMadeNs_.store(now, std::memory_order_release);
  }
}

}  // namespace platform
