// The voice message keys at the desk: on SSB a key with a file plays it,
// the operator's own first, a list's pieces from the record under the
// cursor; without a file or on CW the key sends CW; a file that cannot be
// played says so once; Alt-V records and plays back.

#include "desk/voice_keys.h"

#include <gtest/gtest.h>

#include "desk/commands.h"
#include "desk/cw_message_keys.h"
#include "desk/entry_screen.h"
#include "keyer_desk_fixture.h"
#include "platform/keyboard.h"
#include "support/fake_voice.h"
#include "ui/ui.h"

namespace kalmo {
namespace {

using testing_support::FakeVoicePlayer;
using ui::key::f;

// The fixture starts each test on SSB with three fakes standing in for the message player, the
// monitor and the recorder, so a test tells what went on the air from what was only played back by
// looking at which fake was started.
class VoiceKeysTest : public KeyerDeskTest {
 protected:
  VoiceKeysTest() {
    fake.platform.voicePlayer = &player;
    fake.platform.voiceMonitor = &monitor;
    fake.platform.voiceRecorder = &recorder;
    connectVoice(logger, {});
    logger.desk.currentMode = Mode::kSsb;
    // Slot 2 is the text F2 sends, so a CW fallback shows up in the buffer as this text.
    logger.params.cwMessages[2] = "%2 %3";
    // Record 7 is what a list's {NR} is spoken from.
    logger.log.currentIndex = 7;
    logger.log[7].rstSent = "59 ";
  }
  // The player goes before the logger's keyer: the keyer lets go of it first.
  ~VoiceKeysTest() override { logger.keyer.connectVoice(nullptr, 0, 0); }

  // Gives an empty list when nothing was started, so a case that expects no voice can compare
  // against {} without reading back() of an empty vector.
  std::vector<std::string> lastPlayed(const FakeVoicePlayer& p) const {
    return p.starts.empty() ? std::vector<std::string>{} : p.starts.back().pieces;
  }
  std::string statusLine() const { return fake.screen.rowText(kStatusRow, 14, 50); }

  testing_support::TempDir dir;
  FakeVoicePlayer player, monitor;
  testing_support::FakeVoiceRecorder recorder;
};

TEST_F(VoiceKeysTest, AKeyWithAFilePlaysItOnSsbAndSendsCwOtherwise) {
  struct Case {
    Mode mode;
    std::vector<std::string> files;
    std::string setup;
    std::vector<std::string> played;  // empty: CW queued
  };
  // The operator's prefix is the setup name without .SET: SM5ABC.SET picks SM5ABC-F2.WAV, while
  // DEFAULT.SET leaves that file alone and takes F2.WAV. In the fourth row only F3 has a file, so
  // F2 falls back to CW even on SSB.
  const Case cases[] = {
      {Mode::kSsb, {"F2.WAV"}, "DEFAULT.SET", {"F2.WAV"}},
      {Mode::kSsb, {"F2.WAV", "SM5ABC-F2.WAV"}, "SM5ABC.SET", {"SM5ABC-F2.WAV"}},
      {Mode::kSsb, {"F2.WAV", "SM5ABC-F2.WAV"}, "DEFAULT.SET", {"F2.WAV"}},
      {Mode::kSsb, {"F3.WAV"}, "DEFAULT.SET", {}},
      {Mode::kCw, {"F2.WAV"}, "DEFAULT.SET", {}},
  };
  for (const Case& c : cases) {
    for (const std::string& name : c.files) dir.write(name, "wave");
    logger.desk.currentMode = c.mode;
    logger.setup.setupName = c.setup;
    // Starts pile up from case to case; left in place, a CW row would see the voice of the row
    // before it.
    player.starts.clear();
    logger.keyer.replaceSendBuffer("");
    queueMessage(logger, f(2));
    EXPECT_EQ(lastPlayed(player), c.played) << c.files.back() << " " << c.setup;
    EXPECT_EQ(buffer(), c.played.empty() ? "%2 %3 " : "") << c.files.back();
    // A leftover F2.WAV would give the F3-only row a voice for F2.
    for (const std::string& name : c.files) std::remove((dir.path() + "/" + name).c_str());
  }
}

TEST_F(VoiceKeysTest, AListSpeaksTheExchangeOfTheRecordUnderTheCursor) {
  dir.write("F2.TXT", "59.WAV\n{NR}\n");
  for (const char* piece : {"59.WAV", "0.WAV", "7.WAV"}) dir.write(piece, "wave");
  queueMessage(logger, f(2));
  // All pieces go in one start. Record 7 is spoken as three digits, 007, so 0.WAV comes twice
  // before 7.WAV.
  EXPECT_EQ(lastPlayed(player), (std::vector<std::string>{"59.WAV", "0.WAV", "0.WAV", "7.WAV"}));
}

TEST_F(VoiceKeysTest, AMissingPieceOrABadFileIsAStatusLineShownOnceAndTheKeyDoesNothing) {
  dir.write("F2.TXT", "59.WAV\n{NR}\n");
  dir.write("59.WAV", "wave");
  // 59.WAV is there, yet nothing is started: one missing piece stops the whole message.
  queueMessage(logger, f(2));
  EXPECT_TRUE(player.starts.empty());
  EXPECT_EQ(buffer(), "") << "no CW on SSB for a key that has a message";
  EXPECT_NE(statusLine().find("F2.TXT: NO 0.WAV"), std::string::npos) << statusLine();

  dir.write("F3.WAV", "not a sound");
  player.failure = "voice device: Device unavailable";
  queueMessage(logger, f(3));
  EXPECT_NE(statusLine().find("VOICE DEVICE: DEVICE UNAVAILABLE"), std::string::npos);
  // Another text takes the line, so a second report of the same failure would be seen overwriting
  // it.
  showStatusLine(logger, kStatusRow, "something else");
  queueMessage(logger, f(3));
  EXPECT_NE(statusLine().find("SOMETHING ELSE"), std::string::npos) << "shown only once";
  EXPECT_TRUE(player.starts.empty());
}

TEST_F(VoiceKeysTest, TheCqLoopSwitchedOnCallsWithF1sFile) {
  dir.write("F1.WAV", "wave");
  prepareVoiceCq(logger);
  Keyer::TicksHeld held(logger.keyer);
  EXPECT_TRUE(logger.keyer.hasVoiceCqHeld());
}

TEST_F(VoiceKeysTest, RecordingKeepsOnEnterAndThrowsAwayOnEsc) {
  struct Case {
    uint16_t end;
    std::string setup;
    std::string file;
    bool kept;
  };
  const Case cases[] = {
      {13, "DEFAULT.SET", "F4.WAV", true},
      {13, "SM5ABC.SET", "SM5ABC-F4.WAV", true},
      {27, "DEFAULT.SET", "F4.WAV", false},
  };
  for (const Case& c : cases) {
    logger.setup.setupName = c.setup;
    // Both keys are queued ahead, as voiceRecordKey reads the message key and then the one that
    // ends the recording before it returns.
    fake.keyboard.pushKey(f(4));
    fake.keyboard.pushKey(c.end);
    voiceRecordKey(logger);
    EXPECT_EQ(dir.exists(c.file), c.kept) << c.file;
    if (c.kept) EXPECT_EQ(dir.read(c.file), recorder.wav);
    EXPECT_FALSE(recorder.recording);
    // The first and last cases share F4.WAV; a file kept by Enter would otherwise look like one
    // that Esc failed to throw away.
    std::remove((dir.path() + "/" + c.file).c_str());
  }
}

TEST_F(VoiceKeysTest, TheMeterShowsTheLevelWhileRecording) {
  recorder.peak = 1.0f;
  recorder.taken = 12;
  std::string shown;
  // The line is sampled before each key is read, which catches the meter while the recording is
  // still running.
  fake.keyboard.beforeRead = [&] { shown += statusLine() + "|"; };
  fake.keyboard.pushKey(f(5));
  fake.keyboard.pushKey(13);
  voiceRecordKey(logger);
  // A peak of 1.0 fills the meter with ten blocks.
  EXPECT_NE(shown.find("REC F5.WAV 12 S " + std::string(10, '\xDB')), std::string::npos) << shown;
}

// Each message fills the whole status line, and the prompt goes when
// another key leaves the record key: nothing of a longer one stays.
TEST_F(VoiceKeysTest, TheRecordKeysMessagesFillTheStatusLine) {
  auto whole = [&] { return fake.screen.rowText(kStatusRow).substr(13, 48); };
  // Pads to the full 48 cells: "F5.WAV THROWN AWAY" is 18 long, so one blank, the text and 29
  // blanks. The text may be 47 long at most, since the subtraction is unsigned.
  auto line = [](std::string text) { return " " + text + std::string(47 - text.size(), ' '); };
  recorder.taken = 12;
  fake.keyboard.pushKey(f(5));
  fake.keyboard.pushKey(27);
  voiceRecordKey(logger);
  EXPECT_EQ(whole(), line("F5.WAV THROWN AWAY"));
  fake.keyboard.pushKey('x');
  voiceRecordKey(logger);
  EXPECT_EQ(whole(), std::string(48, ' '));
}

TEST_F(VoiceKeysTest, ShiftFPlaysTheMessageBackOnceWithoutPtt) {
  dir.write("F6.WAV", "wave");
  // Shift-F1 plus 5 is Shift-F6.
  fake.keyboard.pushKey(platform::extendedKey(platform::scan::kShiftF1 + 5));
  voiceRecordKey(logger);
  EXPECT_EQ(lastPlayed(monitor), std::vector<std::string>{"F6.WAV"});
  EXPECT_TRUE(player.starts.empty());
  EXPECT_EQ(keyingRegister->value & kSerialProfile.pttOn.set, 0);
}

}  // namespace
}  // namespace kalmo
