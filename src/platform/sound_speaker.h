// The PC speaker on the sound card: a sine at the requested pitch with
// raised-cosine edges of about 4 ms, so keying makes no clicks. The samples
// are made in the audio callback from the key state and pitch, which toneOn
// and toneOff only store: they never block and are safe on the tick thread.
// Without a usable sound device the speaker is silent.
#pragma once

#include <atomic>
#include <cstddef>
#include <string>

#include "platform/config.h"
#include "platform/speaker.h"

namespace platform {

// The samples of the tone, block by block: pure, so it is tested without a
// sound device.
class ToneGenerator {
 public:
  static constexpr double kEdgeSeconds = 0.004;
  static constexpr float kAmplitude = 0.3f;

  explicit ToneGenerator(double sampleRate);
  // Fills frames mono samples for the key state and pitch of this block.
  void generate(float* out, size_t frames, bool keyDown, int hz);

 private:
  double sampleRate_;
  int edgeSamples_;
  int edge_ = 0;  // 0 silent .. edgeSamples_ full level
  double phase_ = 0;
};

// Sends the process's stderr to a log file of this run (or nowhere) while it lives, so
// that the sound libraries' diagnostics and any other stray message never
// land on the screen. release() puts stderr back early, for the fatal
// report that follows.
class StderrLog {
 public:
  explicit StderrLog(const Config& config);
  ~StderrLog() { release(); }
  StderrLog(const StderrLog&) = delete;
  StderrLog& operator=(const StderrLog&) = delete;
  void release();

 private:
  int savedStderr_ = -1;
};

class SoundSpeaker : public Speaker {
 public:
  // Opens the device of sound.device (a part of its name; the default output
  // when unset; "none" for silence). A device that fails leaves it silent.
  explicit SoundSpeaker(const Config& config);
  ~SoundSpeaker() override;
  SoundSpeaker(const SoundSpeaker&) = delete;
  SoundSpeaker& operator=(const SoundSpeaker&) = delete;

  void toneOn(int hz) override;
  void toneOff() override;

  // The device playing, or why there is none.
  const std::string& description() const { return description_; }

  // The audio callback's work: the next block of samples.
  void fill(float* out, size_t frames);

 private:
  std::atomic<bool> keyDown_{false};
  std::atomic<int> hz_{0};
  ToneGenerator generator_{48000};
  void* stream_ = nullptr;
  bool initialised_ = false;
  std::string description_;
};

}  // namespace platform
