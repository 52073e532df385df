// The voice messages in the keyer: which file a key plays, the pieces of a
// list, and the sender on the ticks: PTT lead and tail, Esc, CapsLock, a
// new key, the CQ loop's pause, and the sidetone kept silent on SSB.

#include "keyer/voice_messages.h"

#include <gtest/gtest.h>

#include "keyer/cw_messages.h"
#include "keyer/keying_profiles.h"
#include "keyer_fixture.h"
#include "support/fake_rig.h"
#include "support/fake_voice.h"
#include "support/memory_files.h"

namespace keyer_test {
namespace {

using kalmo::Mode;
using testing_support::FakeVoicePlayer;

// A timer tick is 5957 / 1193182 s.
constexpr int64_t kTickNs = 4'992'533;

TEST(FindVoiceMessage, TheOperatorsOwnFileFirstAndAListBeforeARecording) {
  struct Case {
    std::vector<std::string> files;
    std::string operatorName;
    std::optional<std::string> chosen;
  };
  const Case cases[] = {
      {{"F2.WAV"}, "", "F2.WAV"},
      {{"f2.wav"}, "", "f2.wav"},  // found without regard to case
      {{"F2.WAV", "F2.TXT"}, "", "F2.TXT"},
      {{"F2.WAV", "SM5ABC-F2.WAV"}, "SM5ABC", "SM5ABC-F2.WAV"},
      {{"F2.WAV", "SM5ABC-F2.WAV"}, "", "F2.WAV"},
      {{"F2.WAV", "SM5ABC-F2.TXT"}, "sm5abc", "SM5ABC-F2.TXT"},
      {{"F2.WAV"}, "SM5ABC", "F2.WAV"},  // the station's file for an operator without one
      {{"F1.WAV", "F12.WAV", "F2.MP3"}, "", std::nullopt},
  };
  for (const Case& c : cases) {
    testing_support::MemoryFiles files;
    for (const std::string& name : c.files) platform::files::replaceWhole(files, name, "x");
    EXPECT_EQ(kalmo::findVoiceMessage(files, "", 2, c.operatorName), c.chosen)
        << c.files.front() << " " << c.operatorName;
  }
}

TEST(FindVoiceMessage, AnotherDirectoryIsTakenAsItIs) {
  testing_support::MemoryFiles files;
  platform::files::replaceWhole(files, "/msgs/F3.WAV", "x");
  EXPECT_EQ(kalmo::findVoiceMessage(files, "/msgs", 3, ""), "/msgs/F3.WAV");
  EXPECT_EQ(kalmo::findVoiceMessage(files, "/other", 3, ""), std::nullopt);
}

TEST(VoiceListPieces, MacrosAreSpokenDigitByDigit) {
  struct Case {
    std::string list;
    std::string call, report, number;
    std::vector<std::string> pieces;
  };
  const Case cases[] = {
      {"59.WAV\n{NR}\n", "", "59 ", "   7", {"59.WAV", "0.WAV", "0.WAV", "7.WAV"}},
      {"%2\r\n%3\r\n", "", "59 ", "  90", {"5.WAV", "9.WAV", "0.WAV", "9.WAV", "0.WAV"}},
      {"{RST}\n{NR}", "", "59", "1234", {"5.WAV", "9.WAV", "1.WAV", "2.WAV", "3.WAV", "4.WAV"}},
      {"{call}\n\n  THANKS.wav  \n",
       "oh2/k1a",
       "",
       "   1",
       {"O.WAV", "H.WAV", "2.WAV", "SLASH.WAV", "K.WAV", "1.WAV", "A.WAV", "THANKS.wav"}},
      {"%2\n", "", "", "   1", {}},
  };
  for (const Case& c : cases) {
    testing_support::FakeKeyerInputs inputs;
    inputs.call = c.call;
    inputs.rstSent = c.report;
    inputs.qsoNumber = c.number;
    std::string error;
    EXPECT_EQ(kalmo::voiceListPieces(c.list, inputs, error), c.pieces) << c.list;
  }
}

TEST(VoiceListPieces, ALineThatIsNeitherIsNamed) {
  testing_support::FakeKeyerInputs inputs;
  for (std::string line : {"59.MP3", "../X.WAV", "{SERIAL}", "/etc/F1.WAV"}) {
    std::string error;
    EXPECT_EQ(kalmo::voiceListPieces("59.WAV\n" + line + "\n", inputs, error), std::nullopt);
    EXPECT_NE(error.find(line), std::string::npos) << error;
  }
}

class VoiceKeyerTest : public KeyerFixture {
 protected:
  static constexpr int kLeadMs = 50, kTailMs = 100;

  VoiceKeyerTest() {
    inputs.currentMode = Mode::kSsb;
    useProfile(kalmo::kSerialProfile);
    keyer.connectVoice(&player, kLeadMs, kTailMs);
  }
  // The player goes before the fixture's keyer: the keyer lets go of it first.
  ~VoiceKeyerTest() override { keyer.connectVoice(nullptr, 0, 0); }

  std::shared_ptr<const platform::VoiceClip> clip(const std::string& name) {
    std::string error;
    return player.prepare({{name, "abcd"}}, error);
  }
  void press(int n, const std::string& name) { kalmo::queueVoiceMessage(keyer, n, clip(name)); }

  // One timer tick, the player's clock moving with it.
  void timerTick() {
    player.now += kTickNs;
    keyer.timerTick();
  }
  // Timer ticks while PTT is on, at most limit; how many there were.
  int ticksWhilePtt(int limit = 10000) {
    int n = 0;
    while (pttOn() && n < limit) {
      timerTick();
      ++n;
    }
    return n;
  }

  FakeVoicePlayer player;
};

TEST_F(VoiceKeyerTest, PttLeadsTheAudioAndTrailsItsEnd) {
  for (auto [lead, tail] : {std::pair{0, 0}, {50, 100}, {200, 30}}) {
    keyer.connectVoice(&player, lead, tail);
    const int64_t pressed = player.now;
    press(2, "F2.WAV");
    EXPECT_TRUE(pttOn()) << "PTT goes on with the key";
    ASSERT_FALSE(player.starts.empty());
    EXPECT_EQ(player.starts.back().atNs, pressed + lead * 1'000'000LL);
    for (int i = 0; i < 40; ++i) timerTick();
    EXPECT_TRUE(pttOn()) << "PTT stays on while the audio plays";
    player.audioDone = true;
    const int64_t ended = player.now;
    ticksWhilePtt();
    EXPECT_GE(player.now - ended, tail * 1'000'000LL) << lead << "/" << tail;
    EXPECT_LT(player.now - ended, tail * 1'000'000LL + 2 * kTickNs) << lead << "/" << tail;
  }
}

TEST_F(VoiceKeyerTest, ADeviceSlowerThanTheLeadLengthensTheLeadNeverShortensIt) {
  constexpr int64_t kDelayNs = 80'000'000;
  player.delay = kDelayNs;
  const int64_t pressed = player.now;
  press(2, "F2.WAV");
  EXPECT_TRUE(pttOn());
  EXPECT_EQ(player.starts.back().atNs, pressed + kDelayNs);
}

TEST_F(VoiceKeyerTest, EscStopsTheAudioAtOnceAndReleasesPttAfterTheTail) {
  press(2, "F2.WAV");
  timerTick();
  keyer.abortSending();
  EXPECT_EQ(player.stops, 1);
  EXPECT_TRUE(pttOn());
  const int64_t stopped = player.now;
  ticksWhilePtt();
  EXPECT_GE(player.now - stopped, kTailMs * 1'000'000LL);
  EXPECT_LT(player.now - stopped, kTailMs * 1'000'000LL + 2 * kTickNs);
}

TEST_F(VoiceKeyerTest, ANewKeyReplacesTheMessagePlayingWithoutANewLead) {
  press(2, "F2.WAV");
  timerTick();
  press(3, "F3.WAV");
  ASSERT_EQ(player.starts.size(), 2u);
  EXPECT_EQ(player.starts[1].pieces, std::vector<std::string>{"F3.WAV"});
  EXPECT_EQ(player.starts[1].atNs, player.now) << "the transmitter is on already";
  EXPECT_TRUE(pttOn());
}

TEST_F(VoiceKeyerTest, CapsLockPressedDuringAMessageEndsItAndKeepsPttByHand) {
  press(2, "F2.WAV");
  for (int i = 0; i < 11; ++i) timerTick();  // a clock tick reads CapsLock
  EXPECT_EQ(player.stops, 0);
  fake.capsLock.state = true;
  for (int i = 0; i < 11; ++i) timerTick();
  EXPECT_EQ(player.stops, 1);
  for (int i = 0; i < 100; ++i) timerTick();
  EXPECT_TRUE(pttOn()) << "CapsLock on keeps the transmitter on";
  fake.capsLock.state = false;
  for (int i = 0; i < 11; ++i) timerTick();
  EXPECT_FALSE(pttOn());
  EXPECT_EQ(player.stops, 1) << "CapsLock off with nothing playing stops nothing";
}

TEST_F(VoiceKeyerTest, TheModeTurningToCwEndsTheMessage) {
  press(2, "F2.WAV");
  timerTick();
  inputs.currentMode = Mode::kCw;
  timerTick();
  EXPECT_EQ(player.stops, 1);
}

TEST_F(VoiceKeyerTest, TheCqLoopCallsAgainAfterItsPauseFromTheEndOfTheAudio) {
  constexpr int kDelay = 54;
  {
    kalmo::Keyer::TicksHeld held(keyer);
    held->cqLoopOn = true;
    held->cqLoopDelay = kDelay;
  }
  press(1, "F1.WAV");
  for (int i = 0; i < 11 * 30; ++i) timerTick();  // the CQ plays for a while
  player.audioDone = true;
  int clockTicks = 0;
  while (player.starts.size() == 1 && clockTicks < 1000) {
    for (int i = 0; i < 11; ++i) timerTick();
    ++clockTicks;
  }
  // Counted from the end of the audio as the CW loop counts from the end of
  // its text: the count must pass the delay.
  EXPECT_EQ(clockTicks, kDelay + 1);
  ASSERT_EQ(player.starts.size(), 2u);
  EXPECT_EQ(player.starts[1].pieces, std::vector<std::string>{"F1.WAV"});
  EXPECT_TRUE(keyer.snapshot().sendBuffer.empty()) << "no CW text on SSB";

  // Another message key holds the loop: no CQ follows it.
  press(2, "F2.WAV");
  player.audioDone = true;
  for (int i = 0; i < 11 * 3 * kDelay; ++i) timerTick();
  EXPECT_EQ(player.starts.size(), 3u);
  // F1 calls at once and the loop goes on; Esc stops it.
  press(1, "F1.WAV");
  player.audioDone = true;
  for (int i = 0; i < 11 * (kDelay + 3); ++i) timerTick();
  EXPECT_EQ(player.starts.size(), 5u);
  keyer.abortSending();
  for (int i = 0; i < 11 * 3 * kDelay; ++i) timerTick();
  EXPECT_EQ(player.starts.size(), 5u);
}

TEST_F(VoiceKeyerTest, TheCqLoopKeepsTheSoundDeviceAwakeWhileItRuns) {
  {
    kalmo::Keyer::TicksHeld held(keyer);
    held->cqLoopOn = true;
    held->cqLoopDelay = 54;
  }
  press(1, "F1.WAV");
  player.audioDone = true;
  // Each clock tick of the pause tells the player a call is coming.
  for (int i = 0; i < 11 * 20; ++i) timerTick();
  EXPECT_GE(player.keepAwakes, 19);
  // Held by another key (or Esc), the loop lets the device sleep.
  press(2, "F2.WAV");
  player.audioDone = true;
  const int awakes = player.keepAwakes;
  for (int i = 0; i < 11 * 20; ++i) timerTick();
  EXPECT_EQ(player.keepAwakes, awakes);
}

TEST_F(VoiceKeyerTest, OnTheParallelPortsLineAndThroughTheRadio) {
  // The parallel port's PTT line is keyed as CapsLock keys it.
  useProfile(kalmo::kParallelProfile, 0x0B);
  press(2, "F2.WAV");
  EXPECT_TRUE(pttOn());
  player.audioDone = true;
  ticksWhilePtt();
  EXPECT_FALSE(pttOn());

  // With rig.ptt = cat the radio is told, and the port's line stays at rest.
  testing_support::FakeRig rig;
  keyer.connectRig(&rig, true);
  press(3, "F3.WAV");
  timerTick();
  EXPECT_FALSE(pttOn());
  player.audioDone = true;
  for (int i = 0; i < 100; ++i) timerTick();
  EXPECT_EQ(rig.ptts, (std::vector<bool>{true, false}));
}

TEST_F(VoiceKeyerTest, TheSidetoneIsSilentOnSsb) {
  for (Mode mode : {Mode::kSsb, Mode::kCw}) {
    inputs.currentMode = mode;
    fake.speaker.events.clear();
    send("E");
    keyerTicksUntilIdle();
    bool toneHeard = false;
    for (const auto& e : fake.speaker.events) toneHeard = toneHeard || e.hz > 0;
    EXPECT_EQ(toneHeard, mode == Mode::kCw);
  }
}

}  // namespace
}  // namespace keyer_test
