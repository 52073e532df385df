// The voice messages on the real sound path: a private sound server with
// null sinks, the player's output recorded from the radio sink's monitor
// with parec and compared with the file played as sox reads it; PTT on a
// recording port against the audio's first and last sample; Esc; pieces
// without gaps; recording from a microphone fed a known file; a device that
// is missing or a server that dies.

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <thread>

#include "keyer/keyer.h"
#include "keyer/keying_profiles.h"
#include "keyer/voice_messages.h"
#include "platform/linux/recording_port_register.h"
#include "platform/linux/sound_file.h"
#include "platform/linux/sound_idle.h"
#include "platform/linux/sound_voice_player.h"
#include "platform/linux/sound_voice_recorder.h"
#include "platform/tick_source.h"
#include "support/fake_keyer_inputs.h"
#include "support/fake_platform.h"
#include "support/path_files.h"
#include "support/private_sound_server.h"

namespace {

using testing_support::PrivateSoundServer;

constexpr float kLoud = 0.01f;
constexpr double kRate = PrivateSoundServer::kRate;

int64_t monotonicNs() {
  return std::chrono::duration_cast<std::chrono::nanoseconds>(
             std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

std::string readBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The first and one past the last sample above the threshold; both 0 when
// there is none.
std::pair<size_t, size_t> loudSpan(const std::vector<float>& s) {
  size_t first = 0, last = 0;
  bool any = false;
  for (size_t i = 0; i < s.size(); ++i) {
    if (std::abs(s[i]) < kLoud) continue;
    if (!any) first = i;
    any = true;
    last = i + 1;
  }
  return {first, last};
}

// The longest run of silence inside the loud span, in samples.
size_t longestSilence(const std::vector<float>& s) {
  auto [first, last] = loudSpan(s);
  size_t longest = 0, run = 0;
  for (size_t i = first; i < last; ++i) {
    run = std::abs(s[i]) < 1e-3f ? run + 1 : 0;
    longest = std::max(longest, run);
  }
  return longest;
}

// The error of the recording against the reference, relative to the
// reference's energy, where the two match best: the recording's loud part
// placed against the reference's within 100 ms, first in steps of eight
// samples, then to the sample.
double relativeError(const std::vector<float>& recorded, const std::vector<float>& reference) {
  auto [r0, r1] = loudSpan(recorded);
  auto [f0, f1] = loudSpan(reference);
  auto errorAt = [&](long offset) {
    double error = 0, energy = 0;
    for (size_t i = f0; i < f1; ++i) {
      const long at = static_cast<long>(r0 + i - f0) + offset;
      const float got = at >= 0 && at < static_cast<long>(recorded.size()) ? recorded[at] : 0;
      error += (got - reference[i]) * (got - reference[i]);
      energy += reference[i] * reference[i];
    }
    return error / std::max(energy, 1e-12);
  };
  long coarse = 0;
  double best = 1e9;
  for (long offset = -4800; offset <= 4800; offset += 8) {
    if (double e = errorAt(offset); e < best) best = e, coarse = offset;
  }
  for (long offset = coarse - 8; offset <= coarse + 8; ++offset)
    best = std::min(best, errorAt(offset));
  return best;
}

template <typename Condition>
bool waitFor(Condition condition, std::chrono::seconds patience = std::chrono::seconds(20)) {
  const auto deadline = std::chrono::steady_clock::now() + patience;
  while (!condition()) {
    if (std::chrono::steady_clock::now() > deadline) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  return true;
}

class SoundVoiceTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (std::string why = PrivateSoundServer::unavailableReason(); !why.empty())
      GTEST_SKIP() << why;
    server = std::make_unique<PrivateSoundServer>();
  }

  // A sweep made by sox: a sound whose every stretch differs from the others.
  std::string sweep(const std::string& name, int rate, int channels, int bits, double seconds,
                    const std::string& tone = "300-3000") {
    const std::string path = server->root() + "/" + name;
    EXPECT_TRUE(testing_support::runShell("/usr/bin/sox -n -r " + std::to_string(rate) + " -c " +
                                          std::to_string(channels) + " -b " + std::to_string(bits) +
                                          " " + path + " synth " + std::to_string(seconds) +
                                          " sine " + tone + " vol 0.5"));
    return path;
  }

  std::shared_ptr<const platform::VoiceClip> prepare(platform::VoicePlayer& player,
                                                     const std::vector<std::string>& paths) {
    std::vector<platform::VoiceFile> files;
    for (const std::string& p : paths) files.push_back({p.substr(p.rfind('/') + 1), readBytes(p)});
    std::string error;
    auto clip = player.prepare(files, error);
    EXPECT_NE(clip, nullptr) << error;
    return clip;
  }

  // Waits until the recording holds the whole clip and some silence after.
  std::vector<float> recordedWhole(platform::VoicePlayer& player) {
    std::vector<float> recorded;
    EXPECT_TRUE(waitFor([&] {
      if (!player.done()) return false;
      recorded = server->recorded();
      auto [first, last] = loudSpan(recorded);
      return last > 0 && recorded.size() > last + static_cast<size_t>(0.1 * kRate);
    }));
    return recorded;
  }

  // Plays the clip from startInMs on and returns the whole recording of
  // it. A block the sound system reports late (a machine too loaded to feed
  // the stream in time) spoils the recording through no fault of the
  // player: such a run is made again, three times at most.
  std::vector<float> playedOnce(platform::SoundVoicePlayer& player,
                                std::shared_ptr<const platform::VoiceClip> clip, int startInMs) {
    std::vector<float> recorded;
    for (int attempt = 0; attempt < 3; ++attempt) {
      const int late = player.underflows();
      server->startRecording("radio");
      player.start(clip, player.nowNs() + startInMs * 1'000'000LL);
      recorded = recordedWhole(player);
      if (player.underflows() == late) break;
    }
    return recorded;
  }

  std::unique_ptr<PrivateSoundServer> server;
};

TEST_F(SoundVoiceTest, PlaysTheFileAsItIsWithoutADropout) {
  struct Case {
    int rate, channels, bits;
    double maxError;  // the resampler's
    int startInMs;    // after the stream opened, as a key with a lead does
  };
  for (const Case& c :
       {Case{48000, 1, 16, 1e-3, 0}, Case{8000, 1, 16, 0.02, 0}, Case{44100, 2, 24, 0.02, 0},
        Case{22050, 1, 24, 0.02, 0}, Case{16000, 1, 16, 0.02, 50}}) {
    const std::string file = sweep("sweep.wav", c.rate, c.channels, c.bits, 0.6);
    platform::SoundVoicePlayer player("radio");
    auto clip = prepare(player, {file});
    ASSERT_NE(clip, nullptr);
    EXPECT_EQ(clip->sampleRate, c.rate);
    EXPECT_EQ(clip->channels, c.channels);
    const std::vector<float> recorded = playedOnce(player, clip, c.startInMs);
    const std::vector<float> reference = testing_support::samplesAt48kMono(file);
    EXPECT_LT(relativeError(recorded, reference), c.maxError)
        << c.rate << " Hz, underflows: " << player.underflows();
    EXPECT_LT(longestSilence(recorded), 10u) << c.rate << " Hz";
    auto [first, last] = loudSpan(recorded);
    auto [f0, f1] = loudSpan(reference);
    EXPECT_NEAR(static_cast<double>(last - first), static_cast<double>(f1 - f0), 0.002 * kRate)
        << c.rate << " Hz, underflows: " << player.underflows();
  }
}

TEST_F(SoundVoiceTest, ASpokenNumbersPiecesFollowEachOtherWithoutAGap) {
  const std::vector<std::string> pieces = {
      sweep("5.WAV", 16000, 1, 16, 0.15, "500"), sweep("9.WAV", 16000, 1, 16, 0.15, "700"),
      sweep("0.WAV", 16000, 1, 16, 0.15, "900"), sweep("7.WAV", 16000, 1, 16, 0.15, "1100")};
  platform::SoundVoicePlayer player("radio");
  auto clip = prepare(player, pieces);
  ASSERT_NE(clip, nullptr);
  EXPECT_EQ(clip->pieces, (std::vector<std::string>{"5.WAV", "9.WAV", "0.WAV", "7.WAV"}));
  const std::vector<float> recorded = playedOnce(player, clip, 0);
  auto [first, last] = loudSpan(recorded);
  EXPECT_NEAR(static_cast<double>(last - first), 0.6 * kRate, 0.003 * kRate);
  EXPECT_LT(longestSilence(recorded), static_cast<size_t>(0.030 * kRate));
  EXPECT_LT(longestSilence(recorded), 10u) << "pieces are played back to back";
}

TEST_F(SoundVoiceTest, StopDropsWhatTheSoundServerStillHolds) {
  const std::string file = sweep("long.wav", 48000, 1, 16, 3.0, "400");
  platform::SoundVoicePlayer player("radio");
  auto clip = prepare(player, {file});
  ASSERT_NE(clip, nullptr);
  server->startRecording("radio");
  player.start(clip, player.nowNs());
  // Stop once the recording shows the message has begun.
  ASSERT_TRUE(waitFor([&] { return loudSpan(server->recorded()).second > 0.2 * kRate; }));
  const int64_t stoppedNs = player.nowNs();
  player.stop();
  const std::vector<float> recorded = recordedWhole(player);
  const double playedSeconds =
      static_cast<double>(loudSpan(recorded).second - loudSpan(recorded).first) / kRate;
  const double beforeStopSeconds = (stoppedNs - player.firstSampleDueNs()) / 1e9;
  // Less than the 40 ms the stream keeps at the server: the rest is thrown
  // away, not played out (about 5 ms on an idle machine, under 30 ms on a
  // loaded one).
  EXPECT_LT(playedSeconds - beforeStopSeconds, 0.040);
  EXPECT_LT(playedSeconds, 2.0);
}

// The first and one past the last sample louder than a level, as
// loudSpan: a loud message told from a quiet one played before it.
std::pair<size_t, size_t> spanAbove(const std::vector<float>& s, float level) {
  size_t first = 0, last = 0;
  for (size_t i = 0; i < s.size(); ++i) {
    if (std::abs(s[i]) < level) continue;
    if (last == 0) first = i;
    last = i + 1;
  }
  return {first, last};
}

TEST_F(SoundVoiceTest, AMessageKeyAtOnceAfterAStopIsPlayedWhole) {
  // The stop's flush throws away what the server holds; the new message,
  // louder than the one stopped, must not lose its start to it.
  const std::string stopped = sweep("long.wav", 16000, 1, 16, 3.0, "400");
  const std::string next =
      testing_support::runShell("/usr/bin/sox -n -r 16000 -c 1 -b 16 " + server->root() +
                                "/next.wav synth 0.4 sine 1000 vol 0.9")
          ? server->root() + "/next.wav"
          : "";
  platform::SoundVoicePlayer player("radio");
  auto longClip = prepare(player, {stopped});
  auto nextClip = prepare(player, {next});
  ASSERT_NE(longClip, nullptr);
  ASSERT_NE(nextClip, nullptr);
  for (int attempt = 0; attempt < 3; ++attempt) {
    server->startRecording("radio");
    player.start(longClip, player.nowNs());
    ASSERT_TRUE(waitFor([&] { return loudSpan(server->recorded()).second > 0.1 * kRate; }));
    player.stop();
    player.start(nextClip, player.nowNs());
    const std::vector<float> recorded = recordedWhole(player);
    auto [first, last] = spanAbove(recorded, 0.6f);
    EXPECT_NEAR(static_cast<double>(last - first), 0.4 * kRate, 0.002 * kRate)
        << "attempt " << attempt << ", underflows: " << player.underflows();
  }
}

TEST_F(SoundVoiceTest, AClipOfAnotherFormatIsPlayedOnAStreamOfItsOwn) {
  // The CQ loop keeps F1's clip while another key's file, of another rate
  // and channels, opens the stream anew: F1 must still play as it is.
  const std::string cq = sweep("F1.WAV", 8000, 1, 16, 0.5);
  const std::string other = sweep("F2.WAV", 44100, 2, 16, 0.3);
  platform::SoundVoicePlayer player("radio");
  auto cqClip = prepare(player, {cq});
  ASSERT_NE(prepare(player, {other}), nullptr);
  const std::vector<float> recorded = playedOnce(player, cqClip, 0);
  const std::vector<float> reference = testing_support::samplesAt48kMono(cq);
  EXPECT_LT(relativeError(recorded, reference), 0.02) << "underflows: " << player.underflows();
  auto [first, last] = loudSpan(recorded);
  auto [f0, f1] = loudSpan(reference);
  EXPECT_NEAR(static_cast<double>(last - first), static_cast<double>(f1 - f0), 0.002 * kRate);
}

TEST_F(SoundVoiceTest, TheStreamSleepsWhenIdleAndAMessageWakesItWhole) {
  const std::string file = sweep("F1.WAV", 16000, 1, 16, 0.5);
  platform::SoundVoicePlayer player("radio");
  auto clip = prepare(player, {file});
  ASSERT_NE(clip, nullptr);
  EXPECT_TRUE(player.streaming());
  const auto prepared = std::chrono::steady_clock::now();
  ASSERT_TRUE(waitFor([&] { return !player.streaming(); },
                      std::chrono::duration_cast<std::chrono::seconds>(platform::kSoundIdleStop) +
                          std::chrono::seconds(10)));
  EXPECT_GE(std::chrono::steady_clock::now() - prepared, platform::kSoundIdleStop);
  // Started again without a prepare, as the CQ loop starts its kept clip
  // from the ticks.
  const std::vector<float> recorded = playedOnce(player, clip, 0);
  EXPECT_TRUE(player.streaming());
  auto [first, last] = loudSpan(recorded);
  EXPECT_NEAR(static_cast<double>(last - first), 0.5 * kRate, 0.003 * kRate)
      << "underflows: " << player.underflows();
}

TEST_F(SoundVoiceTest, TicksStartAndStopWhileAnotherFormatIsOpened) {
  // The ticks start and stop messages while the main thread opens the
  // stream for one file after another (the thread sanitizer's run watches
  // what the two share); the player plays as it should afterwards.
  const std::vector<std::string> files = {sweep("a.wav", 8000, 1, 16, 0.2),
                                          sweep("b.wav", 22050, 2, 24, 0.2)};
  platform::SoundVoicePlayer player("radio");
  std::vector<std::shared_ptr<const platform::VoiceClip>> clips;
  for (const std::string& f : files) clips.push_back(prepare(player, {f}));
  for (const auto& clip : clips) ASSERT_NE(clip, nullptr);
  std::atomic<bool> busy{true};
  std::thread ticks([&] {
    for (size_t i = 0; busy.load(); ++i) {
      player.start(clips[i % clips.size()], player.nowNs());
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
      player.stop();
      player.done();
    }
  });
  for (int round = 0; round < 2; ++round) prepare(player, {files[round % files.size()]});
  busy = false;
  ticks.join();

  auto clip = prepare(player, {files[1]});
  ASSERT_TRUE(waitFor([&] { return player.done(); }));
  const std::vector<float> recorded = playedOnce(player, clip, 0);
  auto [first, last] = loudSpan(recorded);
  EXPECT_NEAR(static_cast<double>(last - first), 0.2 * kRate, 0.003 * kRate);
}

// The keyer with the real player, the real ticks and a recording port.
class VoicePttTest : public SoundVoiceTest {
 protected:
  void SetUp() override {
    SoundVoiceTest::SetUp();
    if (IsSkipped()) return;
    inputs.currentMode = kalmo::Mode::kSsb;
    portFile = server->root() + "/port.rec";
    std::string error;
    auto reg = platform::RecordingPortRegister::open(portFile, platform::PortKind::kSerial, error);
    ASSERT_NE(reg, nullptr) << error;
    keyer.installProfile(&kalmo::kSerialProfile, std::move(reg), "COM1");
    keyer.startTicks();
  }
  void TearDown() override { keyer.stopTicks(); }

  // The times (monotonic ns) PTT (RTS) went on and off, in order.
  std::vector<std::pair<int64_t, bool>> pttChanges() const {
    std::vector<std::pair<int64_t, bool>> changes;
    std::ifstream in(portFile);
    long long seconds = 0, nanos = 0;
    char dot;
    std::string value;
    bool last = false;
    while (in >> seconds >> dot >> nanos >> value) {
      const bool on = (std::stoi(value, nullptr, 16) & 0x02) != 0;
      if (on != last) changes.push_back({seconds * 1'000'000'000LL + nanos, on});
      last = on;
    }
    return changes;
  }

  // Declared after a test's player: the keyer lets go of the player before
  // the player goes, so no tick reaches a player that is gone.
  struct VoiceConnection {
    kalmo::Keyer& keyer;
    ~VoiceConnection() { keyer.connectVoice(nullptr, 0, 0); }
  };

  testing_support::FakePlatform fake;
  testing_support::FakeKeyerInputs inputs;
  platform::ThreadTickSource ticks;
  kalmo::Keyer keyer{fake.speaker, fake.capsLock, ticks, inputs};
  std::string portFile;
};

TEST_F(VoicePttTest, PttLeadsTheFirstSampleAndTrailsTheLast) {
  // A keyer tick is 5 ms, with one 10 ms gap in every eleven.
  constexpr int64_t kTickNs = 10'000'000;
  platform::SoundVoicePlayer player("radio");
  VoiceConnection connection{keyer};
  for (auto [lead, tail] : {std::pair{50, 100}, {200, 30}}) {
    keyer.connectVoice(&player, lead, tail);
    auto clip = prepare(player, {sweep("f2.wav", 16000, 1, 16, 0.5)});
    ASSERT_NE(clip, nullptr);
    std::filesystem::resize_file(portFile, 0);
    server->startRecording("radio");
    kalmo::queueVoiceMessage(keyer, 2, clip);
    ASSERT_TRUE(waitFor([&] { return pttChanges().size() >= 2; })) << lead << "/" << tail;
    const auto changes = pttChanges();
    ASSERT_TRUE(changes[0].second);
    // The lead is as set, or the sound device's own delay when that is
    // longer (measured here after the message).
    const int64_t leadNs = std::max<int64_t>(lead * 1'000'000LL, player.outputDelayNs());
    EXPECT_NEAR(player.firstSampleDueNs() - changes[0].first, leadNs, kTickNs) << lead;
    EXPECT_NEAR(changes[1].first - player.lastSampleDueNs(), tail * 1'000'000LL, kTickNs) << tail;
    const std::vector<float> recorded = recordedWhole(player);
    auto [first, last] = loudSpan(recorded);
    EXPECT_NEAR(static_cast<double>(last - first), 0.5 * kRate, 0.003 * kRate)
        << "the whole message is on the air";
  }
}

TEST_F(VoicePttTest, ASoundServerThatDiesDoesNotHoldTheTransmitter) {
  platform::SoundVoicePlayer player("radio");
  VoiceConnection connection{keyer};
  keyer.connectVoice(&player, 0, 0);
  auto clip = prepare(player, {sweep("long.wav", 16000, 1, 16, 1.0)});
  ASSERT_NE(clip, nullptr);
  server->kill();
  kalmo::queueVoiceMessage(keyer, 2, clip);
  // Never longer than the clip and the player's patience of two seconds.
  ASSERT_TRUE(waitFor([&] { return pttChanges().size() >= 2; }, std::chrono::seconds(10)));
  EXPECT_FALSE(pttChanges().back().second);
}

TEST_F(SoundVoiceTest, AMissingDeviceIsReportedAtOnceAndNotTriedAgain) {
  const std::string file = sweep("f1.wav", 16000, 1, 16, 0.2);
  platform::SoundVoicePlayer player("no-such-codec");
  for (int attempt = 0; attempt < 2; ++attempt) {
    std::string error;
    EXPECT_EQ(player.prepare({{"f1.wav", readBytes(file)}}, error), nullptr);
    EXPECT_EQ(error, "no voice device no-such-codec");
  }
}

TEST_F(SoundVoiceTest, AFileThatIsNotPlayableIsNamed) {
  struct Case {
    std::string name;
    std::string sox;  // how sox makes it; empty: not a sound file at all
    std::string error;
  };
  const Case cases[] = {
      {"F3.WAV", "", "F3.WAV: not a WAV file"},
      {"F4.WAV", "-r 96000 -c 1 -b 16", "F4.WAV: not 8-48 kHz 16/24 bit"},
      {"F5.WAV", "-r 16000 -c 1 -b 8", "F5.WAV: not 8-48 kHz 16/24 bit"},
      {"F6.WAV", "-r 16000 -c 3 -b 16", "F6.WAV: not 8-48 kHz 16/24 bit"},
      {"F7.WAV", "-r 16000 -c 1 -e floating-point -b 32", "F7.WAV: not 8-48 kHz 16/24 bit"},
  };
  platform::SoundVoicePlayer player("radio");
  for (const Case& c : cases) {
    const std::string path = server->root() + "/" + c.name;
    if (c.sox.empty()) {
      testing_support::writeFileAt(path, "RIFF....WAVEfmt not really");
    } else {
      ASSERT_TRUE(testing_support::runShell("/usr/bin/sox -n " + c.sox + " -t wav " + path +
                                            " synth 0.1 sine 500"));
    }
    std::string error;
    EXPECT_EQ(player.prepare({{c.name, readBytes(path)}}, error), nullptr) << c.name;
    EXPECT_EQ(error, c.error);
  }
  // Pieces of a list that differ in rate.
  std::string error;
  EXPECT_EQ(player.prepare({{"5.WAV", readBytes(sweep("5.WAV", 16000, 1, 16, 0.1))},
                            {"9.WAV", readBytes(sweep("9.WAV", 8000, 1, 16, 0.1))}},
                           error),
            nullptr);
  EXPECT_EQ(error, "9.WAV: rate/channels differ");
}

TEST_F(SoundVoiceTest, RecordsWhatTheMicrophoneHears) {
  const std::string file = sweep("spoken.wav", 48000, 1, 16, 1.0);
  platform::SoundVoiceRecorder recorder("mic");
  std::string error;
  ASSERT_TRUE(recorder.start(error)) << error;
  server->play("mic", file);
  ASSERT_TRUE(waitFor([&] { return recorder.seconds() > 1.3; }));
  EXPECT_GT(recorder.takePeak(), 0.4f);
  const std::string wav = recorder.finish();
  const std::string path = server->root() + "/RECORDED.WAV";
  testing_support::writeFileAt(path, wav);
  platform::VoiceClip decoded;
  ASSERT_TRUE(platform::decodeVoiceFile({"RECORDED.WAV", wav}, decoded, error)) << error;
  EXPECT_EQ(decoded.channels, 1);
  const std::vector<float> recorded = testing_support::samplesAt48kMono(path);
  const std::vector<float> reference = testing_support::samplesAt48kMono(file);
  EXPECT_LT(relativeError(recorded, reference), 0.02);
  auto [first, last] = loudSpan(recorded);
  EXPECT_NEAR(static_cast<double>(last - first), 1.0 * kRate, 0.003 * kRate) << "written whole";
}

}  // namespace
