// The voice messages' sound: a player that sends recorded messages to the
// radio's audio input, and a recorder that takes one from a microphone.
// The real ones are PortAudio streams with the files read and written by
// libsndfile; the tests have fakes.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace platform {

// A message's file as it was read: its name and bytes.
struct VoiceFile {
  std::string name;
  std::string bytes;
};

// A message ready to play: its pieces' samples one after another, in the
// files' own rate and channels (the sound server resamples).
struct VoiceClip {
  std::vector<std::string> pieces;  // the files' names, in order
  int sampleRate = 0;
  int channels = 0;
  std::vector<float> samples;  // interleaved
  size_t frames() const { return channels > 0 ? samples.size() / channels : 0; }
};

class VoicePlayer {
 public:
  virtual ~VoicePlayer() = default;
  // Decodes the files into one clip and makes the device ready for its
  // format. On the main thread; null with a message naming the file (or the
  // device) in error when a file is not a sound file this plays, the pieces
  // differ in rate or channels, or the device cannot be opened.
  virtual std::shared_ptr<const VoiceClip> prepare(const std::vector<VoiceFile>& files,
                                                   std::string& error) = 0;
  // Plays a prepared clip, its first sample at the output at atNs
  // (monotonic nanoseconds; at once when that has passed), in place of
  // anything playing. Never blocks: safe on the tick thread.
  virtual void start(std::shared_ptr<const VoiceClip> clip, int64_t atNs) = 0;
  // Silence from the next block on. Never blocks.
  virtual void stop() = 0;
  // Whether the clip last started has been heard to its end (or stopped):
  // its last sample is out of the device.
  virtual bool done() = 0;
  // A message is wanted soon (a CQ loop between its calls): the device's
  // idle time counts from now, and one asleep is started. Never blocks.
  virtual void keepAwake() = 0;
  // The monotonic clock the times are on, in nanoseconds.
  virtual int64_t nowNs() = 0;
  // How far ahead of the output the samples are made: a clip started now
  // sounds no earlier than this.
  virtual int64_t outputDelayNs() = 0;
};

class VoiceRecorder {
 public:
  static constexpr double kLimitSeconds = 30;
  virtual ~VoiceRecorder() = default;
  // Starts taking samples; false with the reason in error when the input
  // cannot be opened.
  virtual bool start(std::string& error) = 0;
  // The loudest sample since the last call, 0..1.
  virtual float takePeak() = 0;
  // Seconds taken so far; taking stops by itself at the limit.
  virtual double seconds() = 0;
  // Stops taking; the recording as the bytes of a WAV file (16 bit), empty
  // when nothing was taken.
  virtual std::string finish() = 0;
};

}  // namespace platform
