// The voice messages' player on a PortAudio output stream: a clip is
// decoded on the main thread and the stream opened for its rate and
// channels there; start and stop only hand the callback what to do, so they
// never block the tick thread. The stream stays open for the next message.
// It is opened with room for 40 ms, so that speech does not run dry on a
// busy machine; a stop throws away what the sound server holds (from a
// thread of the player's own), so a message ends within a block or two.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <semaphore>
#include <string>
#include <thread>

#include "platform/voice.h"

namespace platform {

class SoundVoicePlayer : public VoicePlayer {
 public:
  // The device whose name holds wanted (any case); the default output
  // without; "none": no device, every message a status line.
  explicit SoundVoicePlayer(std::optional<std::string> wanted);
  ~SoundVoicePlayer() override;
  SoundVoicePlayer(const SoundVoicePlayer&) = delete;
  SoundVoicePlayer& operator=(const SoundVoicePlayer&) = delete;

  std::shared_ptr<const VoiceClip> prepare(const std::vector<VoiceFile>& files,
                                           std::string& error) override;
  void start(std::shared_ptr<const VoiceClip> clip, int64_t atNs) override;
  void stop() override;
  bool done() override;
  int64_t nowNs() override;
  int64_t outputDelayNs() override { return outputDelayNs_.load(std::memory_order_relaxed); }

  // The audio callback's work: the next block, due at the output
  // secondsAhead after it is made (as the sound system estimates it).
  void fill(float* out, size_t frames, double secondsAhead);
  void countUnderflow() { underflows_.fetch_add(1, std::memory_order_relaxed); }

  // When the first and the last sample of the clip last started were due
  // at the output (monotonic nanoseconds, 0 before), as the sound system
  // estimates it: what the benchmark and the tests set the PTT line against.
  int64_t firstSampleDueNs() const { return firstDueNs_.load(std::memory_order_acquire); }
  int64_t lastSampleDueNs() const { return lastDueNs_.load(std::memory_order_acquire); }
  // Blocks the sound system said came too late (a gap in the audio).
  int underflows() const { return underflows_.load(std::memory_order_relaxed); }

 private:
  bool openStream(int rate, int channels, std::string& error);
  void closeStream();
  // The flusher thread: each stop restarts the stream, which drops the
  // samples the sound server has not played yet.
  void flushOnStop();

  std::optional<std::string> wanted_;
  bool initialised_ = false;
  std::string deviceError_;  // a device that failed is not tried again
  void* stream_ = nullptr;
  int streamRate_ = 0, streamChannels_ = 0;

  // What the callback plays; it only tries the lock, and plays silence
  // for a block in which it did not get it.
  std::mutex mutex_;
  std::shared_ptr<const VoiceClip> clip_;
  int64_t startAtNs_ = 0;
  size_t position_ = 0;   // frames of the clip played
  bool started_ = false;  // its first sample is out
  bool playing_ = false;

  std::atomic<bool> stopAsked_{false};
  std::atomic<bool> finished_{true};
  std::atomic<int64_t> endDueNs_{0};
  // A stream that stops calling back (the sound server gone) must not hold
  // PTT: the clip counts as done this long after it should have ended.
  std::atomic<int64_t> giveUpNs_{0};
  std::atomic<int64_t> firstDueNs_{0};
  std::atomic<int64_t> lastDueNs_{0};
  std::atomic<int> underflows_{0};
  std::atomic<int64_t> outputDelayNs_{0};
  std::atomic<int64_t> framesMade_{0};  // by the callback since the stream opened

  std::binary_semaphore flushAsked_{0};
  std::atomic<bool> ending_{false};
  std::thread flusher_;
};

}  // namespace platform
