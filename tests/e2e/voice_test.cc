// kalmo's voice messages from the outside: an SSB contest keyed on COM1 (a
// recording port), voice.device on a private sound server's null sink. F2
// plays F2.WAV on the air with PTT around it, what the sink plays recorded
// with parec; Esc ends a long message at once and PTT follows.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>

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
    env["PULSE_SERVER"] = std::getenv("PULSE_SERVER");
    env["ALSA_CONFIG_PATH"] = std::getenv("ALSA_CONFIG_PATH");
    auto kalmo = std::make_unique<PtyProcess>(e2e::binaryPath("kalmo"),
                                              std::vector<std::string>{"DEMO"}, dir.path(), env);
    return kalmo;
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

}  // namespace
