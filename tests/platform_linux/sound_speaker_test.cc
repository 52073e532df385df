#include "platform/linux/sound_speaker.h"

#include <gtest/gtest.h>
#include <portaudio.h>

#include <chrono>
#include <cmath>
#include <vector>

#include "platform/config.h"

namespace {

using platform::ToneGenerator;

constexpr double kRate = 48000;
constexpr size_t kEdge = 192;  // 4 ms at 48 kHz

std::vector<float> run(ToneGenerator& g, size_t frames, bool down, int hz) {
  std::vector<float> out(frames, 99.0f);
  g.generate(out.data(), frames, down, hz);
  return out;
}

float peak(const std::vector<float>& s, size_t from, size_t to) {
  float p = 0;
  for (size_t i = from; i < to; ++i) p = std::max(p, std::abs(s[i]));
  return p;
}

TEST(ToneGenerator, SilentUntilTheKeyGoesDown) {
  ToneGenerator g(kRate);
  auto s = run(g, 1000, false, 600);
  EXPECT_EQ(peak(s, 0, s.size()), 0.0f);
}

TEST(ToneGenerator, RisesAndFallsOverRaisedCosineEdges) {
  ToneGenerator g(kRate);
  auto on = run(g, 4800, true, 600);
  // The first samples are far below full level, the level grows smoothly,
  // and after the edge the tone is at full amplitude.
  EXPECT_LT(peak(on, 0, 20), 0.01f);
  EXPECT_LT(peak(on, 0, kEdge / 2), ToneGenerator::kAmplitude * 0.55f);
  EXPECT_NEAR(peak(on, kEdge, 4800), ToneGenerator::kAmplitude, 0.001f);
  for (size_t i = 1; i < on.size(); ++i) ASSERT_LT(std::abs(on[i] - on[i - 1]), 0.05f) << i;

  auto off = run(g, 4800, false, 600);
  EXPECT_GT(peak(off, 0, kEdge / 4), ToneGenerator::kAmplitude * 0.5f);
  EXPECT_EQ(peak(off, kEdge, 4800), 0.0f);         // silence after the falling edge
  EXPECT_LT(std::abs(off[0] - on.back()), 0.05f);  // no step where the key opened
}

TEST(ToneGenerator, PlaysTheRequestedPitch) {
  for (int hz : {400, 600, 1000}) {
    ToneGenerator g(kRate);
    auto s = run(g, 48000, true, hz);  // one second
    int crossings = 0;
    for (size_t i = kEdge + 1; i < s.size(); ++i)
      if ((s[i - 1] < 0) != (s[i] < 0)) ++crossings;
    // Counted after the rising edge: one second less 4 ms.
    EXPECT_NEAR(crossings / 2.0, hz * (1 - 0.004), 1) << hz;
  }
}

TEST(ToneGenerator, APitchOfZeroIsSilence) {
  ToneGenerator g(kRate);
  auto s = run(g, 2000, true, 0);
  EXPECT_EQ(peak(s, 0, s.size()), 0.0f);
}

// The speaker without a device, its callback's work done by hand.
class SoundStart : public ::testing::Test {
 protected:
  SoundStart() : speaker_(silentConfig()) {}
  static platform::Config silentConfig() {
    platform::Config config;
    config.set("sound.device", "none");
    return config;
  }
  void block(size_t frames = 256, double secondsAhead = 0) {
    std::vector<float> out(frames);
    speaker_.fill(out.data(), frames, secondsAhead);
  }
  static int64_t nowNs() {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
  }
  platform::SoundSpeaker speaker_;
};

TEST_F(SoundStart, StampsTheBlockInWhichTheToneBegins) {
  block();
  EXPECT_EQ(speaker_.soundMadeNs(), 0);  // silence is not a start
  int64_t before = nowNs();
  speaker_.toneOn(600);
  block(128, 0.010);
  int64_t made = speaker_.soundMadeNs();
  EXPECT_GE(made, before);
  EXPECT_LE(made, nowNs());
  EXPECT_EQ(speaker_.soundDueNs(), made + 10'000'000);
  EXPECT_EQ(speaker_.blockFrames(), 128u);

  block();  // still sounding: the same start
  speaker_.toneOn(600);
  block();
  EXPECT_EQ(speaker_.soundMadeNs(), made);
}

TEST_F(SoundStart, ANewStartOnlyAfterTheFallingEdgeHasEnded) {
  speaker_.toneOn(600);
  block();
  int64_t first = speaker_.soundMadeNs();
  speaker_.toneOff();
  block(64);  // the edge of 192 samples is still falling
  speaker_.toneOn(600);
  block();
  EXPECT_EQ(speaker_.soundMadeNs(), first);

  speaker_.toneOff();
  block(256);  // silent now
  int64_t before = nowNs();
  speaker_.toneOn(600);
  block();
  EXPECT_GE(speaker_.soundMadeNs(), before);
}

TEST_F(SoundStart, APitchOfZeroNeverStarts) {
  speaker_.toneOn(0);
  block();
  EXPECT_EQ(speaker_.soundMadeNs(), 0);
  EXPECT_EQ(speaker_.outputLatencySeconds(), 0);  // no stream without a device
}

}  // namespace

namespace {

// The device is opened by the first tone, not before: the start-up never
// waits for it. A device name that matches nothing shows the opening's end.
TEST(SoundSpeakerDevice, OpensOnTheFirstToneOnly) {
  platform::Config config;
  config.set("sound.stderr-log", "none");
  config.set("sound.device", "no device is called this");
  platform::StderrLog quiet(config);
  platform::SoundSpeaker speaker(config);
  speaker.toneOff();
  speaker.toneOn(0);  // no pitch: no tone
  speaker.finishOpening();
  EXPECT_EQ(speaker.description(), "none (not opened yet)");
  EXPECT_EQ(Pa_GetDeviceCount(), paNotInitialized);  // the sound system is not even started
#if defined(__SANITIZE_ADDRESS__)
  // The sound system's plug-ins are unloaded before the leak checker looks
  // at what they kept; the opening is tested without it.
  GTEST_SKIP() << "opening the sound system under the leak checker";
#endif
  speaker.toneOn(600);
  speaker.finishOpening();
  EXPECT_NE(speaker.description().find("none ("), std::string::npos);
  EXPECT_NE(speaker.description(), "none (not opened yet)");
  speaker.toneOff();
}

TEST(SoundSpeakerDevice, NoneIsNeverOpened) {
  platform::Config config;
  config.set("sound.device", "none");
  platform::SoundSpeaker speaker(config);
  speaker.toneOn(600);
  speaker.open();
  EXPECT_EQ(speaker.description(), "none (sound.device = none)");
}

}  // namespace
