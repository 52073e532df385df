// kalmo's voice messages from the outside: an SSB contest keyed on COM1 (a
// recording port), voice.device on a private sound server's null sink. F2
// plays F2.WAV on the air with PTT around it, what the sink plays recorded
// with parec; Esc ends a long message at once and PTT follows.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>

#include "e2e/contest_files.h"
#include "e2e/harness.h"
#include "support/fake_platform.h"
#include "support/private_sound_server.h"

namespace {

using e2e::kRts;
using e2e::PtyProcess;
using testing_support::PrivateSoundServer;
using testing_support::TempDir;
using namespace std::chrono_literals;

constexpr double kRate = PrivateSoundServer::kRate;

// The first and one past the last loud sample of a recording.
std::pair<size_t, size_t> loudSpan(const std::vector<float>& s) {
  size_t first = 0, last = 0;
  for (size_t i = 0; i < s.size(); ++i) {
    if (std::abs(s[i]) < 0.01f) continue;
    if (last == 0) first = i;
    last = i + 1;
  }
  return {first, last};
}

// Seconds of the recording between its first and its last loud sample.
double loudSeconds(const std::vector<float>& s) {
  auto [first, last] = loudSpan(s);
  return static_cast<double>(last - first) / kRate;
}

// The recording holds a sound and a tenth of a second of silence after it:
// what was played has reached the file (parec writes it late).
bool endedInRecording(const std::vector<float>& s) {
  auto [first, last] = loudSpan(s);
  return last > 0 && s.size() > last + static_cast<size_t>(0.1 * kRate);
}

// The loud stretches of a recording, as [first, last) sample pairs: a
// sound ends where a tenth of a second of silence follows it.
std::vector<std::pair<size_t, size_t>> loudStretches(const std::vector<float>& s) {
  std::vector<std::pair<size_t, size_t>> stretches;
  const auto quiet = static_cast<size_t>(0.1 * kRate);
  for (size_t i = 0; i < s.size(); ++i) {
    if (std::abs(s[i]) < 0.01f) continue;
    if (stretches.empty() || i > stretches.back().second + quiet) {
      stretches.push_back({i, i + 1});
    } else {
      stretches.back().second = i + 1;
    }
  }
  return stretches;
}

class VoiceE2eTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (std::string why = PrivateSoundServer::unavailableReason(); !why.empty())
      GTEST_SKIP() << why;
    server = std::make_unique<PrivateSoundServer>();
    std::filesystem::copy_file(std::string(KALMO_SOURCE_DIR) + "/data/KALMOCTY.DAT",
                               dir.path() + "/KALMOCTY.DAT");
    std::string par = e2e::keyedDemoParameters();
    par.replace(par.find("\nCW \r\n"), 6, "\nSSB\r\n");
    dir.write("DEMO.PAR", par);
  }

  void sweep(const std::string& name, double seconds) {
    ASSERT_TRUE(testing_support::runShell("/usr/bin/sox -n -r 16000 -c 1 -b 16 " + dir.path() +
                                          "/" + name + " synth " + std::to_string(seconds) +
                                          " sine 300-3000 vol 0.5"));
  }

  std::unique_ptr<PtyProcess> startKalmo() {
    auto env = e2e::testEnvironment(dir.path());
    env["KALMO_COM1"] = "record:" + dir.path() + "/COM1.REC";
    for (const char* port : {"KALMO_COM2", "KALMO_COM3", "KALMO_COM4", "KALMO_LPT1", "KALMO_LPT2"})
      env[port] = "none";
    env["KALMO_VOICE_DEVICE"] = "radio";
    env["KALMO_VOICE_INPUT"] = "mic";
    env["PULSE_SERVER"] = std::getenv("PULSE_SERVER");
    env["ALSA_CONFIG_PATH"] = std::getenv("ALSA_CONFIG_PATH");
    auto kalmo = std::make_unique<PtyProcess>(e2e::binaryPath("kalmo"),
                                              std::vector<std::string>{"DEMO"}, dir.path(), env);
    return kalmo;
  }

  // When PTT (RTS) went on and off, monotonic seconds, in order.
  std::vector<std::pair<double, bool>> pttChanges() const {
    std::vector<std::pair<double, bool>> changes;
    std::ifstream in(dir.path() + "/COM1.REC");
    std::string stamp, value;
    bool last = false;
    while (in >> stamp >> value) {
      const bool on = (std::stoi(value, nullptr, 16) & kRts) != 0;
      if (on != last) changes.push_back({std::stod(stamp), on});
      last = on;
    }
    return changes;
  }

  std::vector<uint8_t> portValues() const {
    return e2e::recordedPortValues(dir.path() + "/COM1.REC");
  }
  // PTT went on and came back to receive.
  bool pttOnAndOff() const {
    bool wasOn = false;
    for (uint8_t v : portValues()) wasOn = wasOn || (v & kRts) != 0;
    return wasOn && !portValues().empty() && (portValues().back() & kRts) == 0;
  }

  TempDir dir;
  std::unique_ptr<PrivateSoundServer> server;
};

TEST_F(VoiceE2eTest, F2PlaysItsFileOnTheAirWithPttAroundIt) {
  sweep("F2.WAV", 0.5);
  auto kalmo = startKalmo();
  ASSERT_TRUE(e2e::skipToEntryCycle(*kalmo)) << kalmo->terminal().dump();
  server->startRecording("radio");
  kalmo->sendKeys("\eOQ");  // F2
  ASSERT_TRUE(e2e::waitUntil(
      *kalmo, [&] { return pttOnAndOff() && endedInRecording(server->recorded()); }, 10s))
      << kalmo->terminal().dump();
  EXPECT_NEAR(loudSeconds(server->recorded()), 0.5, 0.003) << "the whole message, once";
  for (uint8_t v : portValues()) EXPECT_EQ(v & e2e::kDtr, 0) << "no CW on SSB";
}

TEST_F(VoiceE2eTest, EscEndsALongMessageAndPttFollows) {
  sweep("F3.WAV", 4.0);
  auto kalmo = startKalmo();
  ASSERT_TRUE(e2e::skipToEntryCycle(*kalmo)) << kalmo->terminal().dump();
  server->startRecording("radio");
  kalmo->sendKeys("\eOR");  // F3
  ASSERT_TRUE(e2e::waitUntil(
      *kalmo, [&] { return loudSeconds(server->recorded()) > 0.3; }, 10s));
  kalmo->sendKeys("\e");
  ASSERT_TRUE(e2e::waitUntil(
      *kalmo, [&] { return pttOnAndOff(); }, 10s))
      << kalmo->terminal().dump();
  EXPECT_LT(loudSeconds(server->recorded()), 1.5);
}

TEST_F(VoiceE2eTest, AFileThatCannotBePlayedIsNamedAndTheKeyDoesNothing) {
  dir.write("F4.WAV", "not a sound file");
  auto kalmo = startKalmo();
  ASSERT_TRUE(e2e::skipToEntryCycle(*kalmo)) << kalmo->terminal().dump();
  kalmo->sendKeys("\eOS");  // F4
  EXPECT_TRUE(kalmo->waitForText("F4.WAV: NOT A WAV FILE")) << kalmo->terminal().dump();
  for (uint8_t v : portValues()) EXPECT_EQ(v & (kRts | e2e::kDtr), 0);
}

TEST_F(VoiceE2eTest, TheCqLoopsPauseCountsFromTheEndOfTheAudio) {
  // CQCQ02: a pause of 36 clock ticks of 18.2 Hz after each call's audio,
  // the call on again when the count has passed it.
  constexpr double kTick = 1 / 18.2;
  constexpr double kPause = 37 * kTick;
  constexpr double kCall = 0.4, kLead = 0.050, kTail = 0.100;
  sweep("F1.WAV", kCall);
  auto kalmo = startKalmo();
  ASSERT_TRUE(e2e::skipToEntryCycle(*kalmo)) << kalmo->terminal().dump();
  kalmo->sendKeys("CQCQ02\r");
  ASSERT_TRUE(kalmo->waitForText("ON 2 sec")) << kalmo->terminal().dump();
  server->startRecording("radio");
  kalmo->sendKeys("\eOP");  // F1
  // Both calls whole in the recording, and PTT on for the second.
  ASSERT_TRUE(e2e::waitUntil(
      *kalmo,
      [&] {
        const std::vector<float> recorded = server->recorded();
        const auto calls = loudStretches(recorded);
        return calls.size() >= 2 &&
               recorded.size() > calls[1].second + static_cast<size_t>(0.1 * kRate) &&
               pttChanges().size() >= 3;
      },
      15s))
      << kalmo->terminal().dump();
  kalmo->sendKeys("\e");
  const auto calls = loudStretches(server->recorded());
  for (size_t i = 0; i < 2; ++i)
    EXPECT_NEAR(static_cast<double>(calls[i].second - calls[i].first) / kRate, kCall, 0.003)
        << "call " << i << " whole";
  // Between the calls: the pause from the first call's end, then the lead
  // (or the sound device's own delay when longer, up to the 40 ms it keeps).
  const double gap = static_cast<double>(calls[1].first - calls[0].second) / kRate;
  EXPECT_GT(gap, kPause + kLead - kTick) << "the pause counts from the end of the audio";
  EXPECT_LT(gap, kPause + kLead + 0.040 + kTick);
  // PTT comes off after the tail and goes on again for the second call
  // once the pause is over.
  const auto ptt = pttChanges();
  ASSERT_TRUE(ptt[0].second);
  ASSERT_FALSE(ptt[1].second);
  ASSERT_TRUE(ptt[2].second);
  const double received = ptt[2].first - ptt[1].first;
  EXPECT_NEAR(received, kPause - kTail, 2 * kTick);
  EXPECT_NEAR(ptt[1].first - ptt[0].first, kLead + kCall + kTail, 0.040 + 2 * kTick);
}

TEST_F(VoiceE2eTest, AltVRecordsAMessageUntilEnterAndEscThrowsItAway) {
  const std::string spoken = dir.path() + "/spoken.wav";
  ASSERT_TRUE(testing_support::runShell("/usr/bin/sox -n -r 48000 -c 1 -b 16 " + spoken +
                                        " synth 1.0 sine 300-3000 vol 0.5"));
  auto kalmo = startKalmo();
  ASSERT_TRUE(e2e::skipToEntryCycle(*kalmo)) << kalmo->terminal().dump();
  struct Case {
    const char* fKey;
    const char* name;
    const char* end;    // the key that ends the recording
    const char* shown;  // what the status line says then
  };
  for (const Case& c : {Case{"\eOR", "F3.WAV", "\r", "F3.WAV SAVED"},
                        Case{"\eOS", "F4.WAV", "\e", "F4.WAV THROWN AWAY"}}) {
    kalmo->sendKeys("\ev");
    ASSERT_TRUE(kalmo->waitForText("VOICE: FN RECORD")) << kalmo->terminal().dump();
    kalmo->sendKeys(c.fKey);
    ASSERT_TRUE(kalmo->waitForText(std::string("REC ") + c.name)) << kalmo->terminal().dump();
    server->play("mic", spoken);
    // What the server played has reached the recorder: its clock shows it.
    ASSERT_TRUE(kalmo->waitForText(std::string("REC ") + c.name + "  2 S"))
        << kalmo->terminal().dump();
    kalmo->sendKeys(c.end);
    ASSERT_TRUE(kalmo->waitForText(c.shown)) << kalmo->terminal().dump();
  }
  const std::string written = dir.path() + "/F3.WAV";
  ASSERT_TRUE(std::filesystem::exists(written));
  const std::vector<float> recorded = testing_support::samplesAt48kMono(written);
  EXPECT_NEAR(loudSeconds(recorded), 1.0, 0.003) << "written whole";
  EXPECT_FALSE(std::filesystem::exists(dir.path() + "/F4.WAV"));
  for (const auto& entry : std::filesystem::directory_iterator(dir.path()))
    EXPECT_EQ(entry.path().filename().string().find(".tmp"), std::string::npos)
        << entry.path() << ": no temporary file left";
}

}  // namespace
