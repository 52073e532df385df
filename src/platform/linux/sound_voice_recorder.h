// The voice recorder on a PortAudio input stream: mono at the device's own
// rate, into room made for the whole limit before the stream starts, so the
// callback never allocates; the recording is encoded as a 16-bit WAV file.
#pragma once

#include <atomic>
#include <optional>
#include <string>
#include <vector>

#include "platform/voice.h"

namespace platform {

class SoundVoiceRecorder : public VoiceRecorder {
 public:
  // The input device whose name holds wanted (any case); the default input
  // without; "none": no input.
  explicit SoundVoiceRecorder(std::optional<std::string> wanted);
  ~SoundVoiceRecorder() override;
  SoundVoiceRecorder(const SoundVoiceRecorder&) = delete;
  SoundVoiceRecorder& operator=(const SoundVoiceRecorder&) = delete;

  bool start(std::string& error) override;
  float takePeak() override;
  double seconds() override;
  std::string finish() override;

  // The audio callback's work.
  void take(const float* in, size_t frames);

 private:
  void closeStream();

  std::optional<std::string> wanted_;
  bool initialised_ = false;
  void* stream_ = nullptr;
  int rate_ = 0;
  std::vector<float> samples_;  // sized for the limit
  std::atomic<size_t> taken_{0};
  std::atomic<float> peak_{0};
};

}  // namespace platform
