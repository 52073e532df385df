// The PC speaker on the sound card: a sine at the requested pitch with
// raised-cosine edges of about 4 ms, so keying makes no clicks. The samples
// are made in the audio callback from the key state and pitch, which toneOn
// and toneOff only store (the first tone after the stream slept takes a
// short lock to wake the speaker's thread, which holds it across no call of
// the sound system): they never wait for the device and are safe on the tick
// thread.
// Without a usable sound device the speaker is silent.
#pragma once

#include <sys/types.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <mutex>
#include <optional>
#include <string>
#include <thread>

#include "platform/config.h"
#include "platform/linux/sound_idle.h"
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
  // Whether the last sample made was silence (the falling edge is over).
  bool silent() const { return edge_ == 0; }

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
  // A stream that made no tone for this long is stopped.
  static constexpr std::chrono::milliseconds kIdleStop = kSoundIdleStop;

  // The speaker on the device of sound.device (a part of its name; the
  // default output when unset; "none" for silence). The device is opened
  // when a tone is first prepared or asked for, on the speaker's own thread
  // at normal priority (the tick thread's real time is not for the sound
  // system's threads, which inherit it), so neither the start-up nor the
  // tick thread waits for it (opening takes some milliseconds). That thread
  // stops the stream after kIdleStop without a tone and starts it again at
  // the next prepare or tone. A device that fails leaves it silent.
  explicit SoundSpeaker(const Config& config);
  ~SoundSpeaker() override;
  SoundSpeaker(const SoundSpeaker&) = delete;
  SoundSpeaker& operator=(const SoundSpeaker&) = delete;

  void toneOn(int hz) override;
  void toneOff() override;
  void prepare() override;

  // Opens the device now and waits until it plays (or has failed).
  void open();
  // Waits for an opening that has begun, so that the sound libraries are
  // done before stderr is given back.
  void finishOpening();

  // The device playing, or why there is none; only after open() or
  // finishOpening().
  const std::string& description() const { return description_; }
  // Whether the stream runs now (false while it sleeps or without one).
  bool streaming() const { return streaming_.load(std::memory_order_acquire); }
  // The speaker's own thread's id in the kernel; 0 before it runs.
  pid_t threadId() const { return threadId_.load(); }

  // The audio callback's work: the next block of samples, due at the output
  // secondsAhead after it is made (as the sound system estimates it).
  void fill(float* out, size_t frames, double secondsAhead = 0);

  // What the sidetone's latency is measured with. The times are
  // CLOCK_MONOTONIC (steady_clock) nanoseconds of the block in which the
  // tone last began to sound after silence, 0 before the first tone: when
  // the callback made it, and when its first sample is due at the output.
  // The output latency is the stream's as the sound system reports it (0
  // without a stream); the block size the frames of the last callback.
  int64_t soundMadeNs() const { return soundMadeNs_.load(std::memory_order_acquire); }
  int64_t soundDueNs() const { return soundDueNs_.load(std::memory_order_relaxed); }
  double outputLatencySeconds() const { return outputLatencySeconds_; }
  double sampleRate() const { return sampleRate_; }
  size_t blockFrames() const { return blockFrames_.load(std::memory_order_relaxed); }

 private:
  std::atomic<bool> keyDown_{false};
  std::atomic<int> hz_{0};
  std::atomic<int64_t> soundMadeNs_{0};
  std::atomic<int64_t> soundDueNs_{0};
  std::atomic<size_t> blockFrames_{0};
  double outputLatencySeconds_ = 0;
  double sampleRate_ = 0;
  ToneGenerator generator_{48000};
  void* stream_ = nullptr;
  bool initialised_ = false;
  std::string description_;
  std::optional<std::string> wanted_;  // the device's name; none: the default
  bool silent_ = false;                // sound.device = none
  std::atomic<bool> openingBegun_{false};
  std::atomic<bool> streaming_{false};
  // Set when the stream runs or has been asked to: a prepare then only
  // stamps its time.
  std::atomic<bool> playWanted_{false};
  std::atomic<int64_t> lastSoundNs_{0};  // the last prepare, tone or tone's end
  std::atomic<pid_t> threadId_{0};
  std::mutex openerMutex_;  // the first tone starts the thread, a wait joins it
  std::thread control_;
  std::mutex controlMutex_;
  std::condition_variable controlSignal_;
  bool opened_ = false;    // guarded by controlMutex_: the first opening is over
  bool restart_ = false;   // guarded by controlMutex_: a prepare while asleep
  bool stopping_ = false;  // guarded by controlMutex_
  void openDevice();
  // The first tone's opening of the device, on the speaker's thread.
  void startControl();
  // The speaker's thread: opens the device, then stops the stream when it
  // has been idle and starts it when asked.
  void control();
};

}  // namespace platform
