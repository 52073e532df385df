// Fakes of the voice messages' sound: a player whose clock and end of audio
// the test sets, recording what it was asked to play, and a recorder that
// hands back the bytes the test gives it.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/voice.h"

namespace testing_support {

class FakeVoicePlayer : public platform::VoicePlayer {
 public:
  struct Start {
    std::vector<std::string> pieces;
    int64_t atNs;
  };

  // A clip of the files' names, a sample per byte; failure, when set, is
  // the error every prepare gives.
  std::shared_ptr<const platform::VoiceClip> prepare(const std::vector<platform::VoiceFile>& files,
                                                     std::string& error) override {
    ++prepares;
    if (!failure.empty()) {
      error = failure;
      return nullptr;
    }
    auto clip = std::make_shared<platform::VoiceClip>();
    clip->sampleRate = 8000;
    clip->channels = 1;
    for (const platform::VoiceFile& file : files) {
      clip->pieces.push_back(file.name);
      clip->samples.insert(clip->samples.end(), file.bytes.size(), 0.5f);
    }
    return clip;
  }
  void start(std::shared_ptr<const platform::VoiceClip> clip, int64_t atNs) override {
    starts.push_back({clip->pieces, atNs});
    audioDone = false;
  }
  void stop() override {
    ++stops;
    audioDone = true;
  }
  bool done() override { return audioDone; }
  void keepAwake() override { ++keepAwakes; }
  int64_t nowNs() override { return now; }
  int64_t outputDelayNs() override { return delay; }

  int64_t now = 1'000'000'000;
  int64_t delay = 0;
  bool audioDone = true;
  std::string failure;
  int prepares = 0;
  int stops = 0;
  int keepAwakes = 0;
  std::vector<Start> starts;
};

class FakeVoiceRecorder : public platform::VoiceRecorder {
 public:
  bool start(std::string& error) override {
    if (!failure.empty()) {
      error = failure;
      return false;
    }
    recording = true;
    return true;
  }
  float takePeak() override { return peak; }
  double seconds() override { return taken; }
  std::string finish() override {
    recording = false;
    ++finishes;
    return wav;
  }

  std::string failure;
  float peak = 0;
  double taken = 0;
  std::string wav = "RIFF recorded";
  bool recording = false;
  int finishes = 0;
};

}  // namespace testing_support
