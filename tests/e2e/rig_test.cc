// kalmo with a radio on hamlib's rigctld and its dummy radio, started on a
// free loopback port: PTT through the radio (rig.ptt = cat) while the keyer
// keys COM1's key line, dropped by Esc and at the quit.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "contest/frequency_file.h"
#include "e2e/contest_files.h"
#include "e2e/harness.h"
#include "keyer/keyer.h"
#include "record/qso_record.h"
#include "support/fake_platform.h"
#include "support/kenwood_radio.h"
#include "support/rigctld.h"

namespace {

using e2e::PtyProcess;
using e2e::rigctldSettings;
using testing_support::KenwoodRadio;
using testing_support::Rigctld;
using testing_support::TempDir;
using namespace std::chrono_literals;

TEST(RigEndToEnd, PttThroughTheRadioWhileTheKeyerKeysThePort) {
  if (std::string why = Rigctld::unavailableReason(); !why.empty()) GTEST_SKIP() << why;
  Rigctld rigctld;
  TempDir dir;
  std::filesystem::copy_file(std::string(KALMO_SOURCE_DIR) + "/data/KALMOCTY.DAT",
                             dir.path() + "/KALMOCTY.DAT");
  dir.write("DEMO.PAR", e2e::keyedDemoParameters());
  const std::string recording = dir.path() + "/COM1.REC";
  std::map<std::string, std::string> env = e2e::testEnvironment(dir.path());
  env["KALMO_COM1"] = "record:" + recording;
  for (const char* port : {"KALMO_COM2", "KALMO_COM3", "KALMO_COM4", "KALMO_LPT1", "KALMO_LPT2"})
    env[port] = "none";
  env["KALMO_RIG_MODEL"] = "2";
  env["KALMO_RIG_DEVICE"] = rigctld.address();
  env["KALMO_RIG_PTT"] = "cat";
  PtyProcess kalmo(e2e::binaryPath("kalmo"), {"DEMO"}, dir.path(), env);
  ASSERT_TRUE(e2e::skipToEntryCycle(kalmo)) << kalmo.terminal().dump();
  auto radioTransmits = [&] { return rigctld.rigctl("t") == "1"; };

  for (const char* stop : {"\x1b", "\x1bx"}) {  // Esc, then Alt-X
    kalmo.sendKeys("\x1bOP");                   // F1: the long CQ
    EXPECT_TRUE(e2e::waitUntil(kalmo, radioTransmits, 10s))
        << "F1 never switched the radio to transmit";
    const std::vector<uint8_t> keyed = e2e::recordedPortValues(recording);
    EXPECT_TRUE(std::any_of(keyed.begin(), keyed.end(), [](uint8_t v) {
      return (v & e2e::kDtr) != 0;
    })) << "the key line was not keyed";
    kalmo.sendKeys(stop);
    if (std::string(stop) == "\x1bx") {
      ASSERT_TRUE(kalmo.waitForText("Are you sure ?  (Y/N)")) << kalmo.terminal().dump();
      kalmo.sendKeys("y");
      EXPECT_EQ(kalmo.waitExit(), 0);
    }
    EXPECT_TRUE(e2e::waitUntil(
        kalmo, [&] { return !radioTransmits(); }, 10s))
        << "the radio was left on the air";
  }
  // The port's PTT line was never raised: the radio had the PTT.
  for (uint8_t v : e2e::recordedPortValues(recording)) EXPECT_EQ(v & e2e::kRts, 0);
}

// Alt-X, answered Y: kalmo ends with 0.
void quit(PtyProcess& kalmo) {
  kalmo.sendKeys("\x1bx");
  ASSERT_TRUE(kalmo.waitForText("Are you sure ?  (Y/N)")) << kalmo.terminal().dump();
  kalmo.sendKeys("y");
  EXPECT_EQ(kalmo.waitExit(), 0);
}

// The BAND and MOD columns of the entry line (QSO 1 of an empty log).
std::string entryBandAndMode(const PtyProcess& kalmo) {
  const int row = e2e::logWindowRow(kalmo, 1);
  if (row == 0) return "";
  const std::string line = kalmo.screenRow(row);
  return line.substr(29, 3) + "|" + line.substr(46, 3);
}

TEST(RigEndToEnd, BandAndModeFollowTheRadioAndTheKeysRetuneIt) {
  if (std::string why = Rigctld::unavailableReason(); !why.empty()) GTEST_SKIP() << why;
  Rigctld rigctld;
  TempDir dir;
  e2e::copyDemoContest(dir.path());
  auto kalmo = e2e::startDemo(dir.path(), rigctldSettings(rigctld.address()));
  ASSERT_TRUE(e2e::skipToEntryCycle(*kalmo)) << kalmo->terminal().dump();

  struct Case {
    const char* rigctl;
    const char* shown;
  };
  for (const Case& c :
       {Case{"F 7012300 M CW 0", "40 |CW "}, Case{"F 14250000 M USB 0", "20 |SSB"},
        // The mode first: a reading between the two would find the radio on
        // 15 m CW, and Alt-F4 below would go back to that frequency.
        Case{"F 3520000 M CWR 0", "80 |CW "}, Case{"M PKTUSB 0 F 21300000", "15 |SSB"}}) {
    rigctld.rigctl(c.rigctl);
    EXPECT_TRUE(e2e::waitUntil(
        *kalmo, [&] { return entryBandAndMode(*kalmo) == c.shown; }, 10s))
        << c.rigctl << "\n"
        << kalmo->terminal().dump();
  }
  // Outside every band: the band stays, the frequency is shown.
  rigctld.rigctl("F 5357000");
  EXPECT_TRUE(kalmo->waitForText("RIG 5357.0 KHZ", 10s)) << kalmo->terminal().dump();
  EXPECT_EQ(entryBandAndMode(*kalmo), "15 |SSB");

  // Alt-F1 (15 m to 10 m) on SSB: the radio goes to the band's SSB part;
  // Alt-F2 back: to the last frequency used on 15 m SSB; Alt-F4: CW there.
  kalmo->sendKeys("\x1b[1;3P");
  EXPECT_TRUE(e2e::waitUntil(
      *kalmo, [&] { return rigctld.rigctl("f") == "28500000"; }, 10s));
  EXPECT_EQ(rigctld.rigctl("m").substr(0, 3), "USB");
  kalmo->sendKeys("\x1b[1;3Q");
  EXPECT_TRUE(e2e::waitUntil(
      *kalmo, [&] { return rigctld.rigctl("f") == "21300000"; }, 10s));
  // Alt-F4 once the entry line shows 15 m SSB, as the operator sees it.
  EXPECT_TRUE(e2e::waitUntil(
      *kalmo, [&] { return entryBandAndMode(*kalmo) == "15 |SSB"; }, 10s))
      << kalmo->terminal().dump();
  kalmo->sendKeys("\x1b[1;3S");
  EXPECT_TRUE(e2e::waitUntil(
      *kalmo, [&] { return rigctld.rigctl("f") == "21030000"; }, 10s));
  EXPECT_TRUE(e2e::waitUntil(
      *kalmo, [&] { return entryBandAndMode(*kalmo) == "15 |CW "; }, 10s))
      << kalmo->terminal().dump();
  // A band key and a mode key back to back, before the radio has followed
  // the first: the radio ends on both, and so does the entry line.
  struct BackToBack {
    const char* keys;
    const char* hz;
    const char* mode;
    const char* shown;
  };
  for (const BackToBack& b : {BackToBack{"\x1b[1;3P\x1b[1;3R", "28500000", "USB", "10 |SSB"},
                              BackToBack{"\x1b[1;3Q\x1b[1;3S", "21030000", "CW", "15 |CW "}}) {
    SCOPED_TRACE(b.shown);
    kalmo->sendKeys(b.keys);
    EXPECT_TRUE(e2e::waitUntil(
        *kalmo,
        [&] {
          return entryBandAndMode(*kalmo) == b.shown && rigctld.rigctl("f") == b.hz &&
                 rigctld.rigctl("m").starts_with(std::string(b.mode) + "\n");
        },
        10s))
        << rigctld.rigctl("f") << " " << rigctld.rigctl("m") << "\n"
        << kalmo->terminal().dump();
  }

  // The radio goes away: said once; logging goes on; back: said again.
  rigctld.kill();
  EXPECT_TRUE(kalmo->waitForText("RIG NOT ANSWERING", 10s)) << kalmo->terminal().dump();
  kalmo->sendKeys("SM5ABC\r\r\r007\r");
  EXPECT_TRUE(e2e::waitUntil(*kalmo, [&] { return e2e::logWindowRow(*kalmo, 2) != 0; }))
      << kalmo->terminal().dump();
  rigctld.start();
  EXPECT_TRUE(kalmo->waitForText("RIG OK", 15s)) << kalmo->terminal().dump();
  quit(*kalmo);
}

// The frequency the radio was on when a QSO was logged reaches the outputs:
// the ADIF record to the Hz and, with cabrillo.version = 3, the Cabrillo
// entry in whole kHz.
TEST(RigEndToEnd, TheOutputsCarryTheFrequencyOfEachQso) {
  if (std::string why = Rigctld::unavailableReason(); !why.empty()) GTEST_SKIP() << why;
  Rigctld rigctld;
  TempDir dir;
  e2e::copyDemoContest(dir.path());
  std::map<std::string, std::string> withCabrillo3 = rigctldSettings(rigctld.address());
  withCabrillo3["KALMO_CABRILLO_VERSION"] = "3";
  auto kalmo = e2e::startDemo(dir.path(), withCabrillo3);
  ASSERT_TRUE(e2e::skipToEntryCycle(*kalmo)) << kalmo->terminal().dump();
  rigctld.rigctl("F 7012300 M CW 0");
  ASSERT_TRUE(e2e::waitUntil(
      *kalmo, [&] { return entryBandAndMode(*kalmo) == "40 |CW "; }, 10s))
      << kalmo->terminal().dump();
  kalmo->sendKeys("SM5ABC\r\r\r007\r");
  ASSERT_TRUE(e2e::waitUntil(*kalmo, [&] { return e2e::logWindowRow(*kalmo, 2) != 0; }))
      << kalmo->terminal().dump();

  kalmo->sendKeys("ADIF\r");
  ASSERT_TRUE(kalmo->waitForText("CONVERSION READY -> DEMO.ADI !")) << kalmo->terminal().dump();
  const std::string adi = dir.read("DEMO.ADI");
  EXPECT_NE(adi.find("<call:6>SM5ABC "), std::string::npos) << adi;
  EXPECT_NE(adi.find(" <band:3>40m <freq:8>7.012300 \r\n"), std::string::npos) << adi;

  ASSERT_TRUE(e2e::answerPrintLog(*kalmo)) << kalmo->terminal().dump();
  ASSERT_TRUE(kalmo->waitForText("CABRILLO FILE OK -> DEMO.CBR !")) << kalmo->terminal().dump();
  const std::string cbr = dir.read("DEMO.CBR");
  EXPECT_TRUE(cbr.starts_with("START-OF-LOG: 3.0\r\n")) << cbr;
  const size_t qso = cbr.find("\r\nQSO: ");
  ASSERT_NE(qso, std::string::npos) << cbr;
  EXPECT_EQ(cbr.substr(qso + 2, 13), "QSO:  7012 CW") << cbr;
  EXPECT_NE(cbr.find(" SM5ABC ", qso), std::string::npos) << cbr;

  quit(*kalmo);
}

// A QSO logged on 7012.3 kHz keeps that frequency in DEMO.FRQ beside the
// log, and a start without the radio reads it back: ADIF and the Cabrillo
// 3.0 entry carry it, while a QSO logged without the radio has none.
TEST(RigEndToEnd, TheFrequencyFileKeepsEachQsosFrequencyFromRunToRun) {
  if (std::string why = Rigctld::unavailableReason(); !why.empty()) GTEST_SKIP() << why;
  Rigctld rigctld;
  TempDir dir;
  e2e::copyDemoContest(dir.path());
  auto record = [&](int index) {
    return kalmo::QsoRecord::fromBytes(
        dir.read("DEMO.LOG")
            .substr(kalmo::QsoRecord::kSize * (index - 1), kalmo::QsoRecord::kSize));
  };
  {
    auto kalmo = e2e::startDemo(dir.path(), rigctldSettings(rigctld.address()));
    ASSERT_TRUE(e2e::skipToEntryCycle(*kalmo)) << kalmo->terminal().dump();
    rigctld.rigctl("F 7012300 M CW 0");
    ASSERT_TRUE(e2e::waitUntil(
        *kalmo, [&] { return entryBandAndMode(*kalmo) == "40 |CW "; }, 10s))
        << kalmo->terminal().dump();
    kalmo->sendKeys("SM5ABC\r\r\r007\r");
    ASSERT_TRUE(e2e::waitUntil(*kalmo, [&] { return e2e::cursorOnLine(*kalmo, 2); }))
        << kalmo->terminal().dump();
    // Synced with the commit: there before the quit.
    ASSERT_TRUE(dir.exists("DEMO.FRQ"));
    EXPECT_EQ(dir.read("DEMO.FRQ"), kalmo::frequencyEntry(7'012'300, record(1)));
    quit(*kalmo);
  }
  const std::string frequencies = dir.read("DEMO.FRQ");
  ASSERT_EQ(frequencies.size(), 8u);
  EXPECT_EQ(frequencies.substr(0, 4), std::string("\xCC\xFF\x6A\x00", 4));  // 7012300 Hz
  EXPECT_EQ(kalmo::frequencyOf(frequencies, 1, record(1)), 7'012'300u);

  auto kalmo = e2e::startDemo(dir.path(), {{"KALMO_CABRILLO_VERSION", "3"}});
  ASSERT_TRUE(e2e::skipToEntryCycle(*kalmo)) << kalmo->terminal().dump();
  kalmo->sendKeys("OH2XYZ\r\r\r012\r");
  ASSERT_TRUE(e2e::waitUntil(*kalmo, [&] { return e2e::cursorOnLine(*kalmo, 3); }))
      << kalmo->terminal().dump();

  kalmo->sendKeys("ADIF\r");
  ASSERT_TRUE(kalmo->waitForText("CONVERSION READY -> DEMO.ADI !")) << kalmo->terminal().dump();
  const std::string adi = dir.read("DEMO.ADI");
  const size_t second = adi.find("<call:6>OH2XYZ ");
  ASSERT_NE(second, std::string::npos) << adi;
  const size_t first = adi.find("<call:6>SM5ABC ");
  ASSERT_NE(first, std::string::npos) << adi;
  EXPECT_NE(adi.substr(first, second - first).find(" <band:3>40m <freq:8>7.012300 \r\n"),
            std::string::npos)
      << adi;
  EXPECT_EQ(adi.find("<freq:", second), std::string::npos) << adi;

  ASSERT_TRUE(e2e::answerPrintLog(*kalmo)) << kalmo->terminal().dump();
  ASSERT_TRUE(kalmo->waitForText("CABRILLO FILE OK -> DEMO.CBR !")) << kalmo->terminal().dump();
  const std::string cbr = dir.read("DEMO.CBR");
  EXPECT_TRUE(cbr.starts_with("START-OF-LOG: 3.0\r\n")) << cbr;
  std::vector<std::string> qsoLines;
  for (size_t at = cbr.find("\r\nQSO: "); at != std::string::npos;
       at = cbr.find("\r\nQSO: ", at + 2))
    qsoLines.push_back(cbr.substr(at + 2, cbr.find("\r\n", at + 2) - at - 2));
  ASSERT_EQ(qsoLines.size(), 2u) << cbr;
  EXPECT_TRUE(qsoLines[0].starts_with("QSO:  7012 CW")) << qsoLines[0];
  EXPECT_NE(qsoLines[0].find(" SM5ABC "), std::string::npos) << qsoLines[0];
  EXPECT_TRUE(qsoLines[1].starts_with("QSO:  7000 CW")) << qsoLines[1];  // the band's edge
  EXPECT_NE(qsoLines[1].find(" OH2XYZ "), std::string::npos) << qsoLines[1];
  quit(*kalmo);

  // Written whole at the quit: the second QSO's entry holds for its record
  // with no frequency.
  EXPECT_EQ(dir.read("DEMO.FRQ"),
            kalmo::frequencyEntry(7'012'300, record(1)) + kalmo::frequencyEntry(0, record(2)));
}

TEST(RigEndToEnd, TheRigKeyingChoiceSendsTheMessagesAsTextThroughTheRadio) {
  if (std::string why = Rigctld::unavailableReason(); !why.empty()) GTEST_SKIP() << why;
  Rigctld rigctld;
  testing_support::RigctldStandIn standIn(rigctld.port());
  TempDir dir;
  std::filesystem::copy_file(std::string(KALMO_SOURCE_DIR) + "/data/KALMOCTY.DAT",
                             dir.path() + "/KALMOCTY.DAT");
  dir.write("DEMO.PAR", e2e::keyedDemoParameters());
  const std::map<std::string, std::string> rig = {{"KALMO_RIG_MODEL", "2"},
                                                  {"KALMO_RIG_DEVICE", standIn.address()}};
  {
    auto kalmo = e2e::startDemo(dir.path(), rig);
    ASSERT_TRUE(e2e::skipToEntryCycle(*kalmo)) << kalmo->terminal().dump();
    // Once rigctld said which radio it drives, RIG is chosen: its dummy has
    // no stop of its own, and the operator hears of it.
    ASSERT_TRUE(kalmo->waitForText("RIG OK")) << kalmo->terminal().dump();
    kalmo->sendKeys("RIG\r");
    EXPECT_TRUE(kalmo->waitForText("RIG CANNOT STOP CW AT ONCE")) << kalmo->terminal().dump();
    kalmo->sendKeys("\x1bOP");  // F1
    // A character at a time: the first piece is the C of the CQ.
    EXPECT_EQ(standIn.waitForCommand("\\send_morse "), "\\send_morse C");
    EXPECT_NE(standIn.waitForCommand("\\send_morse Q"), "");
    ASSERT_NO_FATAL_FAILURE(quit(*kalmo));
  }
  // Kept in the parameters: the next start keys through the radio again.
  const std::string par = dir.read("DEMO.PAR");
  size_t line7 = 0;
  for (int i = 0; i < 6; ++i) line7 = par.find("\r\n", line7) + 2;
  EXPECT_EQ(par.substr(line7, 3), "1\r\n");
  const size_t before = standIn.commands().size();
  auto again = e2e::startDemo(dir.path(), rig);
  ASSERT_TRUE(e2e::skipToEntryCycle(*again)) << again->terminal().dump();
  again->sendKeys("\x1bOP");
  EXPECT_NE(standIn.waitForCommand("\\send_morse C", before), "");
  again->sendKeys("\x1b\x1bx");
  ASSERT_TRUE(again->waitForText("Are you sure ?  (Y/N)")) << again->terminal().dump();
  again->sendKeys("y");
  EXPECT_EQ(again->waitExit(), 0);
}

// kalmo on the emulated Kenwood's serial line (hamlib's TS-590S backend),
// keying through the radio.
class KenwoodEndToEnd : public ::testing::Test {
 protected:
  void SetUp() override {
    std::filesystem::copy_file(std::string(KALMO_SOURCE_DIR) + "/data/KALMOCTY.DAT",
                               dir.path() + "/KALMOCTY.DAT");
    dir.write("DEMO.PAR", e2e::keyedDemoParameters());
  }
  std::unique_ptr<PtyProcess> start(const std::string& device) {
    auto kalmo = e2e::startDemo(
        dir.path(),
        {{"KALMO_RIG_MODEL", "2031"}, {"KALMO_RIG_DEVICE", device}, {"KALMO_RIG_POLL_MS", "50"}});
    EXPECT_TRUE(e2e::skipToEntryCycle(*kalmo)) << kalmo->terminal().dump();
    return kalmo;
  }
  // The position of the first command at or after from that starts with
  // prefix, once it has come (the end of the log after ten seconds).
  size_t waitForCommand(const std::string& prefix, size_t from = 0) {
    size_t at = std::string::npos;
    radio.waitForCommands([&](const std::vector<KenwoodRadio::Event>& commands) {
      for (size_t i = from; i < commands.size(); ++i)
        if (commands[i].text.starts_with(prefix)) return (at = i), true;
      return false;
    });
    return at;
  }
  // The characters the radio keyed from time on.
  std::string keyedSince(KenwoodRadio::Clock::time_point time) const {
    std::string text;
    for (const KenwoodRadio::Event& e : radio.keyed())
      if (e.at >= time) text += e.text;
    return text;
  }

  TempDir dir;
  KenwoodRadio radio;
};

// Esc and a new message key stop the radio's sending as they stop a port's:
// the radio is given the message a character ahead, stopped by "KY0;", and
// keys at most the characters it held when the key came.
TEST_F(KenwoodEndToEnd, EscAndANewMessageStopTheRadiosSending) {
  auto kalmo = start(radio.device());
  kalmo->sendKeys("RIG\r");
  ASSERT_TRUE(kalmo->waitForText("RIG")) << kalmo->terminal().dump();
  struct Case {
    const char* what;
    const char* keys;  // after F1, once the radio keys
    const char* next;  // the message the radio goes on with, if any
  };
  for (const Case& c : {Case{"Esc", "\x1b", ""}, Case{"F3", "\x1bOR", "TU"}}) {
    const size_t from = radio.commands().size();
    kalmo->sendKeys("\x1bOP");  // F1: CQ TEST G0DEMO G0DEMO G0DEMO TEST
    ASSERT_NE(waitForCommand("KY C", from), std::string::npos) << c.what;
    ASSERT_TRUE(e2e::waitUntil(
        *kalmo, [&] { return !radio.keyed().empty(); }, 10s));
    const auto pressed = KenwoodRadio::Clock::now();
    kalmo->sendKeys(c.keys);
    const size_t stop = waitForCommand("KY0", from);
    ASSERT_NE(stop, std::string::npos) << c.what << ": the radio was never stopped";
    // What went to the radio before the stop: the CQ's first characters only.
    std::string given;
    const std::vector<KenwoodRadio::Event> commands = radio.commands();
    for (size_t i = from; i < stop; ++i)
      if (commands[i].text.starts_with("KY ")) given += commands[i].text.substr(3);
    EXPECT_LT(given.size(), std::string("CQ TEST G0DEMO").size() * 25) << given;
    std::string cq;
    for (char ch : given)
      if (ch != ' ') cq += ch;
    EXPECT_LT(cq.size(), std::string("CQTESTG0DEMOG0DEMOG0DEMOTEST").size()) << c.what;
    if (*c.next != '\0') {
      ASSERT_NE(waitForCommand("KY", stop + 1), std::string::npos) << c.what;
      ASSERT_TRUE(e2e::waitUntil(
          *kalmo, [&] { return keyedSince(pressed).find(c.next) != std::string::npos; }, 10s));
      // Between the key and the new message, at most the two characters the
      // radio held.
      EXPECT_LE(keyedSince(pressed).find(c.next), kalmo::kRigLookahead) << keyedSince(pressed);
    }
    kalmo->sendKeys("\x1b");
    std::this_thread::sleep_for(200ms);  // the radio's last characters, if any
  }
  quit(*kalmo);
}

// A QSO logged while the radio does not answer gets no frequency, never the
// last one it gave; one logged once it answers again gets its frequency.
TEST_F(KenwoodEndToEnd, AQsoLoggedWhileTheRadioIsSilentHasNoFrequency) {
  auto kalmo = start(radio.device());
  radio.turnVfoA(7'013'000);
  ASSERT_TRUE(kalmo->waitForText("RIG OK", 10s)) << kalmo->terminal().dump();
  ASSERT_TRUE(e2e::waitUntil(
      *kalmo, [&] { return entryBandAndMode(*kalmo) == "40 |CW "; }, 10s));
  radio.setFault(KenwoodRadio::Fault::kSilent);
  radio.turnVfoA(7'013'500);
  ASSERT_TRUE(kalmo->waitForText("RIG NOT ANSWERING", 10s)) << kalmo->terminal().dump();
  kalmo->sendKeys("SM5ABC\r\r\r007\r");
  ASSERT_TRUE(e2e::waitUntil(*kalmo, [&] { return e2e::cursorOnLine(*kalmo, 2); }))
      << kalmo->terminal().dump();
  radio.setFault(KenwoodRadio::Fault::kNone);
  ASSERT_TRUE(kalmo->waitForText("RIG OK", 10s)) << kalmo->terminal().dump();
  kalmo->sendKeys("OH2XYZ\r\r\r012\r");
  ASSERT_TRUE(e2e::waitUntil(*kalmo, [&] { return e2e::cursorOnLine(*kalmo, 3); }))
      << kalmo->terminal().dump();
  const std::string frequencies = dir.read("DEMO.FRQ");
  const std::string log = dir.read("DEMO.LOG");
  auto record = [&](int index) {
    return kalmo::QsoRecord::fromBytes(
        log.substr(kalmo::QsoRecord::kSize * (index - 1), kalmo::QsoRecord::kSize));
  };
  EXPECT_EQ(kalmo::frequencyOf(frequencies, 1, record(1)), 0u);
  EXPECT_EQ(kalmo::frequencyOf(frequencies, 2, record(2)), 7'013'500u);
  quit(*kalmo);
}

// A radio that is not there at the start is not answering from the start,
// in its fixed place, and is found when it comes.
TEST_F(KenwoodEndToEnd, ARadioMissingAtTheStartIsNotAnsweringUntilItComes) {
  const std::string link = dir.path() + "/radio";
  auto kalmo = start(link);
  EXPECT_TRUE(kalmo->waitForText("RIG NOT ANSWERING", 10s)) << kalmo->terminal().dump();
  std::filesystem::create_symlink(radio.device(), link);
  EXPECT_TRUE(e2e::waitUntil(
      *kalmo, [&] { return kalmo->screenRow(25).find("RIG OK") != std::string::npos; }, 15s))
      << kalmo->terminal().dump();
  quit(*kalmo);
}

}  // namespace
