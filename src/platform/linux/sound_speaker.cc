#include "platform/linux/sound_speaker.h"

#include <fcntl.h>
#include <portaudio.h>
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

void ToneGenerator::generate(float* out, size_t frames, bool keyDown, int hz) {
  double step = 2 * std::numbers::pi * std::max(hz, 0) / sampleRate_;
  for (size_t i = 0; i < frames; ++i) {
    if (keyDown && hz > 0 && edge_ < edgeSamples_) ++edge_;
    if ((!keyDown || hz <= 0) && edge_ > 0) --edge_;
    if (edge_ == 0) {
      phase_ = 0;  // each tone starts at a zero crossing
      out[i] = 0;
      continue;
    }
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
  if (fd < 0) return;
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
  bool begunHere;
  {
    std::lock_guard<std::mutex> lock(openerMutex_);
    begunHere = !openingBegun_.exchange(true);
  }
  if (begunHere) openDevice();
  finishOpening();
}

void SoundSpeaker::startOpener() {
  // The flag and the opener change together, so a wait that sees the
  // opening begun also finds the opener to join.
  std::lock_guard<std::mutex> lock(openerMutex_);
  if (!openingBegun_.exchange(true)) opener_ = std::thread([this] { openDevice(); });
}

void SoundSpeaker::finishOpening() {
  std::lock_guard<std::mutex> lock(openerMutex_);
  if (opener_.joinable()) opener_.join();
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
  finishOpening();
  std::lock_guard<std::mutex> portAudio(portAudioMutex());
  if (stream_) {
    Pa_StopStream(static_cast<PaStream*>(stream_));
    Pa_CloseStream(static_cast<PaStream*>(stream_));
  }
  if (initialised_) Pa_Terminate();
}

void SoundSpeaker::toneOn(int hz) {
  hz_.store(hz, std::memory_order_relaxed);
  keyDown_.store(true, std::memory_order_release);
  // The first tone opens the device, away from the tick thread; every
  // later one only reads the flag.
  if (!silent_ && hz > 0 && !openingBegun_.load(std::memory_order_acquire)) startOpener();
}

void SoundSpeaker::toneOff() {
  keyDown_.store(false, std::memory_order_release);
}

void SoundSpeaker::fill(float* out, size_t frames, double secondsAhead) {
  bool down = keyDown_.load(std::memory_order_acquire);
  bool wasSilent = generator_.silent();
  generator_.generate(out, frames, down, hz_.load(std::memory_order_relaxed));
  blockFrames_.store(frames, std::memory_order_relaxed);
  if (wasSilent && !generator_.silent()) {
    int64_t now = std::chrono::duration_cast<std::chrono::nanoseconds>(
                      std::chrono::steady_clock::now().time_since_epoch())
                      .count();
    soundDueNs_.store(now + std::llround(secondsAhead * 1e9), std::memory_order_relaxed);
    soundMadeNs_.store(now, std::memory_order_release);
  }
}

}  // namespace platform
