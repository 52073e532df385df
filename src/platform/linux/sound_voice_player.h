// The voice messages' player on a PortAudio output stream: a clip is
// decoded on the main thread and the stream opened for its rate and
// channels there; start and stop only hand the callback what to do, so they
// never block the tick thread. The stream stays open for the next message
// and sleeps as the sidetone's does once it has played nothing for a while
// (the player's own thread stops it); a message or a wish to keep it awake
// starts it again.
// It is opened with room for 40 ms, so that speech does not run dry on a
// busy machine; a stop throws away what the sound server holds (from the
// player's thread), so a message ends within a block or two.
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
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
  void keepAwake() override;
  int64_t nowNs() override;
  int64_t outputDelayNs() override { return outputDelayNs_.load(std::memory_order_relaxed); }

  // An open stream and the format its callback plays: the callback is
  // handed its own stream, so a stream opened anew for another format never
  // changes what a running callback reads.
  struct Stream {
    SoundVoicePlayer& player;
    const int rate;
    const int channels;
    void* handle = nullptr;
    // Frames made by the callback since the stream last started: a stream
    // just started loses what it is given in its first blocks.
    std::atomic<int64_t> framesMade{0};
  };
  // The audio callback's work: the next block of its stream, due at the
  // output secondsAhead after it is made (as the sound system estimates it).
  void fill(Stream& stream, float* out, size_t frames, double secondsAhead);
  void countUnderflow() { underflows_.fetch_add(1, std::memory_order_relaxed); }

  // When the first and the last sample of the clip last started were due
  // at the output (monotonic nanoseconds, 0 before), as the sound system
  // estimates it: what the benchmark and the tests set the PTT line against.
  int64_t firstSampleDueNs() const { return firstDueNs_.load(std::memory_order_acquire); }
  int64_t lastSampleDueNs() const { return lastDueNs_.load(std::memory_order_acquire); }
  // Blocks the sound system said came too late (a gap in the audio).
  int underflows() const { return underflows_.load(std::memory_order_relaxed); }
  // Whether the stream runs (or has been asked to): false without one and
  // while it sleeps.
  bool streaming() const { return awake_.load(); }

 private:
  // The stream functions are called with portAudioMutex() held, as is
  // what they change (stream_, deviceError_, initialised_).
  // A running stream for clips of this rate and channels: the stream
  // awake, or one opened anew.
  bool streamFor(int rate, int channels, std::string& error);
  bool openStream(int rate, int channels, std::string& error);
  void closeStream();
  // Starts a stream that sleeps; false when the device fails.
  bool wakeStream();
  // Returns once the stream has run long enough to sound a clip whole.
  void waitUntilSettled();
  // Throws away what the sound server holds, unless a message started
  // since the stop.
  void flush();
  // Starts the stream, or opens one for the clip playing.
  void wakeForClip();
  // Stops the stream when it is still idle.
  void sleepIfIdle();
  // The player's thread: flushes after a stop, wakes the stream for a start
  // and puts it to sleep when idle.
  void control();
  void askControl(bool& what);
  // The clip is over without its end heard: no stream plays it.
  void endClip();
  bool idle() const;

  std::optional<std::string> wanted_;
  bool initialised_ = false;
  std::string deviceError_;  // a device that failed is not tried again
  std::unique_ptr<Stream> stream_;
  // The rate and channels of the stream, as formatOf() makes them (0
  // without one): what a start looks at without the stream's lock.
  std::atomic<int64_t> streamFormat_{0};

  // What the callback plays; it only tries the lock, and plays silence
  // for a block in which it did not get it.
  std::mutex mutex_;
  std::shared_ptr<const VoiceClip> clip_;
  int64_t startAtNs_ = 0;
  size_t position_ = 0;   // frames of the clip played
  bool started_ = false;  // its first sample is out
  bool playing_ = false;
  bool flushing_ = false;  // the stream is being restarted: nothing advances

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
  // The last prepare, start or wish to stay awake; the idle time counts
  // from it or from the end of the clip, whichever is later.
  std::atomic<int64_t> lastUseNs_{0};
  // Set while the stream runs or has been asked to: a start then needs no
  // wake. The thread lowers it before its last look at lastUseNs_, a start
  // stamps lastUseNs_ before it looks here, so one of them sees the other.
  std::atomic<bool> awake_{false};

  std::mutex controlMutex_;  // held across no call of the sound system
  std::condition_variable controlSignal_;
  bool flushWanted_ = false;  // guarded by controlMutex_
  bool wakeWanted_ = false;   // guarded by controlMutex_
  bool ending_ = false;       // guarded by controlMutex_
  std::thread control_;
};

}  // namespace platform
